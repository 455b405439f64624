// The refund policy pages of the seeded media folder, in English and Thai, that the app's refund
// popup shows in its web view.
#include "sim/backend/seed_media.h"

namespace sim::backend {
namespace {

// Builds the two refund policy pages as complete HTML documents held in memory. refundPage picks
// the language by the exact path, english() or thai() supplies the title and body, and page()
// wraps them in a shared head and style. The result is encoded as UTF-8, which is what the head's
// charset declares. Title and body go in unescaped, so they must already be valid HTML.
QString page(const QString& title, const QString& body) {
    const QString head = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>%1</title>"
        "<style>body{font-family:sans-serif;font-size:15px;line-height:1.5;margin:12px;color:#333}"
        "h1{font-size:19px}</style></head><body>");
    // Only the head passes through arg(); the body is appended afterwards, so a percent sign in it
    // would stay as written.
    return head.arg(title) + body + "</body></html>";
}

// Makes the same promises as thai(), including the 24 hours and the 7 to 14 working days, so a
// change to the policy has to be made in both.
QString english() {
    return page("Refund policy",
                "<h1>Refund policy</h1>"
                "<p>Money you top up goes into your Frothly wallet and is used to pay for washers and "
                "dryers at every Frothly branch. Wallet credit cannot be exchanged for cash.</p>"
                "<p>If a machine does not start after you have paid, the amount is returned to your "
                "wallet automatically within 24 hours. If it is not, please call our support line and "
                "give us the transaction number shown in the app.</p>"
                "<p>A top-up that was charged twice is refunded to the card or account it came from "
                "within 7 to 14 working days.</p>"
                "<p>Bonus and points have no cash value and expire when the account is closed.</p>");
}

QString thai() {
    return page("นโยบายการคืนเงิน",
                "<h1>นโยบายการคืนเงิน</h1>"
                "<p>เงินที่เติมจะเข้าสู่กระเป๋าเงิน Frothly ของคุณ และใช้ชำระค่าเครื่องซักผ้าและเครื่องอบผ้าได้ทุกสาขา "
                "เครดิตในกระเป๋าเงินไม่สามารถแลกคืนเป็นเงินสดได้</p>"
                "<p>หากชำระเงินแล้วเครื่องไม่ทำงาน ระบบจะคืนยอดเงินเข้ากระเป๋าเงินของคุณโดยอัตโนมัติภายใน 24 ชั่วโมง "
                "หากยังไม่ได้รับคืน กรุณาติดต่อฝ่ายบริการลูกค้าพร้อมแจ้งหมายเลขรายการที่แสดงในแอป</p>"
                "<p>กรณีถูกตัดเงินซ้ำ เราจะคืนเงินไปยังบัตรหรือบัญชีที่ใช้ชำระภายใน 7 ถึง 14 วันทำการ</p>"
                "<p>โบนัสและคะแนนสะสมไม่มีมูลค่าเป็นเงินสด และจะหมดอายุเมื่อปิดบัญชี</p>");
}

}  // namespace

std::optional<QByteArray> refundPage(const QString& path) {
    // The comparison is case-sensitive, and an unmatched path gives nullopt, which lets
    // drawSeedFile go on to the sample videos.
    if (path == QLatin1String("prd/banner/refund_en.html")) return english().toUtf8();
    if (path == QLatin1String("prd/banner/refund_th.html")) return thai().toUtf8();
    return std::nullopt;
}

}  // namespace sim::backend
