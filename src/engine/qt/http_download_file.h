// Private to the engine's Qt side: a download's bytes in a temporary file beside the destination,
// moved over it only when complete, so a failed download never leaves a file behind.
#pragma once
#include <QByteArray>
#include <QTemporaryFile>
#include <string>

#include "engine/http.h"

namespace engine {

class DownloadFile {
public:
    explicit DownloadFile(std::string destination);

    // Adds bytes; the temporary file is made on first use. A failure is kept for commit().
    void append(const QByteArray& bytes);
    // Moves the bytes into place; false when they cannot be written, or are not a picture and
    // one was required. When false the temporary file is gone and error() says why.
    bool commit(bool requirePicture);
    // Removes what was written (the answer failed).
    void discard();
    const std::string& error() const { return m_error; }

private:
    bool open();
    void checkPicture();
    void moveIntoPlace();

    std::string m_destination;
    QTemporaryFile m_temp;
    std::string m_error;
};

// The result of a download whose answer was `response` and whose bytes are in `file` (the body of
// `response` holds whatever was not appended yet): saved only for a 2xx answer.
DownloadResult finishDownload(DownloadFile& file, const HttpResponse& response, bool requirePicture);

}  // namespace engine
