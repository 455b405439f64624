// Text layout over QTextLayout: word wrapping (libthai breaks Thai between words), line feeds,
// alignment.
#include "engine/qt/text_layout.h"

#include <QImage>
#include <QTextOption>

namespace engine {

QPaintDevice* textDevice() {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        img.setDotsPerMeterX(kTextDotsPerMeter);
        img.setDotsPerMeterY(kTextDotsPerMeter);
        return img;
    }();
    return &device;
}

QFont fontFor(const TextStyle& style) {
    const std::string& named = style.family.empty() ? style.font : style.family;
    // A face not named or not installed falls back to the platform's sans-serif, never to what
    // the font configuration gives an empty name, which may be a serif.
    QFont font(named.empty() ? QStringLiteral("sans-serif") : QString::fromStdString(named));
    font.setStyleHint(QFont::SansSerif);
    if (!style.latinFamily.empty())
        font.setFamilies({QString::fromStdString(style.family), QString::fromStdString(style.latinFamily)});
    font.setPointSizeF(std::max(1.0, style.fontSize * style.sizeScale));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(style.weight, 100, 900)));
    font.setHintingPreference(QFont::PreferNoHinting);  // positions stay the same at every scale
    return font;
}

namespace {
TextSize layoutText(const std::string& text, const TextStyle& style, QTextLayout& layout) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(s);
    layout.setFont(QFont(fontFor(style), textDevice()));  // sized for 72 dpi, not the screen
    QTextOption option;
    option.setWrapMode(style.wrapWidth > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                           : QTextOption::ManualWrap);
    switch (style.align) {
        case TextAlign::Left:
            option.setAlignment(Qt::AlignLeft);
            break;
        case TextAlign::Center:
            option.setAlignment(Qt::AlignHCenter);
            break;
        case TextAlign::Right:
            option.setAlignment(Qt::AlignRight);
            break;
    }
    layout.setTextOption(option);
    // Keeps the shaped glyphs after the layout: painting would shape the text again otherwise.
    layout.setCacheEnabled(true);
    auto runLayout = [&](double lineWidth) {
        layout.beginLayout();
        double y = 0, widest = 0;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, y));
            y += line.height();
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        return TextSize{widest, y};
    };
    TextSize size = runLayout(style.wrapWidth > 0 ? style.wrapWidth : 1e6);
    // Without a wrap width the text is as wide as its widest line; align the lines inside that.
    if (style.wrapWidth <= 0 && style.align != TextAlign::Left) size = runLayout(size.width);
    return size;  // an empty text still has one line, so it is as tall as a line of text
}

}  // namespace

std::shared_ptr<const TextLines> layOutText(const std::string& text, const TextStyle& style) {
    auto lines = std::make_shared<TextLines>();
    lines->size = layoutText(text, style, lines->layout);
    return lines;
}

TextSize sizeOf(const TextLines& lines) { return lines.size; }

}  // namespace engine
