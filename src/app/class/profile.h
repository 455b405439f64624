// `profile`: the home screen's profile page. The member's photo under the change-photo mark, name,
// code, wallet figures and three rows; a new photo from the camera or the library goes through
// `confirmPhoto`, then `reload` uploads it and redraws the avatar.
#pragma once
#include <memory>
#include <string>

#include "class/arranger_page.h"
#include "engine/natives.h"
#include "engine/timers.h"
#include "requests.h"

namespace engine {
class Group;
}

namespace app {

class Profile final : public ArrangerPage, public std::enable_shared_from_this<Profile> {
public:
    std::shared_ptr<engine::Group> create(double left, double top) override;
    // Uploads the photo chosen last, attaches it to the member and draws the avatar anew.
    void reload();
    void forceReload(std::optional<int>) override { reload(); }

    // The "Add Photo" alert with its three choices.
    void choosePhoto();
    const std::string& photoName() const { return m_photoName; }

private:
    std::weak_ptr<Profile> weakSelf() { return weak_from_this(); }
    // profile_photo.cpp
    void takePhoto(engine::PhotoSource source);
    void photoTaken();
    void showNewAvatar();
    void addAvatar();

    std::shared_ptr<engine::Group> m_page;
    std::shared_ptr<engine::Group> m_avatar;
    double m_avatarX = 0, m_avatarY = 0;
    std::string m_photoName = "avatar_photo.jpg";
    engine::Timer m_openPicker;
    Requests m_requests;
};

}  // namespace app
