// The seed's media files (pictures, sample videos, refund pages) are drawn when they are first
// asked for and kept in the data folder, so that starting a world draws none of them.
#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace sim::backend {

// Writes the seed's file at `path` (relative to the media folder) into mediaDir; false when no
// seed file has that path or it cannot be written.
bool writeSeedMedia(const QString& mediaDir, const QString& path);

// The refund policy page at `path`; nothing when no page has it.
std::optional<QByteArray> refundPage(const QString& path);
// The sample video at `path` as a Motion-JPEG AVI file; nothing when no sample video has it.
std::optional<QByteArray> sampleVideo(const QString& path);

}  // namespace sim::backend
