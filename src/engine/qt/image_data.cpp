// Decoding a picture file at about the size it is painted, so that a picture shown at a tenth of
// its file's size takes about a hundredth of the memory.
#include "engine/image_data.h"

#include <algorithm>
#include <cmath>

#include "engine/qt/image_pixels.h"
#include "engine/qt/picture_read_ahead.h"
#include "engine/qt/picture_reader.h"

namespace engine {

namespace {
// No decode has a side below this many pixels (unless the file's is): making it smaller saves
// next to nothing.
constexpr int kSmallestSide = 16;
// A picture painted past its decode is decoded this much larger than asked (about half as many
// pixels more), so one that grows frame by frame is decoded again every few frames, not each one.
constexpr double kGrowthMargin = 1.25;
// Sizes that come out of a transform a hair above a whole pixel count as that pixel.
constexpr double kRoundingSlack = 0.01;

int wholePixels(double pixels) { return std::max(1, int(std::ceil(pixels - kRoundingSlack))); }

bool everyPixelOpaque(const QImage& image) {
    if (image.isNull()) return false;
    if (!image.hasAlphaChannel()) return true;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) != 255) return false;
    }
    return true;
}
// How far from the centre of a picture of `natural` pixels, decoded as `image`, a pixel that
// is not transparent reaches (its farthest corner), in natural pixels. Two pixels of the decode
// are added: a decode made smaller spreads a pixel over about one of its own, and smoothing reads
// one more.
double reachFromCentre(const QImage& image, const QSize& natural) {
    const double sx = double(image.width()) / natural.width(), sy = double(image.height()) / natural.height();
    const double cx = image.width() / 2.0, cy = image.height() / 2.0;
    double farthest = -1;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const double dy = std::max(std::abs(y - cy), std::abs(y + 1 - cy)) / sy;
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0) continue;
            const double dx = std::max(std::abs(x - cx), std::abs(x + 1 - cx)) / sx;
            farthest = std::max(farthest, dx * dx + dy * dy);
        }
    }
    if (farthest < 0) return 0;
    return std::sqrt(farthest) + 2 / std::min(sx, sy);
}
}  // namespace

ImageData::ImageData(std::string path, int pixelWidth, int pixelHeight, double variantScale)
    : m_path(std::move(path)),
      m_pixelWidth(pixelWidth),
      m_pixelHeight(pixelHeight),
      m_variantScale(variantScale) {}
// A picture that goes, or stops being shown, before it was painted lets its read-ahead go.
ImageData::~ImageData() { takePictureReadAhead(m_path, {}); }

void ImageData::setFrameSize(double width, double height) {
    m_frameWidth = width;
    m_frameHeight = height;
}

ImageData::Size ImageData::decodeSize(double scale) const {
    const int side = std::min(m_pixelWidth, m_pixelHeight);
    if (side <= 0) return {m_pixelWidth, m_pixelHeight};
    scale = std::min(1.0, std::max(scale, double(kSmallestSide) / side));
    double sx = scale, sy = scale;
    if (m_frameWidth > 0 && m_frameHeight > 0) {
        sx = wholePixels(m_frameWidth * scale) / m_frameWidth;
        sy = wholePixels(m_frameHeight * scale) / m_frameHeight;
    }
    return {std::min(m_pixelWidth, wholePixels(m_pixelWidth * sx)),
            std::min(m_pixelHeight, wholePixels(m_pixelHeight * sy))};
}

const ImageData::Pixels& ImageData::pixels(double scale) const {
    const Size wanted = decodeSize(scale);
    if (m_pixels && m_decodedSize.width >= wanted.width && m_decodedSize.height >= wanted.height)
        return *m_pixels;
    const Size size = m_pixels ? decodeSize(scale * kGrowthMargin) : wanted;
    const bool whole = size.width >= m_pixelWidth && size.height >= m_pixelHeight;
    // A decode read ahead is of the whole file: a smaller one lets it go.
    QImage image = takePictureReadAhead(m_path, QSize(m_pixelWidth, m_pixelHeight));
    if (!whole || image.isNull())
        image = decodePicture(QString::fromStdString(m_path), whole ? QSize() : QSize(size.width, size.height));
    auto decoded = std::make_unique<Pixels>();
    decoded->image = std::move(image);
    m_pixels = std::move(decoded);
    m_decodedSize = size;
    return *m_pixels;
}

void ImageData::releasePixels() {
    takePictureReadAhead(m_path, {});
    m_pixels.reset();
    m_decodedSize = {0, 0};
}

bool ImageData::opaque() const {
    // The decode made for painting tells (making a picture smaller averages a pixel that lets
    // light through with its neighbours), so that asking spares decoding the whole file. Asked
    // before any paint, the whole file tells and is not kept: it may never be painted, or
    // painted smaller.
    if (m_opaque) return *m_opaque;
    if (m_pixels) m_opaque = everyPixelOpaque(m_pixels->image);
    else m_opaque = everyPixelOpaque(PictureReader(QString::fromStdString(m_path))->read());
    return *m_opaque;
}

std::optional<double> ImageData::clearRadius() const {
    if (!m_clearRadius && m_pixels && !m_pixels->image.isNull())
        m_clearRadius = reachFromCentre(m_pixels->image, QSize(m_pixelWidth, m_pixelHeight));
    return m_clearRadius;
}

}  // namespace engine
