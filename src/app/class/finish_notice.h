// Telling the member that their machine has finished: a local notification (the phone's, the
// desktop's tray message, or the headless model) and a toast in the app.
#pragma once
#include <string>

namespace app {

// "Your washer No. 003 is done" (a dryer when `dryer`), in the app's language.
std::string finishText(bool dryer, const std::string& number);
void noticeFinished(bool dryer, const std::string& number);

}  // namespace app
