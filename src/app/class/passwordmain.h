// `passwordmain`: the home screen's password page. Three masked entries, checked in order (lengths
// in bytes), then "changepassword"; a change signs the member out to the login screen.
#pragma once
#include <memory>
#include <string>

#include "class/arranger_page.h"
#include "engine/forward.h"
#include "requests.h"

namespace app {

class PasswordMain final : public ArrangerPage, public std::enable_shared_from_this<PasswordMain> {
public:
    std::shared_ptr<engine::Group> create(double left, double top) override;

    // The save button: the three checks, then the request.
    void save();

private:
    std::shared_ptr<engine::TextField> addEntryRow(engine::Group& page, const std::string& labelKey,
                                                   double y);
    // The change is done: the member signs in again with the new password.
    void signOutAfterChange();

    Requests m_requests;
    std::shared_ptr<engine::TextField> m_current, m_password, m_confirm;
};

}  // namespace app
