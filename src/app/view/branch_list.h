// `branchList`: the branch finder. The back-end's branches with their distance from the member;
// ticked ones are bookmarked on confirm, a scanned machine's QR code bookmarks its branch at once.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "class/pull_to_reload.h"
#include "engine/scene.h"
#include "requests.h"

namespace engine {
class TableView;
struct RowRenderEvent;
struct TableViewEvent;
}  // namespace engine

namespace app {

class BranchList final : public engine::Scene {
public:
    // Will: builds the screen and loads the branches. Hide (did): removes the list.
    void show(const engine::SceneEvent& event) override;
    void hide(const engine::SceneEvent& event) override;

    // Confirm: the ticked branches' ids joined by "," go to "bookmark"; none: the warning.
    void confirm();
    // Opens the QR scanner; a scanned text goes to bookmarkByQr.
    void scanToBookmark();
    // Bookmarks the branch of the machine whose QR text was scanned.
    void bookmarkByQr(const std::string& scanned);

private:
    void build();
    void loadBranches();
    void renderRow(const engine::RowRenderEvent& e);
    void flipTick(size_t index);

    // The records of the current answer in answer order, each with its `checked` flag.
    std::vector<nlohmann::json> m_rows;
    std::shared_ptr<engine::TableView> m_list;
    PullToReload m_pull{60};
    Requests m_requests;
};

// The ticked branches' `pn_partner_branch_id` joined by ",", in list order; "" when none is
// ticked.
std::string tickedBranchIds(const std::vector<nlohmann::json>& rows);

}  // namespace app
