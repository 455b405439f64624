// The landing screen's popups: the `sorry` message after a failed automatic sign-in, and the
// language choice that redraws the screen in the new language.
#pragma once
#include <string>

namespace app {

void showSorryPopup(const std::string& message);
void showLanguagePopup();

}  // namespace app
