/*
 * Names a picture's format from its leading bytes before QImageReader is asked about it, then
 * measures or decodes it through that reader. Both constructors run the same naming step.
 */
#include "engine/qt/picture_reader.h"

#include <cstring>

namespace engine {

QByteArray pictureFormatOf(QIODevice& device) {
    const QByteArray head = device.peek(12);
    auto startsWith = [&](const char* magic, size_t size, int at = 0) {
        // The length is tested first, so memcmp stays within a short head: "WEBP" at 8 needs all
        // 12 peeked bytes.
        return head.size() >= at + int(size) && std::memcmp(head.constData() + at, magic, size) == 0;
    };
    if (startsWith("\x89PNG\r\n\x1a\n", 8)) return "png";
    if (startsWith("\xff\xd8\xff", 3)) return "jpeg";
    if (startsWith("GIF87a", 6) || startsWith("GIF89a", 6)) return "gif";
    if (startsWith("RIFF", 4) && startsWith("WEBP", 4, 8)) return "webp";
    if (startsWith("BM", 2)) return "bmp";
    return {};
}

PictureReader::PictureReader(QIODevice* device) : m_reader(device) { nameFormat(); }

PictureReader::PictureReader(const QString& path) : m_reader(path) { nameFormat(); }

void PictureReader::nameFormat() {
    QIODevice* device = m_reader.device();
    // Peeking needs an open device; if opening fails, the reader keeps Qt's own detection.
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly))) return;
    const QByteArray format = pictureFormatOf(*device);
    if (format.isEmpty()) return;
    m_reader.setFormat(format);
    m_reader.setAutoDetectImageFormat(false);  // else Qt still asks every plugin about the name
}

QSize shownSizeOf(PictureReader& reader) {
    QSize size = reader->canRead() ? reader->size() : QSize();
    // This bit is also set in the 270-degree and mirrored quarter turns, so a stored 400x300 gives
    // 300x400 for each.
    if (reader->transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
    return size;
}

QImage decodePicture(const QString& path, QSize scaled) {
    PictureReader picture(path);
    QImageReader& reader = *picture;
    reader.setAutoTransform(true);
    if (scaled.isValid()) {
        if (reader.transformation() & QImageIOHandler::TransformationRotate90) scaled.transpose();
        reader.setScaledSize(scaled);
    }
    // A failed read gives a null image, which the conversion leaves null.
    QImage image = reader.read();
    // Converted where it lies: a converted copy would hold the picture twice for a moment.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

}  // namespace engine
