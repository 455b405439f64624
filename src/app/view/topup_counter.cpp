// The counter bill: the barcode with its text (both once the picture is there), the amount in
// large type and the instructions with the amount.
#include "view/topup_counter.h"

#include "class/myapp.h"
#include "class/ui_text.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_text.h"

namespace app {

namespace {
// Fills the shared bill frame for payment at a counter. fillBody lays out the texts while the
// barcode is still downloading and keeps room for it; it also stores the barcode's top and text
// line. showPicture uses both values later, so it depends on fillBody having run for the same
// card.
constexpr double kGap = 12;
constexpr double kBarcodeSlotShare = 0.2;  // of the barcode's width, kept for it before it arrives
constexpr double kBarcodeTextHeight = 20;
}  // namespace

std::string barcodeLine(const nlohmann::json& textbarcode) {
    if (!textbarcode.is_string()) return "";
    std::string line;
    // The space goes before each piece, so the line starts with one: "12\r34" becomes " 12 34".
    for (const auto& piece : textSplit(textbarcode.get_ref<const std::string&>(), "\r")) line += " " + piece;
    return line;
}

TopupBill::Look TopupCounter::look() const {
    return {"counterH", "assets/logo-7-11.png", "counterservicetopup", "fee20", "countercon",
            "BC",       myapp.underSize == 1};
}

double TopupCounter::fillBody(engine::Group& card, const nlohmann::json& record, double top) {
    auto found = record.find("textbarcode");
    m_line = barcodeLine(found == record.end() ? nlohmann::json() : *found);
    auto scan = addText(card, dict("scanbarcode"), top, 15, true);
    m_barcodeTop = scan->y() + scan->height() + kGap;
    // Room for the picture and its text: at a content width of 360 this is 328 * 0.2 + 20 = 85.6.
    // The amount below therefore need not move when the barcode arrives.
    const double slot = (rt().stage().contentWidth() - 32) * kBarcodeSlotShare + kBarcodeTextHeight;
    auto amount = addText(card, dict("lpay") + " " + amountText() + " " + dict("baht"),
                          m_barcodeTop + slot + kGap, 26, true);
    auto heading = addText(card, dict("topupmethod"), amount->y() + amount->height() + kGap, 15, true);
    auto steps = addText(card, dict("countermed") + " " + amountText() + " " + dict("baht"),
                         heading->y() + heading->height() + 6, 13);
    return steps->y() + steps->height();
}

void TopupCounter::showPicture(engine::Group& card, const std::string& file) {
    const double w = rt().stage().contentWidth();
    const double slot = (w - 32) * kBarcodeSlotShare;
    auto picture = addFadingPicture(card, file, w / 2, m_barcodeTop, w - 32, 0);
    if (!picture || picture->height() <= 0) return;  // no picture: no text either
    // Too tall a picture is shrunk in proportion to the slot: 328 x 100 with a slot of 65.6
    // becomes about 215 x 65.6.
    if (picture->height() > slot) picture->setSize(picture->width() * slot / picture->height(), slot);
    auto text = newText(m_line, myapp.numFont, 12, myapp.dark4);
    if (text->width() > w - 32) text->setFontSize(12 * (w - 32) / text->width());  // one line, always
    text->setAnchor(0.5, 0);
    text->setPosition(w / 2, m_barcodeTop + picture->height() + 2);
    card.insert(text);
}

}  // namespace app
