// `bannerPage3`: the page inside the dashboard's cover: one vertically scrolling page with the
// frame of the image banners, the operator's video channel and the latest announcements, each
// filled in when its answer comes.
#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/geometry.h"
#include "requests.h"

namespace engine {
class Group;
class ScrollView;
}  // namespace engine

namespace app {

class BannerPage3 final : public std::enable_shared_from_this<BannerPage3> {
public:
    // The page from `top` to the bottom of the screen; kept in `myapp.dashScroll`.
    std::shared_ptr<engine::Group> create(double x, double top);

private:
    void showSlider(const nlohmann::json& records);
    void showVideos(const nlohmann::json& records);
    void placeAnnouncements(double y);
    void showAnnouncements(const nlohmann::json& records);

    std::shared_ptr<engine::ScrollView> m_scroll;
    std::shared_ptr<engine::Group> m_channelTitle, m_announcements;
    double m_sliderBottom = 0;
    engine::Point m_sliderCentre;
    Requests m_requests;
};

// Video card sizes by screen class (`myapp.reso`).
struct VideoCardSize {
    double width;
    long titleLength;
    double titleSize, detailSize;
};
VideoCardSize videoCardSize(int reso, double screenWidth);

}  // namespace app
