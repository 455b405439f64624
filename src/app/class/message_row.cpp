// One row of the messages page: the read or unread icon, the text cut to two lines, the date.
#include "class/message.h"

#include "class/myapp.h"
#include "class/ui_text.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/widgets/table_view.h"
#include "lib_runtime.h"
#include "lib_util_time.h"

namespace app {

namespace {

// Draws one message into its table row, placing everything from the row's current width and
// height. renderMessageRow reads the record from the row's params through isUnreadMessage and
// messageText, which tolerate missing or mistyped fields, so an incomplete record still gives a
// row. The unread state picks the icon, the font and the ink together. The date is placed first
// because the text box starts below it.
constexpr double kIconSize = 36;
constexpr double kIconCentre = 30;
constexpr double kTextLeft = 58;
constexpr double kRight = 12;
constexpr double kTextSize = 14;
constexpr double kDateSize = 10;

// "( 4 Jul 63 )"; "" without a date of the form YYYY-MM-DD HH:MM:SS.
std::string shortDate(const std::string& issued) {
    auto d = getDateTimeFormat(issued);
    // An empty date is how an unreadable time shows itself here; without this test the row would
    // show empty brackets.
    if (d.date.empty()) return "";
    return "( " + d.date + " " + d.month + " " + d.year + " )";
}

}  // namespace

// A record without the flag, or one that is no object, counts as read, so it is drawn in the
// fainter style.
bool isUnreadMessage(const nlohmann::json& message) {
    if (!message.is_object()) return false;
    auto read = message.find("noti_message_read");
    if (read == message.end()) return false;
    return (read->is_number() && read->get<double>() == 0) || (read->is_string() && *read == "0");
}

std::string messageText(const nlohmann::json& message, const char* field) {
    if (!message.is_object()) return "";
    auto value = message.find(field);
    return value != message.end() && value->is_string() ? value->get<std::string>() : "";
}

void renderMessageRow(const engine::RowRenderEvent& e) {
    auto& runtime = rt();
    auto& group = *e.row->group();
    const auto& message = e.row->params();
    double w = e.row->width(), h = e.row->height();
    bool unread = isUnreadMessage(message);

    auto icon = engine::Image::create(runtime.assets(),
                                      unread ? "assets/icon-news-unread3.png" : "assets/icon-news-read3.png",
                                      engine::Folder::Resource, kIconSize, kIconSize);
    icon->setPosition(kIconCentre, h / 2);
    group.insert(icon);

    auto date = newText(shortDate(messageText(message, "noti_message_issuedate")), myapp.mainFontBold,
                        kDateSize, {0, 0, 0, 0.4f}, engine::TextAlign::Right);
    date->setAnchor(1, 0);
    date->setPosition(w - kRight, 6);
    group.insert(date);

    const std::string& font = unread ? myapp.mainFontBold : myapp.mainFont;
    engine::Color ink{0, 0, 0, unread ? 0.8f : 0.4f};
    // In a row 320 wide this leaves 320 - 58 - 12 = 250 for the text.
    double boxWidth = w - kTextLeft - kRight;
    // Measured on a throwaway text in the same font and size, so the two-line box fits both the
    // bold and the plain font.
    double lineHeight = newText("A", font, kTextSize, ink)->height();
    // The container clips what it holds: the text wraps at boxWidth to as many lines as it needs,
    // and those after the second are hidden.
    auto box = engine::Container::create(boxWidth, 2 * lineHeight);
    box->setAnchor(0, 0);
    box->setPosition(kTextLeft, date->y() + date->height() + 2);
    auto text = newText(messageText(message, "noti_message_detail"), font, kTextSize, ink,
                        engine::TextAlign::Left, boxWidth);
    text->setAnchor(0, 0);
    box->insert(text);
    group.insert(box);
}

}  // namespace app
