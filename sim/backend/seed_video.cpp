// The sample videos of the media folder: a few seconds of drawn frames each, written as
// Motion-JPEG AVI files at seed time so that the world ships no video files.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

#include "sim/backend/seed.h"
#include "sim/util/mjpeg_avi.h"

namespace sim::backend {
namespace {

constexpr int kWidth = 320, kHeight = 180, kFps = 12, kSeconds = 3;

struct SampleVideo {
    const char* path;
    QColor from, to;
    const char* title;
};

// Frame `i` of `n`: the gradient, bubbles rising, the title and a bar that fills as it plays.
QByteArray frame(const SampleVideo& v, int i, int n) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, kWidth, kHeight);
    gradient.setColorAt(0, v.from);
    gradient.setColorAt(1, v.to);
    p.fillRect(image.rect(), gradient);
    const double t = static_cast<double>(i) / n;
    p.setPen(QPen(QColor(255, 255, 255, 150), 2));
    p.setBrush(QColor(255, 255, 255, 40));
    for (int b = 0; b < 7; ++b) {
        const double rise = std::fmod(t + b / 7.0, 1.0);
        const double r = 8 + 3 * (b % 4);
        p.drawEllipse(QPointF(25 + b * 45, kHeight + r - rise * (kHeight + 2 * r)), r, r);
    }
    p.setPen(Qt::white);
    p.setFont(QFont("Roboto", 18, QFont::Bold));
    p.drawText(QRect(0, 0, kWidth, kHeight - 30), Qt::AlignCenter, QString::fromUtf8(v.title));
    p.fillRect(QRectF(20, kHeight - 24, (kWidth - 40) * (i + 1.0) / n, 6), QColor(255, 255, 255, 220));
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return jpeg;
}

}  // namespace

void writeSeedVideos(const QString& mediaDir) {
    const QColor night(0x10, 0x18, 0x20);
    const SampleVideo videos[] = {
        {kSeedVideoStart, night, QColor(0x26, 0xB5, 0xE8), "Scan, pay, wash"},
        {kSeedVideoTopup, night, QColor(0xF4, 0xBA, 0x1C), "PromptPay top-up"},
    };
    const int n = kFps * kSeconds;
    for (const SampleVideo& v : videos) {
        QList<QByteArray> frames;
        for (int i = 0; i < n; ++i) frames.push_back(frame(v, i, n));
        QFile file(mediaDir + "/" + v.path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(mjpegAvi(frames, kWidth, kHeight, kFps));
    }
}

}  // namespace sim::backend
