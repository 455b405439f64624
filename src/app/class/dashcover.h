// `dashcover`: the dashboard's sliding cover (banner page, drag tab), the faces holder with its
// black backdrop, the bottom bar (top-up, scan, history), the scan of a machine's QR code and the
// dashboard's `reload`.
#pragma once
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/timers.h"
#include "engine/transitions.h"
#include "requests.h"

namespace engine {
class Group;
class DisplayObject;
class Image;
class RectShape;
struct TouchEvent;
}  // namespace engine

namespace app {

class BannerPage3;

// The bottom bar's height and its gap to the screen's bottom edge: the bar stays above the
// faces, which keep what must be seen clear of it.
inline constexpr double kBottomBarHeight = 60, kBottomBarGap = 8;

class Dashcover final : public std::enable_shared_from_this<Dashcover> {
public:
    ~Dashcover();
    // Builds the cover at `top`, the faces holder and the bottom bar into `page`, then reloads.
    // `onCoverOpen` runs each time the cover opens, `onCoverClosed` each time it has closed over
    // what lies beneath (its slide ended).
    void create(engine::Group& page, double x, double top, std::function<void()> onCoverOpen,
                std::function<void()> onCoverClosed);
    // No mode, 1 (open the cover 600 ms later) or 2 (close it 600 ms later).
    void reload(std::optional<int> mode);
    void openPage();
    void closePage();

    bool isOpen() const { return m_open; }
    double openOffset() const { return m_openOffset; }
    const std::shared_ptr<engine::Group>& cover() const { return m_cover; }
    const std::shared_ptr<BannerPage3>& bannerPage() const { return m_banner; }

private:
    void buildCover(double top);
    void buildBottomBar(engine::Group& page);
    void firstUses();
    void slideTo(double y, int64_t timeMs);
    bool onTabTouch(const engine::TouchEvent& e);
    void startScan();
    void lookUpScanned(const std::string& text);
    void showScanFailure(const char* textKey);
    void onMachinesInUse(const nlohmann::json& answer);

    std::function<void()> m_onCoverOpen, m_onCoverClosed;
    std::shared_ptr<engine::Group> m_cover, m_facesHolder;
    std::shared_ptr<engine::Image> m_openShadow;
    std::shared_ptr<engine::RectShape> m_backdrop;
    std::shared_ptr<BannerPage3> m_banner;
    std::shared_ptr<engine::Group> m_bannerGroup;
    double m_openOffset = 0;
    bool m_open = false;
    double m_dragCoverStart = 0;
    engine::Transition m_slide;
    engine::Timer m_afterReload, m_firstUse;
    int m_reloads = 0;  // the newest reload's number: older answers are dropped
    Requests m_reloadRequests, m_scanRequests;
};

}  // namespace app
