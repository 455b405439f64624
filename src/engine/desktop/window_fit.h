// How large the phone-shaped window may be on a given desktop.
#pragma once

namespace engine {

// The scale (at most 1) at which a device of pixelWidth x pixelHeight fits the available desktop
// area, leaving room for the window frame and the task bar.
double fitScale(int pixelWidth, int pixelHeight, int availableWidth, int availableHeight);

}  // namespace engine
