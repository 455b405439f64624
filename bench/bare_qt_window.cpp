// The baseline of the memory benchmark: a bare Qt window (on Qt's offscreen platform) at the
// app's default size that shows one picture; it says so on standard output once it has painted,
// and stays until its standard input ends, so that its memory can be read meanwhile.
#include <unistd.h>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <cstdio>

namespace {

class PictureWindow : public QRasterWindow {
public:
    explicit PictureWindow(QImage picture) : m_picture(std::move(picture)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QRect(QPoint(0, 0), size()), m_picture);
        if (m_told) return;
        m_told = true;
        std::puts("{\"ok\":true}");
        std::fflush(stdout);
    }

private:
    QImage m_picture;
    bool m_told = false;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    PictureWindow window(argc > 1 ? QImage(QString::fromLocal8Bit(argv[1])) : QImage());
    window.resize(750, 1334);
    window.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        if (read(STDIN_FILENO, &byte, 1) <= 0) app.quit();
    });
    return app.exec();
}
