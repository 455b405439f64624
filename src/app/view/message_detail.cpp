// The message screen: the read notice, the bar with its back arrow, the wrapped text, and the
// picture with the full-year date line, or the short-year line without one.
#include "view/message_detail.h"

#include <algorithm>
#include <cctype>

#include "class/member_fields.h"
#include "class/message.h"
#include "class/myapp.h"
#include "class/page_ground.h"
#include "class/ui.h"
#include "class/ui_text.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/widgets/scroll_view.h"
#include "lib_api.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_files.h"
#include "lib_util_pictures.h"
#include "lib_util_time.h"

namespace app {

namespace {

// Shows one message in two steps: the first phase of showing stores the scene parameters and
// reports an unread message, the second builds the view from what was stored. Text is laid out at
// once. What follows depends on the picture: without one the date line is added straight away,
// otherwise showPicture() adds picture and date when the download ends. Since that can happen
// after the screen is left, the callback holds the scroll view weakly, and hide() cancels the
// request before it clears the view.
constexpr double kTextMargin = 16;
constexpr double kPictureMargin = 8;
constexpr double kGap = 10;
constexpr double kScrollExtra = 15;
constexpr int64_t kFadeInMs = 400;

// "4 ก.ค. 2563 (09:05น.)" with the full year, "4 ก.ค. 63 (09:05น.)" with the short one; "" without
// a date of the form YYYY-MM-DD HH:MM:SS.
std::string dateLine(const nlohmann::json& message, bool fullYear) {
    // An empty date part stands for a missing or malformed date, and addDateLine() in turn adds no
    // text for an empty line.
    auto d = getDateTimeFormat(messageText(message, "noti_message_issuedate"));
    if (d.date.empty()) return "";
    return d.date + " " + d.month + " " + (fullYear ? d.fullyear : d.year) + " (" + d.time + ")";
}

// The message's `id` as a file name of the documents folder; "" when it cannot be one.
std::string pictureFileName(const nlohmann::json& message) {
    // The type is checked first because find() by key is meant for objects. A missing id, or one
    // that is neither an integer nor a string, ends as "" and the message is then shown without
    // its picture.
    auto id = message.is_object() ? message.find("id") : message.end();
    if (!message.is_object() || id == message.end()) return "";
    std::string name;
    if (id->is_number_integer()) name = std::to_string(id->get<int64_t>());
    else if (id->is_string()) name = id->get<std::string>();
    // The name must stay a single plain file in the folder: 123 becomes "123" and "a-1.png" is
    // kept, but "a/b" and ".." give "". The character is taken as unsigned because isalnum() is
    // undefined for negative values, which bytes of non-ASCII text can be.
    bool safe = !name.empty() && name.front() != '.' && std::ranges::all_of(name, [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.';
    });
    return safe ? name : "";
}

void addDateLine(engine::ScrollView& body, const std::string& line, double top) {
    body.setScrollHeight(top + kScrollExtra);
    if (line.empty()) return;
    double w = rt().stage().contentWidth();
    auto text = newText(line, myapp.mainFontBold, 14, myapp.themeColor, engine::TextAlign::Right);
    text->setAnchor(1, 0);
    text->setPosition(w - kTextMargin, top);
    body.insert(text);
    body.setScrollHeight(top + text->height() + kScrollExtra);
}

// Runs once the file is in the documents folder. A file that does not load as an image adds
// neither picture nor date line.
void showPicture(engine::ScrollView& body, const std::string& file, const std::string& line, double top) {
    auto& runtime = rt();
    double w = runtime.stage().contentWidth();
    runtime.assets().forget(file, engine::Folder::Documents);  // every opening brings a new copy
    auto picture = engine::Image::create(runtime.assets(), file, engine::Folder::Documents);
    if (!picture->loaded()) return;
    containImage(w - 2 * kPictureMargin, 0, *picture);
    picture->setAnchor(0.5, 0);
    // Anchored at its top edge, so `top` needs no half height. The picture's height is read below,
    // after containImage() has fitted it, to place the date under it.
    picture->setPosition(w / 2, top);
    picture->setAlpha(0);
    body.insert(picture);
    runtime.transitions().to(picture, {.alpha = 1.0, .time = kFadeInMs});
    addDateLine(body, line, top + picture->height() + kGap);
}

// Acts only when the finger lifts inside the button, so sliding off it cancels. The parameters ask
// the home screen for its message page and a reload.
void backToMessages(const engine::ButtonEvent& e) {
    if (e.phase != engine::TouchPhase::Ended || !e.inside) return;
    rt().scenes().gotoScene("homepage", {.effect = engine::SceneEffect::SlideRight,
                                         .time = 400,
                                         .params = {{"page", "message"}, {"reload", true}}});
}

}  // namespace

void MessageDetail::show(const engine::SceneEvent& event) {
    if (event.phase == engine::ScenePhase::Did) {
        build();
        return;
    }
    // Anything but an object becomes an empty one, so the later lookups by key work. build() reads
    // this copy in the next phase.
    m_message = event.params.is_object() ? event.params : nlohmann::json::object();
    if (!isUnreadMessage(m_message)) return;
    json params = memberIdAndType();
    params["message_id"] = m_message["noti_message_id"];
    // This request is not put into m_requests, so leaving the screen quickly does not cancel the
    // read notice along with the picture.
    api::messageRead(params, [](const json&) {});  // a lost notice shows the message unread again
}

void MessageDetail::hide(const engine::SceneEvent& event) {
    // Waits for the end of the transition, so the content stays in place while the screen slides
    // away.
    if (event.phase != engine::ScenePhase::Did) return;
    m_requests.cancelAll();
    view()->removeAll();
    m_body.reset();
}

void MessageDetail::build() {
    auto& runtime = rt();
    double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
    auto& v = *view();
    addPageGround(v, w, h, myapp.grey2);

    BarButton back{.id = "back",
                   .onEvent = backToMessages,
                   .defaultFile = "assets/arrow-back.png",
                   .width = 33,
                   .height = 33};
    auto bar = ui.newNavigationBar({.title = dict("message"), .leftButton = back});
    double top = ui.barHeight() + runtime.system().info().statusBarHeight;

    engine::ScrollViewOptions o{
        .width = w, .height = h - top, .horizontalScrollDisabled = true, .hideBackground = true};
    m_body = engine::ScrollView::create(runtime, o);
    m_body->setAnchor(0, 0);
    m_body->setPosition(0, top);
    v.insert(m_body);
    // The bar goes in after the scroll view and so lies above it.
    v.insert(bar);

    auto text = newText(messageText(m_message, "noti_message_detail"), myapp.mainFontBold, 16,
                        {0, 0, 0, 0.8f}, engine::TextAlign::Left, w - 2 * kTextMargin);
    text->setAnchor(0, 0);
    text->setPosition(kTextMargin, kTextMargin);
    m_body->insert(text);
    double below = text->y() + text->height() + kGap;

    std::string address = messageText(m_message, "noti_message_pict");
    std::string file = pictureFileName(m_message);
    // Both an address to load from and a usable file name are needed; when either is missing the
    // short-year line closes the screen here.
    if (address.empty() || file.empty()) {
        addDateLine(*m_body, dateLine(m_message, false), below);
        return;
    }
    std::weak_ptr<engine::ScrollView> weakBody = m_body;
    std::string line = dateLine(m_message, true);
    // File name, date line and position are copied into the callback, which runs after build() has
    // returned and needs nothing from the scene itself.
    m_requests.add(cacheImage(address, file, [weakBody, file, line, below](const DownloadEvent& e) {
        if (e.phase != "ended" || e.isError) return;  // a failed download shows nothing more
        auto body = weakBody.lock();
        // An expired pointer means nobody holds the scroll view any more; removed() covers one
        // that is still held but already taken off the screen.
        if (!body || body->removed()) return;  // the screen was left meanwhile
        showPicture(*body, file, line, below);
    }));
}

}  // namespace app
