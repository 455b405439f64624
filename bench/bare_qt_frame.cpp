// The baseline of the start-up benchmark: a bare Qt application that paints one picture into an
// image and says so on standard output.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImage frame(750, 1334, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    QImage picture(640, 1136, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor("#F4BA1C"));
    painter.drawImage(frame.rect(), picture);
    painter.end();
    std::puts("{\"ok\":true}");
    std::fflush(stdout);
    return 0;
}
