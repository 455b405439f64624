// Downloads written beside their destination and renamed into place.
#include "engine/qt/http_download_file.h"

#include <QFile>
#include <QImage>
#include <filesystem>
#include <system_error>

#include "engine/qt/picture_reader.h"

namespace engine {

namespace {
// Going through char8_t marks the bytes as UTF-8, whatever narrow encoding the platform assumes
// for paths.
std::filesystem::path pathOf(const QString& name) {
    QByteArray utf8 = name.toUtf8();
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
}  // namespace

// The template reads m_destination, which must therefore stay declared before m_temp. Sharing the
// destination's folder keeps the later rename within one file system.
DownloadFile::DownloadFile(std::string destination)
    : m_destination(std::move(destination)),
      m_temp(QString::fromStdString(m_destination) + QStringLiteral(".XXXXXX.part")) {}

bool DownloadFile::open() {
    if (m_temp.isOpen()) return true;
    if (m_temp.open()) return true;
    m_error = "cannot write beside " + m_destination + ": " + m_temp.errorString().toStdString();
    return false;
}

// The first error sticks: once it is set, later bytes are dropped and commit() fails. A short
// write counts as an error too.
void DownloadFile::append(const QByteArray& bytes) {
    if (!m_error.empty() || !open()) return;
    if (m_temp.write(bytes) != bytes.size())
        m_error = "cannot write " + m_destination + ": " + m_temp.errorString().toStdString();
}

// Rewinds first, as the writes left the position at the end, then decodes the whole picture, so a
// good header alone does not pass.
void DownloadFile::checkPicture() {
    m_temp.seek(0);
    PictureReader reader(&m_temp);
    if (reader->read().isNull())
        m_error = "the answer is not a picture (" + reader->errorString().toStdString() + ")";
}

void DownloadFile::moveIntoPlace() {
    QString temporaryName = m_temp.fileName();  // gives a file that had none its name
    m_temp.close();
    // Replaces an existing destination in one step, so a reader sees the old file or the new one.
    std::error_code failed;
    std::filesystem::rename(pathOf(temporaryName), pathOf(QString::fromStdString(m_destination)), failed);
    // The file is closed by now, so discard() will skip it; a failed rename has to remove it here.
    if (failed) {
        m_error = "cannot move the download to " + m_destination + ": " + failed.message();
        QFile::remove(temporaryName);
    }
}

void DownloadFile::discard() {
    if (m_temp.isOpen()) m_temp.remove();
}

// Each step runs only while m_error is empty. Opening here lets an empty body still produce an
// empty file, unless a picture is required. Flushing before the move brings out write errors, such
// as a full disk, while the old destination is still untouched.
bool DownloadFile::commit(bool requirePicture) {
    if (m_error.empty() && open() && !m_temp.flush())
        m_error = "cannot write " + m_destination + ": " + m_temp.errorString().toStdString();
    if (m_error.empty() && requirePicture) checkPicture();
    if (m_error.empty()) moveIntoPlace();
    if (!m_error.empty()) {
        discard();
        return false;
    }
    m_temp.setAutoRemove(false);  // its name is the destination's now
    return true;
}

DownloadResult finishDownload(DownloadFile& file, const HttpResponse& response, bool requirePicture) {
    DownloadResult result{response.outcome, response.status, false, response.error};
    if (response.outcome == HttpOutcome::Answered && isSuccessStatus(response.status)) {
        file.append(QByteArray::fromStdString(response.body));
        result.saved = file.commit(requirePicture);
        // Replaces the response's error with the file's, which is empty after a successful commit.
        result.error = file.error();
    } else {
        file.discard();
        // A 404 without an error text of its own gives "HTTP status 404".
        if (result.error.empty()) result.error = "HTTP status " + std::to_string(response.status);
    }
    return result;
}

}  // namespace engine
