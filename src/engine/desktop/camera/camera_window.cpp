// The camera module: a live view of the default camera with Take and Cancel.
#include <QCamera>
#include <QCameraDevice>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <string_view>

#include "engine/desktop/camera.h"

// The loader finds the function by this string, so renaming only one of the two breaks the build
// instead of the lookup at run time.
static_assert(std::string_view(engine::kOpenCameraSymbol) == "frothly_open_camera");

// Returns as soon as the window is up; pictures arrive later through `taken`. Take does not close
// the window, so that is left to the opener, and closing only hides it: it lives until it or its
// parent is deleted.
extern "C" Q_DECL_EXPORT QDialog* frothly_open_camera(QWidget& parent,
                                                      std::function<void(const QImage&)> taken) {
    // Checked before anything is built, so a null result leaves nothing behind.
    if (QMediaDevices::videoInputs().isEmpty()) return nullptr;
    auto* window = new QDialog(&parent);
    window->setWindowTitle("Take a photo");
    auto* layout = new QVBoxLayout(window);
    // Made without a parent; the layout hands it to the window.
    auto* preview = new QVideoWidget;
    preview->setMinimumSize(320, 240);
    layout->addWidget(preview);
    auto* status = new QLabel;
    layout->addWidget(status);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Only the label changes: the button keeps its accept role and still raises accepted().
    buttons->button(QDialogButtonBox::Ok)->setText("Take");
    layout->addWidget(buttons);

    // Camera, session and capture live with the window.
    auto* camera = new QCamera(QMediaDevices::defaultVideoInput(), window);
    auto* session = new QMediaCaptureSession(window);
    auto* capture = new QImageCapture(window);
    // The session feeds the one camera to both the preview and the still capture.
    session->setCamera(camera);
    session->setImageCapture(capture);
    session->setVideoOutput(preview);

    QObject::connect(buttons, &QDialogButtonBox::accepted, window, [capture, status] {
        // A press before the camera is ready only explains itself in the status line, and the
        // member can try again.
        if (!capture->isReadyForCapture()) return status->setText("The camera is not ready yet.");
        capture->capture();
    });
    QObject::connect(capture, &QImageCapture::imageCaptured, window,
                     [taken = std::move(taken)](int, const QImage& picture) { taken(picture); });
    QObject::connect(capture, &QImageCapture::errorOccurred, window,
                     [status](int, QImageCapture::Error, const QString& text) { status->setText(text); });
    QObject::connect(camera, &QCamera::errorOccurred, window,
                     [status](QCamera::Error, const QString& text) { status->setText(text); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::reject);
    // Set before show(), since changing modality has no effect on a visible window.
    window->setModal(true);
    window->show();
    camera->start();
    return window;
}
