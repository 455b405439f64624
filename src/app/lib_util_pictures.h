// Pictures that may come from the net: shown from the documents folder when a copy is there,
// downloaded once otherwise; fitting into boxes; the member's round avatar.
#pragma once
#include <memory>
#include <string>

#include "engine/forward.h"
#include "lib_util_files.h"

namespace app {

// Shows the picture `name` (documents folder) in `group` at (x, y) fitted to w x h, downloading
// `address` first when no copy exists. Returns the picture when it could be shown at once; after
// a download it appears by itself (fading in), or the listener, when given, does the showing.
std::shared_ptr<engine::Image> loadImageAndCache(const std::shared_ptr<engine::Group>& group,
                                                 const std::string& address, const std::string& name,
                                                 double x, double y, double w, double h,
                                                 DownloadListener listener = {});

// Scales the picture so its shorter side fills the box (the longer side may overflow).
void fitImage(double w, double h, engine::DisplayObject& picture);
// Width w, height in proportion.
void containImage(double w, double h, engine::DisplayObject& picture);

// The member's round picture with a ring (kind 2: the header's ring), in a group at (x, y).
std::shared_ptr<engine::Group> createAvatar(const std::string& address, const std::string& name, double x,
                                            double y, int kind = 0);
// The round mask at half scale, the picture centred on its group's origin.
void addAvatarMask(engine::DisplayObject& picture);

}  // namespace app
