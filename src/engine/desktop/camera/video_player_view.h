// Inside the camera module: the video player for remote addresses, as a phone shows it:
// over the whole app, the picture fitted in black, with play / pause, a position bar, the time
// and a close button. Frames are painted here from a video sink, so it needs no GPU surface.
#pragma once
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QPushButton;
class QSlider;

namespace engine {

class VideoPlayerView : public QWidget {
    Q_OBJECT

public:
    // Starts playing `url` at once; `onClose` runs when the member closes the player.
    VideoPlayerView(const QUrl& url, double unit, QWidget& view, std::function<void()> onClose);
    ~VideoPlayerView() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showTime();

    QMediaPlayer* m_player;
    QAudioOutput* m_audio;
    QPushButton* m_play;
    QSlider* m_position;
    QLabel* m_time;
    QString m_error;
    QImage m_frame;
};

}  // namespace engine
