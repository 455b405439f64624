// `historyMenu`: the member's wallet movements under the total balance, one row of 110 units
// each, newest as the back-end lists them; pulled down from the top it loads again.
#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "class/pull_to_reload.h"
#include "engine/scene.h"
#include "requests.h"

namespace engine {
class DisplayObject;
class TableView;
class Text;
struct RowRenderEvent;
}  // namespace engine

namespace app {

class HistoryMenu final : public engine::Scene {
public:
    // Will: builds the screen, reads the member and loads the history. Hide (did): removes it.
    void show(const engine::SceneEvent& event) override;
    void hide(const engine::SceneEvent& event) override;

private:
    void build();
    void readMember();
    void loadHistory();

    std::shared_ptr<engine::Text> m_balance;
    std::shared_ptr<engine::DisplayObject> m_empty;
    std::shared_ptr<engine::TableView> m_list;
    PullToReload m_pull{60};
    Requests m_requests;
};

// "฿" + credit + bonus of the member record as a plain number + ".00".
std::string balanceLine(const nlohmann::json& member);
// Draws the account record of the row's params into the row.
void renderHistoryRow(const engine::RowRenderEvent& e);

}  // namespace app
