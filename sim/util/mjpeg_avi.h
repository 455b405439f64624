// Motion-JPEG in an AVI file: the simplest video format that common players decode, so the world
// can make its sample videos from drawn frames without an encoder library.
#pragma once
#include <QByteArray>
#include <QList>

namespace sim {

// An AVI file of one MJPG video stream: `frames` are JPEG files, all `width` x `height`, shown
// `fps` a second, each a key frame, with the index players use to seek.
QByteArray mjpegAvi(const QList<QByteArray>& frames, int width, int height, int fps);

}  // namespace sim
