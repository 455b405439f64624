// The home screen's kit: white text buttons over its bar, the logo for "Home", transparent plain
// backgrounds so the side menu shows through.
#include "class/aui.h"

namespace app {

UiKit aui({
    .barHeight = 44,
    .titleFontSize = 22,
    .textButtonColor = {{1, 1, 1, 1}, {1, 1, 1, 0.5f}},
    .imageLeftButton30 = false,
    .logoForHome = true,
    .takesButtonColours = false,
    .clearBackgrounds = true,
});

}  // namespace app
