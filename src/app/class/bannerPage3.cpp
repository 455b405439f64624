// The banner page.
#include "class/bannerPage3.h"

#include "class/member_fields.h"
#include "class/myapp.h"
#include "engine/console.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "engine/widgets/image_slider.h"
#include "engine/widgets/scroll_view.h"
#include "lib_api.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_pictures.h"
#include "lib_util_text.h"
#include "lib_util_time.h"
#include "touch_end.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

using json = nlohmann::json;

constexpr double kGap = 8;
// Enforced while the cards are built, whatever number of records the answer holds; the request
// asks for 5 by itself, so change both together.
constexpr size_t kMaxAnnouncements = 5;

std::shared_ptr<engine::Text> text(const std::string& t, const std::string& font, double size,
                                   engine::Color colour, double wrap = 0) {
    return engine::Text::create(rt().assets(), t,
                                {.font = font, .fontSize = size, .color = colour, .wrapWidth = wrap});
}

// A section title with a faint line under it, its top-left at (8, y).
std::shared_ptr<engine::Group> sectionTitle(const std::string& title, double y) {
    double w = rt().stage().contentWidth();
    // The group stays at the origin and `y` goes to its children, so the title is placed in the
    // coordinates of whatever it is inserted into. The line lies 26 below that, and the video
    // strip starts 34 below it.
    auto group = engine::Group::create();
    auto label = text(title, myapp.mainFontBold, 16, {0, 0, 0, 0.6f});
    label->setAnchor(0, 0);
    label->setPosition(8, y);
    group->insert(label);
    auto line = engine::Line::create(8, y + 26, w - 8, y + 26);
    line->setStrokeColor({0, 0, 0, 0.1f});
    line->setStrokeWidth(1);
    group->insert(line);
    return group;
}

// A vertical drag of more than 30 points from a banner or the video strip scrolls the page.
bool handOnVerticalDrag(const std::shared_ptr<engine::ScrollView>& page, const engine::TouchEvent& e) {
    // Measured from where the touch began, up or down, and exactly 30 is not enough. True means
    // the page has taken the touch over, and the calling listener must then do nothing more with
    // it.
    if (e.phase == engine::TouchPhase::Moved && std::abs(e.pos.y - e.start.y) > 30) {
        page->takeFocus(e);
        return true;
    }
    return false;
}

// A missing field, or one that is not text, reads as "", so one odd record does not stop the page
// from being built.
std::string recordText(const json& record, const char* field) {
    auto found = record.find(field);
    return found != record.end() && found->is_string() ? found->get<std::string>() : "";
}

}  // namespace

// On a screen 320 wide the card is 128 wide when `reso` is 1 and 200 otherwise. The place of the
// announcements depends on this width, so create() and showVideos must both take it from here.
VideoCardSize videoCardSize(int reso, double screenWidth) {
    if (reso == 1) return {0.4 * screenWidth, 20, 12, 10};
    return {0.6 * screenWidth + 8, 30, 14, 12};
}

// Builds the fixed parts first, then sends three requests whose answers fill the page in whatever
// order they come. The members those answers use, such as m_sliderBottom and m_announcements, are
// therefore set before the first request. The object must be held by a shared_ptr for
// weak_from_this() to work.
std::shared_ptr<engine::Group> BannerPage3::create(double x, double top) {
    auto& runtime = rt();
    double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
    auto group = engine::Group::create();
    group->setPosition(x, 0);
    m_scroll = engine::ScrollView::create(runtime, {.width = w,
                                                    .height = h - top,
                                                    .horizontalScrollDisabled = true,
                                                    .isBounceEnabled = true,
                                                    .hideBackground = true});
    m_scroll->setAnchor(0, 0);
    m_scroll->setPosition(0, top);
    m_scroll->setTestName("banner-page");
    group->insert(m_scroll);
    myapp.dashScroll = m_scroll;

    // The slider's frame, and a box either side so that neighbouring banners seem to peek in.
    double sliderW = 0.875 * w, sliderH = sliderW / 2;
    // The frame is 8 larger than the slider on each side and starts at y = 2. On a screen 320 wide
    // the slider is 280 by 140, the frame 296 by 156, and its centre is at y = 80.
    double frameY = 2 + (sliderH + 16) / 2;
    // On a screen 320 wide the boxes are 304 apart. The left one is centred at -144 and ends at x
    // = 4, so a strip 4 wide shows at the screen's edge, then the gap of 8 before the middle box.
    for (double dx : {-(sliderW + 16 + kGap), 0.0, sliderW + 16 + kGap}) {
        auto box = engine::RoundedRect::create(w / 2 + dx, frameY, sliderW + 16, sliderH + 16, 8);
        box->setFillColor(myapp.grey4);
        box->setHitTestable(true);
        // The scroll view owns the box and so this listener; holding the view strongly here would
        // be a cycle that never frees it.
        box->setTouchListener([weak = std::weak_ptr(m_scroll)](const engine::TouchEvent& e) {
            auto page = weak.lock();
            return page && handOnVerticalDrag(page, e);
        });
        m_scroll->insert(box);
    }
    // What lies below the slider is placed from this value; it is 166 on a screen 320 wide.
    m_sliderBottom = 2 + sliderH + 16 + kGap;
    m_sliderCentre = {w / 2, frameY};

    m_channelTitle = sectionTitle("Frothly Channel", m_sliderBottom);
    m_scroll->insert(m_channelTitle);
    m_announcements = engine::Group::create();
    // The title is at 0 inside the group, so it moves along with the cards when placeAnnouncements
    // is called.
    m_announcements->insert(sectionTitle(dict("annouce"), 0));
    m_scroll->insert(m_announcements);
    // Assumes that videos will come, with the same sum as at the end of showVideos, so their
    // arrival does not make the announcements jump. With `reso` 1 and a screen 320 wide this is
    // 166 + 34 + 72 + 60 = 332.
    placeAnnouncements(m_sliderBottom + 34 + videoCardSize(myapp.reso, w).width * 0.5625 + 60);
    // Keeps the page long enough to scroll.
    m_scroll->setScrollHeight(h * 2);

    auto member = memberIdAndType();
    // Each request starts from its own copy of the member's fields, so what one adds does not
    // reach the others.
    json images = member;
    images["position"] = "home_image";
    m_requests.add(api::bannerFeed(images, [weak = weak_from_this()](const json& answer) {
        auto self = weak.lock();
        if (self && hasStatus(answer, "success"))
            self->showSlider(answer.value("ResultValues", json::array()));
    }));
    json video = member;
    video["position"] = "home_video";
    m_requests.add(api::bannerFeed(video, [weak = weak_from_this()](const json& answer) {
        auto self = weak.lock();
        if (!self) return;
        if (hasStatus(answer, "success"))
            return self->showVideos(answer.value("ResultValues", json::array()));
        // Without videos the title goes and the announcements move up into its place, right under
        // the slider. A successful answer with an empty list does not come here: it keeps the
        // title and the strip's space.
        self->m_channelTitle->setVisible(false);
        self->placeAnnouncements(self->m_sliderBottom);
    }));
    json messages = member;
    messages["tagid"] = 1;
    messages["recordnumber"] = 5;
    m_requests.add(api::messageList(messages, [weak = weak_from_this()](const json& answer) {
        auto self = weak.lock();
        // On failure the announcements' title stays, with no cards under it.
        if (self && hasStatus(answer, "success"))
            self->showAnnouncements(answer.value("ResultValues", json::array()));
    }));
    return group;
}

void BannerPage3::showSlider(const json& records) {
    std::vector<std::string> images;
    // Anything but an array counts as an empty list.
    for (const auto& record : records.is_array() ? records : json::array()) {
        // An object without a thumbnail still adds an empty text, so the slider gets one entry for
        // each object in the list.
        if (record.is_object()) images.push_back(recordText(record, "banner_thumb"));
    }
    // With no images the frames stay empty and myapp.slider keeps its earlier value.
    if (images.empty()) return;
    double w = rt().stage().contentWidth();
    double sliderW = 0.875 * w;
    auto slider = engine::ImageSlider::create(rt(), http(),
                                              {.width = sliderW,
                                               .height = sliderW / 2,
                                               .images = std::move(images),
                                               .firstImage = 1,
                                               .loadingText = "...",
                                               .easing = engine::easing::outExpo,
                                               .autoMoveMs = 10000,
                                               .animationTime = 1200,
                                               .dragTolerance = 10});
    slider->setPosition(m_sliderCentre.x, m_sliderCentre.y);
    slider->setTestName("banner-slider");
    m_scroll->insert(slider);
    myapp.slider = slider;
    // Takes the touch's beginning and lets sideways moves through to the slider; a vertical
    // drag scrolls the page. Taps on a banner do nothing.
    auto area = engine::RectShape::create(m_sliderCentre.x, m_sliderCentre.y, sliderW, sliderW / 2);
    area->setAlpha(0);
    area->setHitTestable(true);
    area->setTouchListener([weak = std::weak_ptr(m_scroll)](const engine::TouchEvent& e) {
        auto page = weak.lock();
        if (page && handOnVerticalDrag(page, e)) return true;
        return e.phase == engine::TouchPhase::Began;
    });
    // Inserted after the slider, so it lies above it and can judge a touch first.
    m_scroll->insert(area);
}

void BannerPage3::showVideos(const json& records) {
    auto& runtime = rt();
    double w = runtime.stage().contentWidth();
    auto size = videoCardSize(myapp.reso, w);
    double cardH = size.width * 0.5625;
    // The 60 beyond the card's height holds the title and the detail text under the picture.
    auto strip = engine::ScrollView::create(runtime, {.width = w,
                                                      .height = cardH + 60,
                                                      .verticalScrollDisabled = true,
                                                      .isBounceEnabled = true,
                                                      .hideBackground = true});
    strip->setAnchor(0, 0);
    // Starts 8 below the line under the channel title, which is 26 below m_sliderBottom.
    strip->setPosition(0, m_sliderBottom + 34);
    m_scroll->insert(strip);
    double x = kGap;
    int index = 0;
    for (const auto& record : records.is_array() ? records : json::array()) {
        if (!record.is_object()) continue;
        auto card = engine::Group::create();
        card->setPosition(x, 0);
        // The index advances only for records that get a card, so the test names have no holes
        // where a record was skipped.
        card->setTestName("video-" + std::to_string(index++));
        auto box = engine::RectShape::create(size.width / 2, cardH / 2, size.width, cardH);
        box->setFillColor({0, 0, 0, 1});
        card->insert(box);
        // The picture may arrive late, so it gets its own group, inserted before the veil and the
        // play sign. Loaded straight into the card, it could end up on top of them.
        auto pictures = engine::Group::create();
        card->insert(pictures);
        // The id may be text or a number. Text is taken as it is because dump() would put quotes
        // around it; the number 7 becomes "7" and gives the name "frothly-video-thumb7pic.png".
        std::string id = record.contains("banner_id")
                             ? (record["banner_id"].is_string() ? record["banner_id"].get<std::string>()
                                                                : record["banner_id"].dump())
                             : "";
        loadImageAndCache(pictures, recordText(record, "banner_thumb"),
                          "frothly-video-thumb" + id + "pic.png", size.width / 2, cardH / 2, size.width,
                          cardH);
        auto veil = engine::RectShape::create(size.width / 2, cardH / 2, size.width, cardH);
        veil->setFillColor({0, 0, 0, 0.4f});
        card->insert(veil);
        auto play = engine::Image::create(runtime.assets(), "assets/mediaplay.png");
        play->setScale(0.55, 0.55);
        play->setAlpha(0.5);
        play->setPosition(size.width / 2, cardH / 2);
        card->insert(play);
        // The title is cut to a set length instead of wrapped, because the detail text below
        // starts at a fixed distance; the detail wraps at the card's width.
        auto title = text(cropText(recordText(record, "banner_title"), size.titleLength), myapp.mainFontBold,
                          size.titleSize, {0, 0, 0, 0.8f});
        title->setAnchor(0, 0);
        title->setPosition(0, cardH + 4);
        card->insert(title);
        auto detail = text(recordText(record, "banner_detail"), myapp.mainFontBold2, size.detailSize,
                           {0, 0, 0, 0.4f}, size.width);
        detail->setAnchor(0, 0);
        detail->setPosition(0, cardH + 8 + size.titleSize * 1.4);
        card->insert(detail);
        box->setHitTestable(true);
        // The address is copied into the listener, since `record` refers to the answer and is gone
        // by the time of a tap.
        box->setTouchListener([weak = std::weak_ptr(m_scroll),
                               url = recordText(record, "banner_url")](const engine::TouchEvent& e) {
            auto page = weak.lock();
            if (page && handOnVerticalDrag(page, e)) return true;
            // Plays only when the touch ends and no popup is open. Returning true in the other
            // cases too keeps the touch with this card.
            if (e.phase != engine::TouchPhase::Ended || myapp.popupShow) return true;
            console().print("play video");
            if (!url.empty()) rt().natives().playVideo(url);
            return true;
        });
        strip->insert(card);
        // Moves on only for a record that got a card, so skipped ones leave no gap.
        x += size.width + kGap;
    }
    // x already includes the gap after the last card: three cards 128 wide give 8 + 3 * 136 = 416.
    strip->setScrollWidth(x);
    // Same distance as create() used, now that the strip really is there.
    placeAnnouncements(m_sliderBottom + 34 + cardH + 60);
}

// Moves the group as a whole while the cards keep their places inside it, so the answers for
// videos and announcements may come in either order.
void BannerPage3::placeAnnouncements(double y) { m_announcements->setY(y); }

void BannerPage3::showAnnouncements(const json& records) {
    auto& runtime = rt();
    double w = runtime.stage().contentWidth();
    // On a screen 320 wide a card is 304 by about 50.7, and the next one starts about 70.7 lower.
    double cardW = w - 16, cardH = cardW / 6;
    // Inside the group, below its title and the line at 26.
    double y = 40;
    size_t shown = 0;
    for (const auto& record : records.is_array() ? records : json::array()) {
        // Tested before the record is looked at. Skipped records do not count towards the limit,
        // and the test names run from 1.
        if (shown == kMaxAnnouncements) break;
        if (!record.is_object()) continue;
        ++shown;
        auto card = engine::Group::create();
        card->setPosition(8, y);
        card->setTestName("announcement-" + std::to_string(shown));
        auto ground = engine::Image::create(runtime.assets(), "assets/messBG.png", engine::Folder::Resource,
                                            cardW, cardH);
        ground->setAnchor(0, 0);
        card->insert(ground);
        auto tab = engine::Image::create(runtime.assets(), "assets/messBG7.png", engine::Folder::Resource,
                                         0.3 * cardW, 18);
        tab->setAnchor(0, 0);
        card->insert(tab);
        auto date = getDateTimeFormat(recordText(record, "noti_message_issuedate"));
        auto dateText =
            text(date.date + " " + date.month + " " + date.year, myapp.mainFontBold, 12, {1, 1, 1, 1});
        // The middle of the tab, which is 0.3 of the card wide and 18 high.
        dateText->setPosition(0.15 * cardW, 9);
        card->insert(dateText);
        // Wraps 45 short of the card's width, which with the start at x = 10 leaves 35 free on the
        // right. The card's height is fixed and does not grow with a longer text.
        auto detail = text(recordText(record, "noti_message_detail"), myapp.mainFontBold, 13, {0, 0, 0, 0.8f},
                           cardW - 45);
        detail->setAnchor(0, 0);
        detail->setPosition(10, 22);
        card->insert(detail);
        // The whole record goes to the message_detail scene, marked with its source. The listener
        // holds this copy, because the answer no longer exists when the card is tapped.
        json params = record;
        params["source"] = "noti";
        ground->setHitTestable(true);
        onTouchEnded(ground, [params] {
            // A tap while a popup is open is dropped, as it is for the videos.
            if (myapp.popupShow) return;
            console().print("tap");
            rt().scenes().gotoScene(
                "message_detail", {.effect = engine::SceneEffect::SlideLeft, .time = 400, .params = params});
        });
        m_announcements->insert(card);
        y += cardH + 20;
    }
}

}  // namespace app
