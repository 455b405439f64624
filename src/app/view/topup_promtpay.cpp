// The PromptPay bill: the pay line, the QR code square, the save button and the instructions.
#include "view/topup_promtpay.h"

#include "class/myapp.h"
#include "engine/group.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/widgets/button.h"
#include "lib_language.h"
#include "lib_runtime.h"

namespace app {

namespace {
// Fills the shared bill frame for payment by QR code. fillBody places the pay line, leaves a
// square for the code and puts the save button under it; showPicture later fills that square from
// the stored m_qrTop, so it relies on fillBody having run. Saving passes on the same cached file
// that is shown.
constexpr double kGap = 12;
constexpr const char* kSavedToast = "QR code Promtpay has saved to your photo gallery";
}  // namespace

TopupBill::Look TopupPromtpay::look() const {
    return {"qrpromtpay", "assets/logo-promtpay.png", "topuppromtpay", "nonfee", "promtpaycon", "PPQR", true};
}

// Used both for the gap and for the picture, so the two agree. At a width of 360 it is 126 when
// underSize is 1, else 144.
double TopupPromtpay::qrSize() const {
    return rt().stage().contentWidth() * (myapp.underSize == 1 ? 0.35 : 0.4);
}

double TopupPromtpay::fillBody(engine::Group& card, const nlohmann::json&, double top) {
    auto line = addText(card, dict("scanqr") + " " + dict("pay") + " " + amountText() + " " + dict("baht"),
                        top, 16, true);
    m_qrTop = line->y() + line->height() + kGap;
    const double w = rt().stage().contentWidth();
    auto button = engine::Button::create(
        rt(), {.id = "savebtn",
               .defaultFile = "assets/login-button.png",
               .width = 200,
               .height = 40,
               .label = dict("savebtn"),
               .font = myapp.mainFontBold,
               .fontSize = 15,
               .labelColor = {{1, 1, 1, 1}, {1, 1, 1, 0.6f}},
               .onRelease = [weak = engine::weakSelf(this)](const engine::ButtonEvent&) {
                   if (auto self = weak.lock()) self->save();
               }});
    // 20 is half the button's height. With m_qrTop 150 and a code of 144 its centre is at 326, it
    // spans 306 to 346, and the heading starts at 358.
    button->setPosition(w / 2, m_qrTop + qrSize() + kGap + 20);
    card.insert(button);
    auto heading = addText(card, dict("topupmethod"), button->y() + 20 + kGap, 15, true);
    auto steps = addText(card, dict("promtpaymed"), heading->y() + heading->height() + 6, 13);
    return steps->y() + steps->height();
}

void TopupPromtpay::showPicture(engine::Group& card, const std::string& file) {
    // Passing a height forces the square, whatever the file's proportions.
    addFadingPicture(card, file, rt().stage().contentWidth() / 2, m_qrTop, qrSize(), qrSize());
}

// Saves the QR picture to the photo library; the toast tells only of a save that happened.
void TopupPromtpay::save() const {
    // The name is empty until a bill with a picture link has been shown.
    if (pictureFile().empty()) return;
    auto& runtime = rt();
    if (!runtime.natives().photoLibrary().save(runtime.assets().pathOf(pictureFile(), engine::Folder::Cache)))
        return;
    runtime.natives().showToast(kSavedToast, runtime.clock().nowMs());
}

}  // namespace app
