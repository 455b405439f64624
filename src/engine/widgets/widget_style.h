// The colours the widgets draw with unless told otherwise, from the app's picture palette.
#pragma once
#include "engine/color.h"

namespace engine::widget_style {

constexpr Color kTheme{0xF4 / 255.f, 0xBA / 255.f, 0x1C / 255.f, 1};  // theme yellow
constexpr Color kInk{0x10 / 255.f, 0x18 / 255.f, 0x20 / 255.f, 1};    // letters, outlines
constexpr Color kMuted{0x8C / 255.f, 0x8C / 255.f, 0x8C / 255.f, 1};  // muted parts
constexpr Color kRim{0xE3 / 255.f, 0xE3 / 255.f, 0xE3 / 255.f, 1};    // tracks, hairlines
constexpr Color kWhite{1, 1, 1, 1};

}  // namespace engine::widget_style
