// One call for a text object in an app font, as the popups and forms draw their words.
#pragma once
#include <memory>
#include <string>

#include "engine/color.h"
#include "engine/text.h"

namespace app {

std::shared_ptr<engine::Text> newText(const std::string& text, const std::string& font, double fontSize,
                                      engine::Color color,
                                      engine::TextAlign align = engine::TextAlign::Center,
                                      double wrapWidth = 0);

}  // namespace app
