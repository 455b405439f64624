// The desktop picker: a live camera view when a camera exists, a file dialog otherwise.
#include "engine/desktop/photo_picker_dialog.h"

#include <QCamera>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace engine {

namespace {
constexpr int kJpegQuality = 90;
}

PhotoPickerDialog::PhotoPickerDialog(const PhotoRequest& request, QWidget& parent, std::function<void()> done)
    : QObject(&parent), m_path(request.path), m_done(std::move(done)) {
    if (request.source == PhotoSource::Camera && !QMediaDevices::videoInputs().isEmpty()) openCamera(parent);
    else openFileDialog(parent);
}

PhotoPickerDialog::~PhotoPickerDialog() {
    m_done = nullptr;
    delete m_window.data();
}

void PhotoPickerDialog::openCamera(QWidget& parent) {
    auto* window = new QDialog(&parent);
    m_window = window;
    window->setWindowTitle("Take a photo");
    auto* layout = new QVBoxLayout(window);
    auto* preview = new QVideoWidget;
    preview->setMinimumSize(320, 240);
    layout->addWidget(preview);
    auto* status = new QLabel;
    layout->addWidget(status);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("Take");
    layout->addWidget(buttons);

    // Camera, session and capture live with the window.
    auto* camera = new QCamera(QMediaDevices::defaultVideoInput(), window);
    auto* session = new QMediaCaptureSession(window);
    auto* capture = new QImageCapture(window);
    session->setCamera(camera);
    session->setImageCapture(capture);
    session->setVideoOutput(preview);

    connect(buttons, &QDialogButtonBox::accepted, window, [capture, status] {
        if (!capture->isReadyForCapture()) return status->setText("The camera is not ready yet.");
        capture->capture();
    });
    connect(capture, &QImageCapture::imageCaptured, window, [this](int, const QImage& picture) {
        store(picture);
        finish();
    });
    connect(capture, &QImageCapture::errorOccurred, window,
            [status](int, QImageCapture::Error, const QString& text) { status->setText(text); });
    connect(camera, &QCamera::errorOccurred, window,
            [status](QCamera::Error, const QString& text) { status->setText(text); });
    connect(window, &QDialog::rejected, this, [this] { finish(); });  // Cancel or the frame's close
    connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::reject);
    window->setModal(true);
    window->show();
    camera->start();
}

void PhotoPickerDialog::openFileDialog(QWidget& parent) {
    auto* window = new QFileDialog(&parent, "Choose a photo", {}, "Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.webp)");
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
