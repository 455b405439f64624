// Private to the desktop front end: the camera window as the camera module makes it. Only Qt
// widget types cross this boundary, so the engine builds and runs without Qt Multimedia; the
// module (desktop/camera) brings it in when a picker first asks for the camera.
#pragma once
#include <functional>

class QDialog;
class QImage;
class QWidget;

namespace engine {

// The module's one export, `extern "C"`: a camera window over `parent` (its child), shown, or
// null when the machine has no camera. `taken` gets the picture the member took; a cancel or
// the frame's close rejects the window.
using OpenCameraFn = QDialog* (*)(QWidget& parent, std::function<void(const QImage&)> taken);
inline constexpr char kOpenCameraSymbol[] = "frothly_open_camera";

}  // namespace engine
