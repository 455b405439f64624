// A QImageReader told the picture's format from its first bytes. Left to guess, Qt loads every
// image plugin it has (and their libraries) to ask each whether it knows the file, which costs
// start-up time and memory for formats the app never shows.
#pragma once
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QString>

namespace engine {

// The Qt format name of the picture `device` starts with ("png", "jpeg", "gif", "webp", "bmp"),
// or empty when the bytes are none of these; reads nothing away from the device's position.
QByteArray pictureFormatOf(QIODevice& device);

// Reads the picture in `device`, in the format its bytes name; unnamed formats are left to Qt.
class PictureReader {
public:
    explicit PictureReader(QIODevice* device);
    explicit PictureReader(const QString& path);

    QImageReader& operator*() { return m_reader; }
    QImageReader* operator->() { return &m_reader; }

private:
    void nameFormat();

    QImageReader m_reader;
};

// The size of the picture `reader` reads as it shows, turned as its header says; empty when its
// bytes are no picture it can read.
QSize shownSizeOf(PictureReader& reader);

// The picture in the file at `path`, turned as its header says, premultiplied; at `scaled` pixels
// (of the file, before the turn) when given, else whole. Null when it does not decode.
QImage decodePicture(const QString& path, QSize scaled = {});

}  // namespace engine
