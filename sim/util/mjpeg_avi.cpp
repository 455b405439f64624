// AVI (RIFF) writing: the header list, the frame chunks and the index.
#include "sim/util/mjpeg_avi.h"

#include <QtEndian>

namespace sim {
namespace {

void u32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void u16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
// A chunk: its four-letter id, the size of its data, the data, padded to an even length.
QByteArray chunk(const char* id, const QByteArray& data) {
    QByteArray out(id, 4);
    u32(out, static_cast<quint32>(data.size()));
    out += data;
    if (data.size() % 2) out.append('\0');
    return out;
}
QByteArray list(const char* type, const QByteArray& body) {
    return chunk("LIST", QByteArray(type, 4) + body);
}

constexpr quint32 kHasIndex = 0x10, kKeyFrame = 0x10;

}  // namespace

QByteArray mjpegAvi(const QList<QByteArray>& frames, int width, int height, int fps) {
    fps = qMax(1, fps);
    quint32 largest = 0;
    for (const QByteArray& f : frames) largest = qMax(largest, static_cast<quint32>(f.size()));
    const auto count = static_cast<quint32>(frames.size());

    QByteArray avih;
    u32(avih, 1000000 / fps);  // microseconds per frame
    u32(avih, largest * fps);  // max bytes per second
    u32(avih, 0);              // padding granularity
    u32(avih, kHasIndex);
    u32(avih, count);
    u32(avih, 0);        // initial frames
    u32(avih, 1);        // streams
    u32(avih, largest);  // suggested buffer size
    u32(avih, width);
    u32(avih, height);
    for (int i = 0; i < 4; ++i) u32(avih, 0);

    QByteArray strh("vidsMJPG", 8);
    u32(strh, 0);      // flags
    u16(strh, 0);      // priority
    u16(strh, 0);      // language
    u32(strh, 0);      // initial frames
    u32(strh, 1);      // scale
    u32(strh, fps);    // rate: rate / scale frames a second
    u32(strh, 0);      // start
    u32(strh, count);  // length in frames
    u32(strh, largest);
    u32(strh, 0xFFFFFFFFu);  // quality: default
    u32(strh, 0);            // sample size: varies
    u16(strh, 0);
    u16(strh, 0);
    u16(strh, static_cast<quint16>(width));
    u16(strh, static_cast<quint16>(height));

    QByteArray strf;  // the frames' bitmap header
    u32(strf, 40);
    u32(strf, width);
    u32(strf, height);
    u16(strf, 1);   // planes
    u16(strf, 24);  // bits per pixel once decoded
    strf.append("MJPG", 4);
    u32(strf, static_cast<quint32>(width * height * 3));
    for (int i = 0; i < 4; ++i) u32(strf, 0);

    const QByteArray hdrl =
        list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

    QByteArray movi, index;
    for (const QByteArray& f : frames) {
        index.append("00dc", 4);
        u32(index, kKeyFrame);
        u32(index, static_cast<quint32>(4 + movi.size()));  // from the list's "movi" type
        u32(index, static_cast<quint32>(f.size()));
        movi += chunk("00dc", f);
    }
    const QByteArray body = QByteArray("AVI ", 4) + hdrl + list("movi", movi) + chunk("idx1", index);
    return chunk("RIFF", body);
}

}  // namespace sim
