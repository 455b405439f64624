// The popup kinds, one builder per family; each returns the popup it put in the overlay layer.
#pragma once
#include <memory>
#include <string>

#include "class/popup_mod.h"
#include "engine/forward.h"

namespace app::popup {

// Kinds 5, 6, 8 and 10: a box that grows with its content, with one, two or three choices.
std::shared_ptr<engine::Group> messageBox(int kind, PopupCallback callback, const PopupOptions& options);

// Kinds 1, 2 and 9: "assets/bg-warn-" + `subject` + "-en.png" or "-th.png", with an accept strip.
std::shared_ptr<engine::Group> pictureWarning(const std::string& subject, PopupCallback callback);

// Kinds 3 and 4: a heading and a scrolling text over "assets/bg-warn1.png", confirm or cancel.
std::shared_ptr<engine::Group> scrollingWarning(const std::string& headingKey, const std::string& textKey,
                                                PopupCallback callback);
// How far the scrolling area stops short, by screen class `reso`, for a picture `pictureHeight` high.
double scrollingAreaAllowance(int reso, double pictureHeight);

// Kind 7: the refund page of the production back-end in a web view, and confirm.
std::shared_ptr<engine::Group> refundPolicy(const std::string& productionApiUrl, PopupCallback callback);
// The refund page's address for the app's language.
std::string refundPageUrl(const std::string& productionApiUrl);

}  // namespace app::popup
