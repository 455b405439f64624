// Pictures of the seeded media folder, drawn here so that the world ships no files,
// each when it is first asked for.
#include "sim/backend/seed_media.h"
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include "sim/util/png.h"

namespace sim::backend {
namespace {

// Draws the seeded pictures with QPainter and stores them under the media folder as they are asked
// for. A path enters at writeSeedMedia and goes to drawSeedFile, which tries the poster table, the
// avatar table, the refund pages and the sample videos in turn. The bytes of the first match go to
// writeFile; a path that matches nothing writes nothing. The tables are constant, so the same path
// leads to the same drawing.
constexpr QRgb kSky = 0xFF26B5E8, kNight = 0xFF101820, kGold = 0xFFF4BA1C, kGreen = 0xFF1DC246,
               kRed = 0xFFBF1304, kCoral = 0xFFFB6244;

struct Poster {
    const char* path;
    int width;
    int height;
    QRgb from;
    QRgb to;
    const char* title;
    const char* subtitle;
    bool playMark;  // the video cards' thumbnails
};

constexpr Poster kPosters[] = {
    {"prd/banner/banner1.png", 700, 350, kSky, kNight, "Wash & dry from \u0E3F40", "ซัก อบ เริ่มต้นเพียง 40 บาท",
     false},
    {"prd/banner/banner2.png", 700, 350, kGold, kRed, "Top up with PromptPay", "เติมเงินง่าย ๆ ผ่านพร้อมเพย์",
     false},
    {"prd/banner/banner3.png", 700, 350, kGreen, kNight, "Now open: Bang Na", "เปิดใหม่ สาขาบางนา", false},
    {"prd/video/thumb1.png", 640, 360, kNight, kSky, "Start a machine", "เริ่มใช้งานเครื่อง", true},
    {"prd/video/thumb2.png", 640, 360, kNight, kGold, "PromptPay top-up", "เติมเงินพร้อมเพย์", true},
    {"prd/video/thumb3.png", 640, 360, kNight, kGreen, "Rainy season care", "ดูแลผ้าหน้าฝน", true},
    {"prd/message/bigload.png", 600, 400, kSky, kGreen, "14 kg for \u0E3F60", "เครื่องซักผ้าขนาดใหญ่", false},
};

QImage drawPoster(const Poster& p) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, p.width, p.height);
    gradient.setColorAt(0, QColor(p.from));
    gradient.setColorAt(1, QColor(p.to));
    // The gradient covers every pixel, which matters because a new QImage starts with undefined
    // contents.
    painter.fillRect(image.rect(), gradient);
    // Soap bubbles, the house motif.
    painter.setPen(QPen(QColor(255, 255, 255, 140), 3));
    painter.setBrush(QColor(255, 255, 255, 40));
    for (int i = 0; i < 6; ++i) {
        // Integer steps shrink the bubbles as they move left: on a 700x350 banner the radius falls
        // from 350/6 = 58 to 350/11 = 31 while the centre goes from x 613 to 225, with y cycling
        // through 87, 157 and 227.
        const int r = p.height / (6 + i);
        painter.drawEllipse(
            QPoint(p.width - p.width / 8 - i * p.width / 9, p.height / 4 + (i % 3) * p.height / 5), r, r);
    }
    painter.setPen(Qt::white);
    QFont title("Roboto", p.height / 9, QFont::Bold);
    painter.setFont(title);
    painter.drawText(QRect(p.width / 14, p.height / 3, p.width, p.height / 4),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(p.title));
    painter.setFont(QFont("Noto Sans Thai", p.height / 18));
    // The subtitle's band starts just under the title's: at height 350 the title takes rows 116 to
    // 202 and the subtitle starts at 204.
    painter.drawText(QRect(p.width / 14, p.height * 7 / 12, p.width, p.height / 5),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(p.subtitle));
    if (p.playMark) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 200));
        QPainterPath triangle;
        // At 640x360 the centre is (320, 180) and s about 51, so the left edge lies near x 289 and
        // the tip near 371.
        const QPointF c(p.width / 2.0, p.height / 2.0);
        const double s = p.height / 7.0;
        triangle.moveTo(c.x() - s * 0.6, c.y() - s);
        triangle.lineTo(c.x() + s, c.y());
        triangle.lineTo(c.x() - s * 0.6, c.y() + s);
        painter.drawPath(triangle);
    }
    // Painting must end before the image is handed out, since the painter still refers to it until
    // then.
    painter.end();
    return image;
}

struct Avatar {
    const char* path;
    QRgb colour;
    const char* initials;
};

constexpr Avatar kAvatars[] = {
    {"prd/member/demo.png", kSky, "PS"},
    {"prd/member/somchai.png", kGreen, "SJ"},
    {"prd/member/kanya.png", kCoral, "KW"},
};

QImage drawAvatar(const Avatar& a) {
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(QColor(a.colour));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::white);
    painter.setFont(QFont("Roboto", 90, QFont::Bold));
    painter.drawText(image.rect(), Qt::AlignCenter, a.initials);
    painter.end();
    return image;
}

// Written whole or not at all: a half-written file would be served as it is ever after.
bool writeFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile does not create folders. A failure here shows up as a failed open below.
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it at `path` only in commit(); leaving early,
    // as after a short write, drops the temporary file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// The bytes of the seed file at `path`; nothing when no seed file has that path.
std::optional<QByteArray> drawSeedFile(const QString& path) {
    // Paths must match exactly, and nothing is drawn before a match is found.
    for (const Poster& p : kPosters)
        if (path == QLatin1String(p.path)) return pngBytes(drawPoster(p));
    for (const Avatar& a : kAvatars)
        if (path == QLatin1String(a.path)) return pngBytes(drawAvatar(a));
    if (auto page = refundPage(path)) return page;
    return sampleVideo(path);
}

}  // namespace

bool writeSeedMedia(const QString& mediaDir, const QString& path) {
    const auto bytes = drawSeedFile(path);
    // Only paths known to drawSeedFile get as far as being joined to mediaDir; an unknown one
    // creates no folder either.
    return bytes && writeFile(mediaDir + "/" + path, *bytes);
}

}  // namespace sim::backend
