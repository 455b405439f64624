// qrencode gives the module matrix (bit 0 set = dark); we paint it.
#include "sim/backend/qr_png.h"
#include <qrencode.h>
#include <QImage>
#include <QPainter>
#include <stdexcept>
#include "sim/util/png.h"

namespace sim::backend {

// The picture is square, and its side counts the quiet zone twice: a code 21 modules wide at 8
// pixels each gives (21 + 8) * 8 = 232 pixels.
QByteArray qrPng(const std::string& text, int pixelsPerModule) {
    constexpr int kQuietModules = 4;
    // Version 0 lets the library pick the smallest size that fits the text. A null result means it
    // could not encode it.
    QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
    if (!code) throw std::runtime_error("QR encoding failed");
    const int size = (code->width + 2 * kQuietModules) * pixelsPerModule;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (code->data[y * code->width + x] & 1) {
                painter.fillRect((x + kQuietModules) * pixelsPerModule, (y + kQuietModules) * pixelsPerModule,
                                 pixelsPerModule, pixelsPerModule, Qt::black);
            }
        }
    }
    // Painting must end before the image is read for the PNG.
    painter.end();
    QRcode_free(code);
    return pngBytes(image);
}

}  // namespace sim::backend
