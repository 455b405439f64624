// The desktop video player: Qt Multimedia's player, a sink whose frames are painted here, and
// the controls row; and the module's export that opens it.
#include "engine/desktop/camera/video_player_view.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <string_view>

#include "engine/desktop/desktop_style.h"
#include "engine/desktop/video_player.h"

namespace engine {

namespace {

// Minutes are not split into hours: 125000 ms gives "2:05" and an hour gives "60:00". Negative
// times show as "0:00".
QString clock(qint64 ms) {
    qint64 s = qMax<qint64>(0, ms / 1000);
    return QString("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar('0'));
}

}  // namespace

// The player's signals drive the display: the button, slider and time label follow what the player
// reports, not what was clicked. Everything made here is a child of this widget and goes with it.
VideoPlayerView::VideoPlayerView(const QUrl& url, double unit, QWidget& view, std::function<void()> onClose)
    : QWidget(&view),
      m_player(new QMediaPlayer(this)),
      m_audio(new QAudioOutput(this)),
      m_play(new QPushButton(this)),
      m_position(new QSlider(Qt::Horizontal, this)),
      m_time(new QLabel(this)) {
    setObjectName("videoPlayer");
    setGeometry(view.rect());
    // paintEvent covers the whole area itself.
    setAutoFillBackground(false);
    auto* close = new QPushButton(QStringLiteral("\u2715"), this);
    close->setObjectName("videoClose");
    m_play->setObjectName("videoPlay");
    m_position->setObjectName("videoPosition");
    m_time->setObjectName("videoTime");
    const QString button =
        "QPushButton{color:white;background:transparent;border:none;font-size:" + stylePx(20, unit) +
        ";min-width:" + stylePx(36, unit) + "}";
    close->setStyleSheet(button);
    m_play->setStyleSheet(button);
    m_time->setStyleSheet("color:white;font-size:" + stylePx(13, unit));

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(close);
    auto* controls = new QHBoxLayout;
    controls->addWidget(m_play);
    controls->addWidget(m_position, 1);
    controls->addWidget(m_time);
    auto* layout = new QVBoxLayout(this);
    int margin = qRound(12 * unit);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addLayout(top);
    layout->addStretch();
    layout->addLayout(controls);

    // A sink hands the frames to this widget, which paints them itself, so the child controls lie
    // on top of the picture.
    auto* sink = new QVideoSink(this);
    m_player->setVideoSink(sink);
    m_player->setAudioOutput(m_audio);
    connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        QImage image = frame.toImage();
        // A frame that cannot be converted is skipped and the last good one stays on screen.
        if (image.isNull()) return;
        m_frame = std::move(image);
        update();
    });
    // Following the state also resets the button when the video ends by itself.
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        m_play->setText(state == QMediaPlayer::PlayingState ? QStringLiteral("\u275A\u275A")
                                                            : QStringLiteral("\u25B6"));
    });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        // The slider counts in milliseconds, so its values pass to the player unconverted. The
        // length is known only once the media has loaded.
        m_position->setRange(0, static_cast<int>(ms));
        showTime();
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        // While the member drags the handle, playback must not pull it away.
        if (!m_position->isSliderDown()) m_position->setValue(static_cast<int>(ms));
        showTime();
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        // paintEvent takes an empty m_error to mean no error, so a failure without text needs a
        // substitute.
        m_error = text.isEmpty() ? QStringLiteral("This video cannot be played.") : text;
        update();
    });
    // sliderMoved comes only from dragging, so the setValue call above does not seek the player in
    // turn.
    connect(m_position, &QSlider::sliderMoved, m_player, &QMediaPlayer::setPosition);
    connect(m_play, &QPushButton::clicked, this, [this] {
        if (m_player->playbackState() == QMediaPlayer::PlayingState) m_player->pause();
        else m_player->play();
    });
    // The view does not remove itself; `onClose` has to do that.
    connect(close, &QPushButton::clicked, this, [onClose = std::move(onClose)] { onClose(); });

    // The state signal fires only on a change, so the first label is set by hand.
    m_play->setText(QStringLiteral("\u25B6"));
    showTime();
    // Comes after all the connections, so no early signal from loading is missed.
    m_player->setSource(url);
    m_player->play();
}

// Stopping here, before members and child widgets are destroyed, means that slots called by the
// stop still find them alive.
VideoPlayerView::~VideoPlayerView() { m_player->stop(); }

// Called on every change of position or length, giving for example "0:05 / 2:05".
void VideoPlayerView::showTime() {
    m_time->setText(clock(m_player->position()) + " / " + clock(m_player->duration()));
}

void VideoPlayerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_frame.isNull()) {
        // Fits the frame inside the view and centres it: 1920x1080 in a 400x800 view becomes
        // 400x225 at y 287, with black above and below. Until the first frame arrives the view is
        // plain black.
        QSize fitted = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
        QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_frame);
    }
    // Drawn last, so the message stays readable over a frame that was already shown.
    if (!m_error.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(20, 0, -20, 0), Qt::AlignCenter | Qt::TextWordWrap, m_error);
    }
}

}  // namespace engine

// Ties the exported name to the string the loader looks up; a mismatch stops the build.
static_assert(std::string_view(engine::kOpenVideoPlayerSymbol) == "frothly_open_video_player");

// The player is a child of `view`, which deletes it at the latest.
extern "C" Q_DECL_EXPORT QWidget* frothly_open_video_player(const QUrl& url, double unit, QWidget& view,
                                                            std::function<void()> onClose) {
    auto* player = new engine::VideoPlayerView(url, unit, view, std::move(onClose));
    // A child added to a visible parent stays hidden until shown; raise() then puts it above its
    // siblings.
    player->show();
    player->raise();
    return player;
}
