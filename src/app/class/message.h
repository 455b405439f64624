// `message`: the home screen's messages page. The operator's messages in the order received,
// unread ones marked, each opening `message_detail`; pulled down from the top it loads again.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "class/arranger_page.h"
#include "class/pull_to_reload.h"
#include "engine/forward.h"
#include "requests.h"

namespace app {

class Message final : public ArrangerPage, public std::enable_shared_from_this<Message> {
public:
    // Builds the page and loads the list.
    std::shared_ptr<engine::Group> create(double left, double top) override;
    // Loads the list again: on success its rows are replaced, otherwise they stay.
    void reloadData();

    void reselected() override { reloadData(); }
    void forceReload(std::optional<int>) override { reloadData(); }

private:
    Requests m_requests;
    std::shared_ptr<engine::TableView> m_list;
    PullToReload m_pull{60};  // units the finger pulls down from the top
};

// True when `noti_message_read` is 0 (also given as the text "0"); any other value is read.
bool isUnreadMessage(const nlohmann::json& message);
// The message's text field (`noti_message_detail`, `noti_message_issuedate`, ...), "" when it is
// missing or no text.
std::string messageText(const nlohmann::json& message, const char* field);
// Draws the message of the row's params into the row.
void renderMessageRow(const engine::RowRenderEvent& e);

}  // namespace app
