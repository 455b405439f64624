// One picture decoded on another thread: the decode reads only its file and hands its pixels over
// through a future, so it shares nothing with the event thread while it runs.
#include "engine/qt/picture_read_ahead.h"

#include <QThreadPool>
#include <future>
#include <mutex>

#include "engine/picture_read_ahead.h"
#include "engine/qt/picture_reader.h"

namespace engine {

namespace {

struct ReadAhead {
    std::mutex lock;
    std::string path;
    std::future<QImage> image;  // valid until taken or dropped
};

ReadAhead& readAhead() {
    static ReadAhead instance;
    return instance;
}

}  // namespace

PictureReadAhead::PictureReadAhead(const std::string& path, int shownWidth, int shownHeight) {
    ReadAhead& ahead = readAhead();
    std::lock_guard guard(ahead.lock);
    if (ahead.image.valid() || path.empty()) return;
    ahead.path = path;
    // On a thread of Qt's own pool, where Qt converts the pixels on that thread alone rather
    // than handing the rows to more threads of the pool.
    auto decoded = std::make_shared<std::promise<QImage>>();
    ahead.image = decoded->get_future();
    QThreadPool::globalInstance()->start([decoded, file = QString::fromStdString(path), shownWidth, shownHeight] {
        PictureReader reader(file);
        const QSize natural = shownSizeOf(reader);
        const bool whole =
            !natural.isEmpty() && (shownWidth >= natural.width() || shownHeight >= natural.height());
        decoded->set_value(whole ? decodePicture(file) : QImage());
    });
}

PictureReadAhead::~PictureReadAhead() {
    ReadAhead& ahead = readAhead();
    std::lock_guard guard(ahead.lock);
    if (ahead.image.valid()) ahead.image.get();
}

QImage takePictureReadAhead(const std::string& path, QSize natural) {
    ReadAhead& ahead = readAhead();
    std::lock_guard guard(ahead.lock);
    if (!ahead.image.valid() || ahead.path != path) return {};
    QImage image = ahead.image.get();  // the future is spent: a later paint decodes on its own
    return image.size() == natural ? image : QImage();
}

}  // namespace engine
