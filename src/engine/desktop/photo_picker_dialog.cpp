// The desktop picker: the camera module's live view when a camera exists, a file dialog
// otherwise.
#include "engine/desktop/photo_picker_dialog.h"

#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QPainter>

#include "engine/desktop/camera.h"
#include "engine/qt/module_loader.h"

namespace engine {

namespace {
constexpr int kJpegQuality = 90;

// The camera module's export, loaded with the first camera picker; null without the module.
OpenCameraFn cameraModule() {
    static OpenCameraFn open = [] {
        QString failure;
        auto found = reinterpret_cast<OpenCameraFn>(
            resolveModuleSymbol(QStringLiteral(FROTHLY_CAMERA_MODULE), kOpenCameraSymbol, failure));
        if (!found)
            qWarning("The camera picker offers files: the camera module %s; build the frothly_camera target",
                     qPrintable(failure));
        return found;
    }();
    return open;
}
}  // namespace

PhotoPickerDialog::PhotoPickerDialog(const PhotoRequest& request, QWidget& parent, std::function<void()> done)
    : QObject(&parent), m_path(request.path), m_done(std::move(done)) {
    if (request.source != PhotoSource::Camera || !openCamera(parent)) openFileDialog(parent);
}

PhotoPickerDialog::~PhotoPickerDialog() {
    m_done = nullptr;
    delete m_window.data();
}

bool PhotoPickerDialog::openCamera(QWidget& parent) {
    OpenCameraFn open = cameraModule();
    QDialog* window = open ? open(parent,
                                  [this](const QImage& picture) {
                                      store(picture);
                                      finish();
                                  })
                           : nullptr;
    if (!window) return false;
    m_window = window;
    connect(window, &QDialog::rejected, this, [this] { finish(); });  // Cancel or the frame's close
    return true;
}

void PhotoPickerDialog::openFileDialog(QWidget& parent) {
    auto* window =
        new QFileDialog(&parent, "Choose a photo", {}, "Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.webp)");
    m_window = window;
    window->setFileMode(QFileDialog::ExistingFile);
    // The same dialog everywhere: the driver of a desktop test can reach it.
    window->setOption(QFileDialog::DontUseNativeDialog);
    connect(window, &QFileDialog::fileSelected, this, [this](const QString& file) {
        store(QImage(file));
        finish();
    });
    connect(window, &QDialog::rejected, this, [this] { finish(); });
    window->setModal(true);
    window->show();
}

void PhotoPickerDialog::store(const QImage& picture) {
    if (picture.isNull()) return;
    // A JPEG has no transparency: a transparent picture is laid on white.
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, picture);
    opaque.save(QString::fromStdString(m_path), "JPEG", kJpegQuality);
}

void PhotoPickerDialog::finish() {
    if (auto done = std::exchange(m_done, nullptr)) done();
}

}  // namespace engine
