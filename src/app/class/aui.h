// `aui`: the home screen's UI kit (bar 44 units high, title 22), whose bar shows the app's logo
// in place of the title "Home".
#pragma once
#include "class/ui_kit.h"

namespace app {

extern UiKit aui;

}  // namespace app
