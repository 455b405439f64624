// How a text entry looks in the desktop window: its editor shows the text once, in the face, size,
// colour and place the headless drawing gives it, and the canvas under it leaves the text alone.
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "desktop_fixture.h"
#include "engine/qt/qt_renderer.h"
#include "engine/qt/text_layout.h"
#include "engine/text_field.h"

namespace engine {
namespace {

struct Look {
    const char* what;
    std::string text, placeholder, font;
    double fontSize;
    TextAlign align;
    bool background;
    bool multiline = false;
};

// The smallest rectangle holding every pixel inked darker than the page in `area` of `image`.
std::optional<QRect> inkBox(const QImage& image, const QRect& area) {
    std::optional<QRect> box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            QColor c = image.pixelColor(x, y);
            if (std::min({c.red(), c.green(), c.blue()}) >= 200) continue;
            box = box ? box->united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
        }
    return box;
}

// The darkest channel of any pixel in `box`: how dark the text is drawn.
int darkest(const QImage& image, const QRect& box) {
    int least = 255;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            QColor c = image.pixelColor(x, y);
            least = std::min({least, c.red(), c.green(), c.blue()});
        }
    return least;
}

// The x that the alignment holds still.
double anchorX(const QRect& box, TextAlign align) {
    switch (align) {
        case TextAlign::Left:
            return box.left();
        case TextAlign::Center:
            return box.left() + box.width() / 2.0;
        case TextAlign::Right:
            return box.right();
    }
    return box.left();
}

void PrintTo(const Look& look, std::ostream* os) { *os << look.what; }

class DesktopFieldLookTest : public DesktopTest, public ::testing::WithParamInterface<Look> {
protected:
    DesktopFieldLookTest() {
        rt.assets().loadFonts();
        addRect(0, 0, 375, 667)->setFillColor({1, 1, 1, 1});  // a white page under the entry
    }

    std::shared_ptr<TextField> addEntry(const Look& look) {
        auto field = look.multiline ? rt.natives().newTextBox(180, 300, 200, 80)
                                    : rt.natives().newTextField(180, 300, 200, 36);
        if (!look.font.empty()) field->setFont(rt.assets().fontFace(look.font));
        field->setFontSize(look.fontSize);
        field->setAlign(look.align);
        field->setHasBackground(look.background);
        field->setTextColor({0.1f, 0.1f, 0.1f, 1});
        field->setPlaceholder(look.placeholder);
        field->setText(look.text);
        rt.stage().scenes()->insert(field);
        return field;
    }

    // The entry's bounds in window pixels, less the frame of a field with a background.
    QRect inside(const TextField& field) const {
        Rect b = field.contentBounds();
        QPoint topLeft = toWidget(b.x + 2, b.y + 2),
               bottomRight = toWidget(b.x + b.width - 2, b.y + b.height - 2);
        return QRect(topLeft, bottomRight);
    }
};

TEST_P(DesktopFieldLookTest, EditorShowsTheTextOnceWhereTheHeadlessDrawingPutsIt) {
    const Look& look = GetParam();
    auto field = addEntry(look);
    frame();
    QWidget* editor = look.multiline ? static_cast<QWidget*>(view().findChild<QPlainTextEdit*>())
                                     : view().findChild<QLineEdit*>();
    ASSERT_TRUE(editor && editor->isVisible());
    const QRect area = inside(*field);

    // The canvas alone, without the editors over it: nothing of the entry.
    QImage canvas(view().size(), QImage::Format_ARGB32);
    view().render(&canvas, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    EXPECT_EQ(inkBox(canvas, area), std::nullopt);

    // The window as a member sees it against the entry drawn headless at the same scale.
    QImage window = view().grab().toImage().convertToFormat(QImage::Format_ARGB32);
    rt.natives().setFieldsInEditors(false);
    QImage headless = renderStage(rt.stage(), rt.assets(), unit());
    rt.natives().setFieldsInEditors(true);
    auto shown = inkBox(window, area), drawn = inkBox(headless, area);
    ASSERT_TRUE(shown && drawn);
    // The same place and size, up to the rounding of each glyph's advance to a whole pixel in
    // the headless layout (of a content unit) and in the editor's.
    const double unitPx = unit();
    const double rounding = QString::fromStdString(field->shownText()).size() * unitPx / 2 + 1;
    EXPECT_NEAR(anchorX(*shown, look.align), anchorX(*drawn, look.align),
                look.align == TextAlign::Left ? unitPx : rounding);
    EXPECT_NEAR(shown->top(), drawn->top(), unitPx);
    EXPECT_NEAR(shown->bottom(), drawn->bottom(), unitPx);
    EXPECT_NEAR(shown->width(), drawn->width(), rounding);
    EXPECT_NEAR(darkest(window, *shown), darkest(headless, *drawn), 30);

    QFont expected = fontFor(field->textStyle());
    EXPECT_EQ(QFontInfo(editor->font()).family(), QFontInfo(expected).family());
    EXPECT_EQ(editor->font().weight(), expected.weight());
}

INSTANTIATE_TEST_SUITE_P(Entries, DesktopFieldLookTest,
                         ::testing::Values(Look{"bold Latin text", "Somchai 4242", "", "Roboto-Bold", 14,
                                                TextAlign::Left, false},
                                           Look{"Thai text, its digits in the Latin face", "สมชาย ใจดี 40", "",
                                                "SukhumvitSet-SemiBold", 16, TextAlign::Left, false},
                                           Look{"a face the entry never set, framed", "4242 4242", "", "", 14,
                                                TextAlign::Left, true},
                                           Look{"the grey hint of an empty entry, centred", "", "Card number",
                                                "Roboto-Regular", 14, TextAlign::Center, false},
                                           Look{"right-aligned light text", "560.00", "",
                                                "ThaiSansNeue-Light", 22, TextAlign::Right, false},
                                           Look{"a multi-line box", "first line\nsecond", "",
                                                "Roboto-Regular", 14, TextAlign::Left, false, true}),
                         [](const auto& info) {
                             std::string name;
                             for (char c : std::string(info.param.what))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
}  // namespace engine
