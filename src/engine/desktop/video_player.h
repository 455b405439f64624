// Private to the desktop front end: the video player as the camera module (everything that needs
// Qt Multimedia) makes it. Only Qt widget types cross this boundary, so the engine builds and
// runs without Qt Multimedia; the module comes in when a video first plays.
#pragma once
#include <functional>

class QUrl;
class QWidget;

namespace engine {

// The module's export for it, `extern "C"`: a player over the whole of `view` (its child), shown
// and playing `url`; `onClose` runs when the member closes it. Destroying the widget ends playing.
using OpenVideoPlayerFn = QWidget* (*)(const QUrl& url, double unit, QWidget& view,
                                       std::function<void()> onClose);
inline constexpr char kOpenVideoPlayerSymbol[] = "frothly_open_video_player";

}  // namespace engine
