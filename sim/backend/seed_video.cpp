// The sample videos of the media folder: a few seconds of drawn frames each, written as
// Motion-JPEG AVI files when first asked for, so that the world ships no video files.
#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

#include "sim/backend/seed.h"
#include "sim/backend/seed_media.h"
#include "sim/util/mjpeg_avi.h"

namespace sim::backend {
namespace {

constexpr int kWidth = 320, kHeight = 180, kFps = 12, kSeconds = 3;

struct SampleVideo {
    const char* path;
    QRgb from, to;
    const char* title;
};

constexpr SampleVideo kVideos[] = {
    {kSeedVideoStart, 0xFF101820, 0xFF26B5E8, "Scan, pay, wash"},
    {kSeedVideoTopup, 0xFF101820, 0xFFF4BA1C, "PromptPay top-up"},
};

// Frame `i` of `n`: the gradient, bubbles rising, the title and a bar that fills as it plays.
QByteArray frame(const SampleVideo& v, int i, int n) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, kWidth, kHeight);
    gradient.setColorAt(0, QColor(v.from));
    gradient.setColorAt(1, QColor(v.to));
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

std::optional<QByteArray> sampleVideo(const QString& path) {
    for (const SampleVideo& v : kVideos) {
        if (path != QLatin1String(v.path)) continue;
        const int n = kFps * kSeconds;
        QList<QByteArray> frames;
        for (int i = 0; i < n; ++i) frames.push_back(frame(v, i, n));
        return mjpegAvi(frames, kWidth, kHeight, kFps);
    }
    return std::nullopt;
}

}  // namespace sim::backend
