// QImage writes PNG into a buffer.
#include "sim/util/png.h"
#include <QBuffer>

namespace sim {

QByteArray pngBytes(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace sim
