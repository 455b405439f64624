// The standard kit: near-black text buttons, 30 x 30 image left buttons, caller colours on
// newButton, opaque backgrounds.
#include "class/ui.h"

namespace app {

UiKit ui({
    .barHeight = 48,
    .titleFontSize = 18,
    .textButtonColor = {{0.1f, 0.1f, 0.1f, 1}, {0.1f, 0.1f, 0.1f, 0.5f}},
    .imageLeftButton30 = true,
    .logoForHome = false,
    .takesButtonColours = true,
    .clearBackgrounds = false,
});

}  // namespace app
