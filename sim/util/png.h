// Pictures to PNG bytes, for the pictures the world serves.
#pragma once
#include <QByteArray>
#include <QImage>

namespace sim {

QByteArray pngBytes(const QImage& image);

}  // namespace sim
