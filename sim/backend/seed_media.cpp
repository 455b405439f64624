// Pictures and pages of the seeded media folder, drawn here so that the world ships no files.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include "sim/backend/seed.h"

namespace sim::backend {
namespace {

// Draws the seeded PNG pictures with QPainter and writes the two refund pages as HTML.
// writeSeedPictures creates the folders, then passes Poster records to drawPoster and the member
// pictures to drawAvatar. writeRefundPages fills one shared page head per language and hands the
// result to writeText. The relative paths used here have to agree with those in the seed tables,
// since nothing else connects a row to its file.
struct Poster {
    const char* path;
    int width;
    int height;
    QColor from;
    QColor to;
    const char* title;
    const char* subtitle;
};

// Every measure is a fraction of the poster's own size, so the same layout serves 700x350 banners,
// 640x360 thumbnails and the 600x400 message picture.
void drawPoster(const QString& mediaDir, const Poster& p, bool playMark) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, p.width, p.height);
    gradient.setColorAt(0, p.from);
    gradient.setColorAt(1, p.to);
    painter.fillRect(image.rect(), gradient);
    // Soap bubbles, the house motif.
    painter.setPen(QPen(QColor(255, 255, 255, 140), 3));
    painter.setBrush(QColor(255, 255, 255, 40));
    for (int i = 0; i < 6; ++i) {
        // The bubbles shrink as they move left, while their height cycles through three levels. On
        // a 700x350 banner the radius falls from 58 to 31 and the centres go from x 613 to 225, at
        // y 87, 157 and 227.
        const int r = p.height / (6 + i);
        painter.drawEllipse(
            QPoint(p.width - p.width / 8 - i * p.width / 9, p.height / 4 + (i % 3) * p.height / 5), r, r);
    }
    painter.setPen(Qt::white);
    QFont title("Roboto", p.height / 9, QFont::Bold);
    painter.setFont(title);
    // The title and subtitle bands must not overlap: at height 350 the title covers 87 pixels from
    // y 116, and the subtitle starts at 204. The texts are UTF-8 literals, so they are converted
    // explicitly.
    painter.drawText(QRect(p.width / 14, p.height / 3, p.width, p.height / 4),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(p.title));
    painter.setFont(QFont("Noto Sans Thai", p.height / 18));
    painter.drawText(QRect(p.width / 14, p.height * 7 / 12, p.width, p.height / 5),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(p.subtitle));
    if (playMark) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 200));
        QPainterPath triangle;
        const QPointF c(p.width / 2.0, p.height / 2.0);
        const double s = p.height / 7.0;
        // The left edge sits 0.6 s from the centre and the tip a full s, which keeps the
        // triangle's centre of gravity near the middle. At height 360, s is about 51 pixels.
        triangle.moveTo(c.x() - s * 0.6, c.y() - s);
        triangle.lineTo(c.x() + s, c.y());
        triangle.lineTo(c.x() - s * 0.6, c.y() + s);
        painter.drawPath(triangle);
    }
    // Painting has to end before the image is saved. save creates no folders, so the target folder
    // must already exist.
    painter.end();
    image.save(mediaDir + "/" + p.path, "PNG");
}

// Same contract as drawPoster: the folder must exist, and an existing file at that path is
// replaced.
void drawAvatar(const QString& mediaDir, const char* path, QColor colour, const char* initials) {
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::white);
    painter.setFont(QFont("Roboto", 90, QFont::Bold));
    painter.drawText(image.rect(), Qt::AlignCenter, initials);
    painter.end();
    image.save(mediaDir + "/" + path, "PNG");
}

// Truncation keeps the tail of a longer old file from surviving. The UTF-8 output matches the
// charset declared in the page head. If the file cannot be opened, nothing is written and the
// caller is not told.
void writeText(const QString& path, const QString& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
}

}  // namespace

void writeSeedPictures(const QString& mediaDir) {
    // mkpath creates missing parents and accepts folders that already exist, so seeding over an
    // existing media folder works.
    for (const char* folder : {"prd/banner", "prd/video", "prd/message", "prd/member"}) {
        QDir().mkpath(mediaDir + "/" + folder);
    }
    const QColor sky(0x26, 0xB5, 0xE8), night(0x10, 0x18, 0x20), gold(0xF4, 0xBA, 0x1C),
        green(0x1D, 0xC2, 0x46);
    const Poster banners[] = {
        {"prd/banner/banner1.png", 700, 350, sky, night, "Wash & dry from \u0E3F40",
         "ซัก อบ เริ่มต้นเพียง 40 บาท"},
        {"prd/banner/banner2.png", 700, 350, gold, QColor(0xBF, 0x13, 0x04), "Top up with PromptPay",
         "เติมเงินง่าย ๆ ผ่านพร้อมเพย์"},
        {"prd/banner/banner3.png", 700, 350, green, night, "Now open: Bang Na", "เปิดใหม่ สาขาบางนา"},
    };
    for (const Poster& p : banners) drawPoster(mediaDir, p, false);
    const Poster thumbs[] = {
        {"prd/video/thumb1.png", 640, 360, night, sky, "Start a machine", "เริ่มใช้งานเครื่อง"},
        {"prd/video/thumb2.png", 640, 360, night, gold, "PromptPay top-up", "เติมเงินพร้อมเพย์"},
        {"prd/video/thumb3.png", 640, 360, night, green, "Rainy season care", "ดูแลผ้าหน้าฝน"},
    };
    // Only the video thumbnails get the play mark.
    for (const Poster& p : thumbs) drawPoster(mediaDir, p, true);
    drawPoster(mediaDir,
               {"prd/message/bigload.png", 600, 400, sky, green, "14 kg for \u0E3F60", "เครื่องซักผ้าขนาดใหญ่"},
               false);
    drawAvatar(mediaDir, "prd/member/demo.png", QColor(0x26, 0xB5, 0xE8), "PS");
    drawAvatar(mediaDir, "prd/member/somchai.png", QColor(0x1D, 0xC2, 0x46), "SJ");
    drawAvatar(mediaDir, "prd/member/kanya.png", QColor(0xFB, 0x62, 0x44), "KW");
}

void writeRefundPages(const QString& mediaDir) {
    // Created here as well, so this function does not depend on writeSeedPictures having run.
    QDir().mkpath(mediaDir + "/prd/banner");
    // %1 is the page title, inserted without HTML escaping. arg returns a new string, so the same
    // head serves both languages.
    const QString head = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>%1</title>"
        "<style>body{font-family:sans-serif;font-size:15px;line-height:1.5;margin:12px;color:#333}"
        "h1{font-size:19px}</style></head><body>");
    // The body is appended after arg has run, so a percent sign in it is never taken for a
    // placeholder. The Thai page below states the same terms, including 24 hours and 7 to 14
    // working days; change both together.
    writeText(mediaDir + "/prd/banner/refund_en.html",
              head.arg("Refund policy") +
                  "<h1>Refund policy</h1>"
                  "<p>Money you top up goes into your Frothly wallet and is used to pay for washers and "
                  "dryers at every Frothly branch. Wallet credit cannot be exchanged for cash.</p>"
                  "<p>If a machine does not start after you have paid, the amount is returned to your "
                  "wallet automatically within 24 hours. If it is not, please call our support line and "
                  "give us the transaction number shown in the app.</p>"
                  "<p>A top-up that was charged twice is refunded to the card or account it came from "
                  "within 7 to 14 working days.</p>"
                  "<p>Bonus and points have no cash value and expire when the account is closed.</p>"
                  "</body></html>");
    writeText(mediaDir + "/prd/banner/refund_th.html",
              head.arg("นโยบายการคืนเงิน") +
                  "<h1>นโยบายการคืนเงิน</h1>"
                  "<p>เงินที่เติมจะเข้าสู่กระเป๋าเงิน Frothly ของคุณ และใช้ชำระค่าเครื่องซักผ้าและเครื่องอบผ้าได้ทุกสาขา "
                  "เครดิตในกระเป๋าเงินไม่สามารถแลกคืนเป็นเงินสดได้</p>"
                  "<p>หากชำระเงินแล้วเครื่องไม่ทำงาน ระบบจะคืนยอดเงินเข้ากระเป๋าเงินของคุณโดยอัตโนมัติภายใน 24 ชั่วโมง "
                  "หากยังไม่ได้รับคืน กรุณาติดต่อฝ่ายบริการลูกค้าพร้อมแจ้งหมายเลขรายการที่แสดงในแอป</p>"
                  "<p>กรณีถูกตัดเงินซ้ำ เราจะคืนเงินไปยังบัตรหรือบัญชีที่ใช้ชำระภายใน 7 ถึง 14 วันทำการ</p>"
                  "<p>โบนัสและคะแนนสะสมไม่มีมูลค่าเป็นเงินสด และจะหมดอายุเมื่อปิดบัญชี</p>"
                  "</body></html>");
}

}  // namespace sim::backend
