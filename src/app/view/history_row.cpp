// One row of the account history: the coloured edge, the date block, the description, the two
// balance lines and the signed amount.
#include "class/myapp.h"
#include "class/ui_text.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/widgets/table_view.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_format.h"
#include "lib_util_record.h"
#include "lib_util_text.h"
#include "lib_util_time.h"
#include "view/history_menu.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// Each channel is scaled to the range 0 to 1: 0x1D is 29, and 29 / 255 is about 0.114. The f
// suffix matters, as integer division would give 0.
constexpr engine::Color kTopUp{0x1D / 255.f, 0xC2 / 255.f, 0x46 / 255.f, 1};
constexpr engine::Color kMachineUse{0xAF / 255.f, 0x22 / 255.f, 0x2D / 255.f, 1};
constexpr engine::Color kInk{0, 0, 0, 0.8f};
constexpr engine::Color kFaint{0, 0, 0, 0.5f};
constexpr double kEdgeWidth = 5;
// The block spans x from 14 to 84, which leaves 10 units before the text at kTextLeft. A wider
// block needs kTextLeft moved too.
constexpr double kBlockLeft = 14, kBlockWidth = 70, kBlockHeight = 90;
constexpr double kTextLeft = 94;
constexpr double kRight = 12;
constexpr size_t kDetailCharacters = 22;
constexpr size_t kHiddenDetailBytes = 3;

// A figure as the back-end wrote it: a number in plain digits, a text as it is.
std::string figureText(const nlohmann::json& record, const char* field) {
    auto value = record.find(field);
    if (value == record.end()) return "";
    // Text is returned untouched, so "12.50" keeps its final zero. An absent field, or one that
    // numberValue cannot read, gives "".
    if (value->is_string()) return value->get<std::string>();
    auto number = numberValue(*value);
    return number ? numberText(*number) : "";
}

// Gives 0 when the type is absent, unreadable or does not fit an int. As 0 is neither 1 nor 2,
// such a row gets the kTopUp edge and shows no amount unless that amount is zero.
int accountType(const nlohmann::json& record) {
    auto type = record.find("mb_account_type");
    auto number = type == record.end() ? std::nullopt : numberValue(*type);
    return number ? truncatedInt(*number).value_or(0) : 0;
}

// anchorX chooses which point of the text lies at x: 0 its left edge, 0.5 its middle, 1 its right
// edge. Vertically the text is centred on y. It is returned so that addAmount can name it.
std::shared_ptr<engine::Text> place(engine::Group& group, std::shared_ptr<engine::Text> text, double x,
                                    double y, double anchorX) {
    text->setAnchor(anchorX, 0.5);
    text->setPosition(x, y);
    group.insert(text);
    return text;
}

// The offsets count from the block's top, so the texts move with the block. In a row 110 high, top
// is (110 - 90) / 2 = 10, and the lines lie at 40, 68 and 86. The image is inserted first so the
// texts lie over it.
void addDateBlock(engine::Group& group, const nlohmann::json& record, double h) {
    auto& runtime = rt();
    double x = kBlockLeft + kBlockWidth / 2;
    auto block = engine::Image::create(runtime.assets(), "assets/dateBlock2.png", engine::Folder::Resource,
                                       kBlockWidth, kBlockHeight);
    block->setPosition(x, h / 2);
    group.insert(block);
    auto d = getDateTimeFormat(textOf(record, "mb_account_issuedate"));
    double top = (h - kBlockHeight) / 2;
    place(group, newText(d.date, myapp.numFont2, 30, kInk), x, top + 30, 0.5);
    place(group, newText(d.month + " " + d.year, myapp.mainFontBold, 12, kInk), x, top + 58, 0.5);
    place(group, newText("( " + d.time + " )", myapp.numFont, 10, kFaint), x, top + 76, 0.5);
}

// "-" / "+" and the colour by type; 0 in the theme colour whatever the type; other types show no
// amount.
void addAmount(engine::Group& group, const nlohmann::json& record, int type, double w, double h) {
    auto amount = record.find("mb_account_totalamount");
    // The parsed number only decides whether the amount is zero; the digits drawn come from
    // figureText.
    std::optional<double> value = amount == record.end() ? std::nullopt : numberValue(*amount);
    std::string text = figureText(record, "mb_account_totalamount");
    engine::Color colour;
    // Tested before the type, so a zero amount has no sign and also shows for types that otherwise
    // return without drawing.
    if (value && *value == 0) {
        colour = myapp.themeColor;
    } else if (type == 1) {
        text = "+" + text;
        colour = kTopUp;
    } else if (type == 2) {
        // The sign ends up after the currency mark: "50" of type 2 is drawn as "฿-50".
        text = "-" + text;
        colour = kMachineUse;
    } else {
        return;
    }
    // Anchored by its right edge at w - 12, so a longer amount grows to the left.
    auto shown = place(group, newText("฿" + text, myapp.numFont2, 20, colour, engine::TextAlign::Right),
                       w - kRight, h / 2, 1);
    shown->setTestName("amount");
}

}  // namespace

// The type is read once and governs the edge colour, the description and the amount alike.
void renderHistoryRow(const engine::RowRenderEvent& e) {
    auto& group = *e.row->group();
    const auto& record = e.row->params();
    double w = e.row->width(), h = e.row->height();
    int type = accountType(record);

    // The first two arguments are the centre, so half the width as x makes the strip cover 0 to 5.
    auto edge = engine::RectShape::create(kEdgeWidth / 2, h / 2, kEdgeWidth, h);
    edge->setFillColor(type == 2 ? kMachineUse : kTopUp);
    edge->setTestName("edge");
    group.insert(edge);
    addDateBlock(group, record, h);

    std::string detail = textOf(record, "mb_account_detail");
    // The leading bytes go before cropText is applied, so they use up none of its 22 characters,
    // while the translated prefix does count towards them.
    if (type == 2) detail = dict("usedmachine") + " " + withoutLeadingBytes(detail, kHiddenDetailBytes);
    // This line and the two balances sit at fixed heights, 26, 56 and 80, whereas the date block
    // and the amount are centred on h. Changing the row height from 110 means adjusting these by
    // hand.
    place(group, newText(cropText(detail, kDetailCharacters), myapp.mainFontBold, 14, kInk), kTextLeft, 26,
          0);
    std::string baht = " " + dict("baht");
    place(group,
          newText(dict("cash_balance") + " " + figureText(record, "mb_account_balancecredit") + baht,
                  myapp.mainFontBold2, 14, kFaint),
          kTextLeft, 56, 0);
    place(group,
          newText(dict("credit_balance") + " " + figureText(record, "mb_account_balancebonus") + baht,
                  myapp.mainFontBold2, 14, kFaint),
          kTextLeft, 80, 0);
    addAmount(group, record, type, w, h);
}

}  // namespace app
