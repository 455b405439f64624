// The baseline of the start-up benchmark: a bare Qt application that reads one picture file (the
// one given, else a plain fill), paints it into a frame and says so on standard output.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImage frame(750, 1334, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    QImage picture = argc > 1 ? QImage(QString::fromLocal8Bit(argv[1])) : QImage();
    if (picture.isNull()) {
        picture = QImage(640, 1136, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor("#F4BA1C"));
    }
    painter.drawImage(frame.rect(), picture);
    painter.end();
    std::puts("{\"ok\":true}");
    std::fflush(stdout);
    return 0;
}
