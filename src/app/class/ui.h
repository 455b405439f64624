// `ui`: the standard UI kit every screen builds its top bar with (bar 48 units high, title 18).
#pragma once
#include "class/ui_kit.h"

namespace app {

extern UiKit ui;

}  // namespace app
