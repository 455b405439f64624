// frothly-asset-render: renders one SVG to PNG or JPEG files, each at a scale of the SVG's own size.
//   frothly-asset-render SOURCE.svg OUTPUT SCALE [OUTPUT SCALE ...]
// The format follows the output's extension (.png keeps transparency, .jpg/.jpeg is drawn on white).
// A source that QtSvg would draw differently from a browser (clipping, masks, filters, patterns,
// markers), that needs a font (text) or another file (image) fails the render, and so does
// anything QtSvg warns about: a picture never ships looking different from its source.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>

namespace {

bool g_svgWarned = false;

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString category = context.category ? QString::fromLatin1(context.category) : QString();
    if (category.startsWith("qt.svg")) {
        g_svgWarned = true;
    } else if (type < QtWarningMsg || message.startsWith("QStandardPaths:")) {
        return;  // the offscreen platform's chatter about a missing runtime folder
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

int fail(const QString& message) {
    std::fprintf(stderr, "frothly-asset-render: %s\n", qPrintable(message));
    return 1;
}

// The first element or attribute of the source outside the subset we draw with, or "".
QString unsupportedPart(const QString& path) {
    static const QStringList kElements = {"text",   "tspan",   "textArea", "clipPath",      "mask",
                                          "filter", "pattern", "marker",   "foreignObject", "image"};
    static const QStringList kAttributes = {"clip-path", "mask", "filter"};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};  // QSvgRenderer reports it
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QString name = xml.name().toString();
        if (kElements.contains(name)) return QString("<%1> at line %2").arg(name).arg(xml.lineNumber());
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            if (kAttributes.contains(attribute.name().toString()))
                return QString("%1=\"...\" at line %2").arg(attribute.name()).arg(xml.lineNumber());
        }
    }
    return {};
}

bool isJpeg(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "jpg" || suffix == "jpeg";
}

// Writes through a temporary file so that an interrupted build never leaves half a picture.
bool writeImage(const QImage& image, const QString& path, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    const bool jpeg = isJpeg(path);
    if (!image.save(&file, jpeg ? "JPEG" : "PNG", jpeg ? 92 : -1)) {
        error = "the image writer failed";
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Rendering needs no window; a build machine may have no display at all.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(onQtMessage);
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3 || args.size() % 2 == 0)
        return fail("usage: frothly-asset-render SOURCE.svg OUTPUT SCALE [OUTPUT SCALE ...]");

    const QString source = args[0];
    if (const QString part = unsupportedPart(source); !part.isEmpty())
        return fail(source + ": " + part + " is not drawn by our renderer (see assets/STYLE.md)");
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) return fail(source + ": not a readable SVG file");
    if (g_svgWarned) return fail(source + ": uses SVG that QtSvg does not draw (see above; assets/STYLE.md)");
    const QSize declared = renderer.defaultSize();
    if (declared.isEmpty()) return fail(source + ": the SVG has no size; give it width, height and viewBox");

    for (qsizetype i = 1; i < args.size(); i += 2) {
        const QString output = args[i];
        bool ok = false;
        const double scale = args[i + 1].toDouble(&ok);
        if (!ok || scale <= 0) return fail("bad scale \"" + args[i + 1] + "\" for " + output);

        const QSize pixels(int(std::lround(declared.width() * scale)),
                           int(std::lround(declared.height() * scale)));
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(isJpeg(output) ? Qt::white : Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        }
        QString error;
        if (!writeImage(isJpeg(output) ? image.convertToFormat(QImage::Format_RGB32) : image, output, error))
            return fail(output + ": " + error);
    }
    return 0;
}
