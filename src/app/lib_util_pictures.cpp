// Cached pictures and avatars. Downloads may end after the group that wanted the picture has
// gone, so their listeners hold the group weakly and draw nothing then.
#include "lib_util_pictures.h"

#include "engine/console.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "lib_console.h"
#include "lib_runtime.h"
#include "lib_util_avatar.h"
#include "lib_util_format.h"

namespace app {

namespace {
// Shows pictures from the documents folder and downloads those not yet there. `loadImageAndCache`
// returns an image when it can draw at once, from the local copy or, with no address, the
// placeholder; otherwise it starts a download and returns nullptr, and a listener draws later.
// `createAvatar` builds on it with its own listener, which adds the mask and the ring and records
// the source address. It first drops a copy made from another address, since `loadImageAndCache`
// accepts any file with the right name.
constexpr const char* kPlaceholder = "assets/avatar-sample.jpg";
constexpr double kAvatarBox = 100;

std::shared_ptr<engine::Image> showPicture(const std::shared_ptr<engine::Group>& group,
                                           const std::string& file, engine::Folder folder, double x, double y,
                                           double w, double h) {
    auto picture = engine::Image::create(rt().assets(), file, folder);
    fitImage(w, h, *picture);
    picture->setPosition(x, y);
    group->insert(picture);
    return picture;
}

void fadeIn(const std::shared_ptr<engine::Image>& picture) {
    // Starts invisible, so that the transition has a range to run through.
    picture->setAlpha(0);
    rt().transitions().to(picture, {.alpha = 1.0, .time = 500});
}

std::string boxText(double w, double h) { return numberText(w) + "x" + numberText(h); }
}  // namespace

void fitImage(double w, double h, engine::DisplayObject& picture) {
    console().print("Width Height to fit WxH = " + boxText(w, h));
    double pw = picture.width(), ph = picture.height();
    // A picture without a size would cause a division by zero below and keeps its size.
    if (pw <= 0 || ph <= 0) return;
    // The picture's own shape decides, not the box's: a wide one takes the box height, a tall one
    // the box width, and the other side follows in proportion. In a 100 by 100 box, 400 by 200
    // becomes 200 by 100 and spills over the sides. A square picture takes exactly w by h, even in
    // an oblong box.
    if (pw > ph) picture.setSize(pw * (h / ph), h);
    else if (ph > pw) picture.setSize(w, ph * (w / pw));
    else picture.setSize(w, h);
}

void containImage(double w, double, engine::DisplayObject& picture) {
    double pw = picture.width(), ph = picture.height();
    if (pw <= 0) return;
    // The width alone sets the scale: 200 by 400 at w = 100 becomes 100 by 200, whatever height
    // was passed.
    picture.setSize(w, ph * (w / pw));
}

std::shared_ptr<engine::Image> loadImageAndCache(const std::shared_ptr<engine::Group>& group,
                                                 const std::string& address, const std::string& name,
                                                 double x, double y, double w, double h,
                                                 DownloadListener listener) {
    console().print("Thumb Name = " + name);
    if (!group) return nullptr;
    // The empty name is ruled out first because `fileExists` would report it on the console.
    bool haveCopy = !name.empty() && fileExists(name, engine::Folder::Documents);
    if (address.empty()) {
        if (haveCopy) return showPicture(group, name, engine::Folder::Documents, x, y, w, h);
        return showPicture(group, kPlaceholder, engine::Folder::Resource, x, y, w, h);
    }
    if (haveCopy) return showPicture(group, name, engine::Folder::Documents, x, y, w, h);

    console().print("Downloading image:" + address);
    // A caller with its own listener takes over the drawing as well: nothing is added to the group
    // here when the download ends.
    if (listener) {
        cacheImage(address, name, std::move(listener));
        return nullptr;
    }
    std::weak_ptr<engine::Group> weakGroup = group;
    cacheImage(address, name, [weakGroup, name, x, y, w, h](const DownloadEvent& e) {
        if (e.phase != "ended") return;
        if (e.networkError) {
            console().print("Network error - download failed");
            return;
        }
        auto g = weakGroup.lock();
        // The lock fails once the group is destroyed; `removed()` covers a group that somebody
        // still holds after it was taken off the screen.
        if (e.isError || !g || g->removed()) return;
        fadeIn(showPicture(g, name, engine::Folder::Documents, x, y, w, h));
    });
    return nullptr;
}

void addAvatarMask(engine::DisplayObject& picture) {
    picture.setMask("assets/circlemask.png", 0.5);
    // Moves the picture to its group's origin, so this suits pictures in a group of their own, as
    // in `createAvatar`, and undoes a position set earlier.
    picture.setPosition(0, 0);
}

std::shared_ptr<engine::Group> createAvatar(const std::string& address, const std::string& name, double x,
                                            double y, int kind) {
    auto group = engine::Group::create();
    group->setPosition(x, y);
    auto& assets = rt().assets();
    auto ringFile = kind == 2 ? "assets/ring5.png" : "assets/ring4.png";
    auto ring = engine::Image::create(assets, ringFile, engine::Folder::Resource, 104, 104);
    auto placeholder =
        engine::Image::create(assets, kPlaceholder, engine::Folder::Resource, kAvatarBox, kAvatarBox);
    addAvatarMask(*placeholder);
    group->insert(placeholder);

    std::weak_ptr<engine::Group> weakGroup = group;
    // The ring is not in the group yet, so this capture keeps it alive until the picture arrives;
    // until then the placeholder stands without a ring.
    auto onDownload = [weakGroup, ring, name, address](const DownloadEvent& e) {
        if (e.phase != "ended") return;
        if (e.networkError) {
            console().print("Network error - download failed");
            return;
        }
        // Recorded before the group is checked, because the file is on disk even if the screen has
        // gone. Without the record the next `dropStaleAvatar` would delete this copy and force
        // another download.
        if (!e.isError) rememberAvatarSource(name, address);
        auto g = weakGroup.lock();
        if (e.isError || !g || g->removed()) return;  // the screen went away meanwhile
        auto picture = engine::Image::create(rt().assets(), name, engine::Folder::Documents);
        fitImage(kAvatarBox, kAvatarBox, *picture);
        addAvatarMask(*picture);
        g->insert(ring);
        g->insert(picture);
        fadeIn(picture);
    };
    // Must run before `loadImageAndCache`, which would otherwise find the old file and show it.
    dropStaleAvatar(address, name);
    auto shown = loadImageAndCache(group, address, name, 0, 0, kAvatarBox, kAvatarBox, onDownload);
    // With `onDownload` passed, a null result means a download has started and the listener
    // finishes the avatar. An image means the local copy or the placeholder is already in the
    // group.
    if (shown) {
        addAvatarMask(*shown);
        group->insert(ring);
        // `showPicture` has already inserted this image once; inserting it after the ring follows
        // the same order as the download path, ring first and then picture.
        group->insert(shown);
    }
    return group;
}

}  // namespace app
