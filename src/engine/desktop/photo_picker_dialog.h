// Private to the desktop front end: the camera and photo-library picker. The camera source uses
// a camera when the machine has one (the camera module's live view), else a file dialog, as the
// library source always does. The picture is written as a JPEG where the app asked for it.
#pragma once
#include <functional>
#include <string>

#include <QObject>
#include <QPointer>

#include "engine/natives.h"

class QDialog;
class QImage;
class QWidget;

namespace engine {

class PhotoPickerDialog : public QObject {
public:
    // `done` runs once, when the member took, chose or cancelled; the file is there or not.
    PhotoPickerDialog(const PhotoRequest& request, QWidget& parent, std::function<void()> done);
    ~PhotoPickerDialog() override;  // closes a window still open, without reporting

private:
    // False when there is no camera (or no camera module).
    bool openCamera(QWidget& parent);
    void openFileDialog(QWidget& parent);
    // Writes the picture at the app's path; a null picture writes nothing.
    void store(const QImage& picture);
    void finish();

    std::string m_path;
    std::function<void()> m_done;
    QPointer<QDialog> m_window;
};

}  // namespace engine
