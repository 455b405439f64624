// The native pieces on the desktop: alerts, the activity indicator, toasts, text-field editors
// and keyboard focus, opening an address and the video player, each mirrored from the model and back.
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "engine/text_field.h"

#include <QMediaPlayer>

namespace engine {
namespace {

// Drives a live window from both ends: tests change the model through rt.natives() and look for
// the matching Qt widgets, or send mouse and key events to the widgets and look at the model.
// Several changes reach the widgets at once, while others are checked after frame(), which also
// carries out deferred deletions. Fields made by addField report into one shared list, inputs, so
// the order of events across several fields can be compared as a whole. Widgets are looked up
// through shown(), which skips hidden ones.
class DesktopNativesTest : public DesktopTest {
protected:
    // A single-line field centred at (x, y), on the stage, recording its input events.
    std::shared_ptr<TextField> addField(double x, double y, double w, double h,
                                        const std::shared_ptr<Group>& parent = nullptr) {
        auto field = rt.natives().newTextField(x, y, w, h);
        (parent ? parent : rt.stage().scenes())->insert(field);
        // The listener captures the id and not the shared_ptr, so a field never owns itself
        // through its own listener.
        int id = field->id();
        field->setInputListener([this, id](const InputEvent& e) { inputs.push_back({id, e.phase, e.text}); });
        return field;
    }
    // Rounds both corners and subtracts, since rounding the width by itself can differ by a pixel:
    // at 1.5 pixels per unit, a span from 1 to 2 runs from pixel 2 to 3 and is 1 wide, while 1.5
    // rounds to 2. The QSize form is used because QRect treats a bottom-right point as inclusive.
    QRect widgetRect(const Rect& r) const {
        QPoint topLeft = toWidget(r.x, r.y), bottomRight = toWidget(r.x + r.width, r.y + r.height);
        return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
    }
    // Texts come in the order Qt lists the child widgets, so a test expecting several buttons
    // sorts them first.
    std::vector<QString> shownButtons() {
        std::vector<QString> texts;
        for (auto* b : shown<QPushButton>()) texts.push_back(b->text());
        return texts;
    }
    // Clicks the shown button with this text; false when there is none.
    bool clickButton(const QString& text) {
        for (auto* b : shown<QPushButton>())
            if (b->text() == text) {
                // The click may run an answer that closes or replaces the alert owning this
                // button, so the method returns without touching the collected pointers again.
                QTest::mouseClick(b, Qt::LeftButton);
                return true;
            }
        return false;
    }
    bool labelShown(const QString& text) {
        for (auto* l : shown<QLabel>())
            if (l->text() == text) return true;
        return false;
    }

    // One recorded event. The defaulted comparison lets a test match the whole event sequence with
    // a single EXPECT_EQ, which also catches extra or reordered events.
    struct Input {
        int field;
        InputPhase phase;
        std::string text;
        bool operator==(const Input&) const = default;
    };
    std::vector<Input> inputs;
};

TEST_F(DesktopNativesTest, FieldGetsAnEditorOverItsBoundsThatFollowsItAndGoesWithIt) {
    auto group = Group::create();
    rt.stage().scenes()->insert(group);
    auto field = addField(100, 200, 150, 30, group);
    field->setPlaceholder("E-mail");
    field->setSecure(true);
    frame();

    ASSERT_EQ(shown<QLineEdit>().size(), 1u);
    QLineEdit* edit = shown<QLineEdit>().front();
    // The field is placed by its centre: 100 - 150 / 2 = 25 and 200 - 30 / 2 = 185.
    EXPECT_EQ(edit->geometry(), widgetRect({25, 185, 150, 30}));
    EXPECT_EQ(edit->placeholderText(), "E-mail");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // Points become pixels through the widget's DPI, at 72 points to the inch. The test sets no
    // font size, so 14 content units is what a new field starts with.
    EXPECT_NEAR(edit->font().pointSizeF() * edit->logicalDpiY() / 72, 14 * unit(), 0.01);  // in pixels

    group->setX(40);
    field->setSecure(false);
    frame();
    // Moving the parent group by 40 shifts the left edge from 25 to 65. The pointer from before
    // the move is used again, so the editor must be updated in place and not rebuilt.
    EXPECT_EQ(edit->geometry(), widgetRect({65, 185, 150, 30}));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);

    group->setAlpha(0);  // hidden through an ancestor
    frame();
    EXPECT_TRUE(shown<QLineEdit>().empty());
    group->setAlpha(1);
    frame();
    EXPECT_EQ(shown<QLineEdit>().size(), 1u);

    field->removeSelf();
    frame();
    // Searches hidden widgets too, so the editor must be destroyed and not merely hidden; frame()
    // has already flushed the deferred deletions.
    EXPECT_TRUE(view().findChildren<QLineEdit*>().empty());
}

TEST_F(DesktopNativesTest, TypingReachesTheModelAndProgramTextDoesNotComeBack) {
    auto field = addField(100, 200, 150, 30);
    frame();
    ASSERT_EQ(shown<QLineEdit>().size(), 1u);
    QLineEdit* edit = shown<QLineEdit>().front();

    QTest::keyClicks(edit, "ab");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(field->text(), "ab");
    int id = field->id();
    // Each key reports the whole text so far, not the single character, and Return repeats the
    // final text as Submitted.
    EXPECT_EQ(inputs, (std::vector<Input>{{id, InputPhase::Editing, "a"},
                                          {id, InputPhase::Editing, "ab"},
                                          {id, InputPhase::Submitted, "ab"}}));

    inputs.clear();
    field->setText("ยอด 40 บาท");
    // Text set by the program reaches the editor without a frame, and must not echo back as an
    // Editing event, or a listener that sets text would trigger itself.
    EXPECT_EQ(edit->text(), QString::fromUtf8("ยอด 40 บาท"));
    EXPECT_TRUE(inputs.empty());

    field->setEditable(false);
    frame();
    EXPECT_TRUE(edit->isReadOnly());
}

TEST_F(DesktopNativesTest, TextBoxGetsAMultiLineEditorThatReportsEditsButNotProgramText) {
    auto box = rt.natives().newTextBox(150, 300, 200, 100);
    rt.stage().scenes()->insert(box);
    std::vector<std::string> edits;
    box->setInputListener([&](const InputEvent& e) {
        if (e.phase == InputPhase::Editing) edits.push_back(e.text);
    });
    box->setText("first line\nsecond");
    frame();
    ASSERT_EQ(shown<QPlainTextEdit>().size(), 1u);
    QPlainTextEdit* edit = shown<QPlainTextEdit>().front();
    EXPECT_EQ(edit->toPlainText(), "first line\nsecond");
    EXPECT_TRUE(edits.empty());
    EXPECT_TRUE(shown<QLineEdit>().empty());

    // The program's text leaves the cursor at the start, where the typed character would otherwise
    // land.
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, "!");
    EXPECT_EQ(box->text(), "first line\nsecond!");
    EXPECT_EQ(edits, std::vector<std::string>{"first line\nsecond!"});
}

TEST_F(DesktopNativesTest, KeyboardFocusFollowsTheModelAndTheMembersClicks) {
    auto a = addField(100, 100, 150, 30);
    auto b = addField(100, 200, 150, 30);
    frame();
    auto editors = shown<QLineEdit>();
    ASSERT_EQ(editors.size(), 2u);
    // The order of the shown editors is not relied on; sorting by y makes the first one belong to
    // a, which sits higher.
    std::sort(editors.begin(), editors.end(), [](auto* l, auto* r) { return l->y() < r->y(); });
    QLineEdit* editA = editors[0];
    QLineEdit* editB = editors[1];

    rt.natives().setKeyboardFocus(a);
    EXPECT_TRUE(editA->hasFocus());

    // Moving from one field to another is one hand-over, never "no field" in between.
    QTest::mouseClick(editB, Qt::LeftButton);
    EXPECT_TRUE(editB->hasFocus());
    EXPECT_EQ(rt.natives().keyboardFocus(), b);
    // The old field ends before the new one begins, and each event carries the field's empty text.
    // The first Began comes from the model call, the other two from the click.
    EXPECT_EQ(inputs, (std::vector<Input>{{a->id(), InputPhase::Began, ""},
                                          {a->id(), InputPhase::Ended, ""},
                                          {b->id(), InputPhase::Began, ""}}));

    rt.natives().setKeyboardFocus(nullptr);
    EXPECT_FALSE(editA->hasFocus());
    EXPECT_FALSE(editB->hasFocus());

    // The field with the keyboard going out of sight takes Qt's focus with it, not the model's.
    rt.natives().setKeyboardFocus(a);
    a->setVisible(false);
    frame();
    EXPECT_EQ(rt.natives().keyboardFocus(), a);
    EXPECT_FALSE(editB->hasFocus());
    a->setVisible(true);
    frame();
    // The model kept a as its focused field while it was hidden, so showing it again gives the
    // editor Qt's focus back without another setKeyboardFocus.
    EXPECT_TRUE(editA->hasFocus());
}

TEST_F(DesktopNativesTest, AlertShowsOverTheCanvasAndAClickAnswersWithThatButton) {
    std::vector<int> answers;
    rt.natives().showAlert(
        "Top up failed", "The card was declined.", {"Retry", "Cancel", "Later"}, [&](int i) {
            answers.push_back(i);
            // Answers count buttons from 1, so Cancel, second in the list, arrives as 2. The
            // follow-up alert is opened from inside the answer, while the first alert is still
            // being dealt with.
            if (i != 2) return;
            rt.natives().showAlert("Sure?", "", {"Yes"}, [&](int j) { answers.push_back(10 + j); });
        });
    EXPECT_TRUE(labelShown("Top up failed"));
    EXPECT_TRUE(labelShown("The card was declined."));
    auto buttons = shownButtons();
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, (std::vector<QString>{"Cancel", "Later", "Retry"}));

    ASSERT_TRUE(clickButton("Cancel"));
    frame();
    // The answer's own follow-up alert replaces the first.
    EXPECT_EQ(answers, std::vector<int>{2});
    EXPECT_EQ(shownButtons(), std::vector<QString>{"Yes"});
    EXPECT_FALSE(labelShown("Top up failed"));

    ASSERT_TRUE(clickButton("Yes"));
    frame();
    // Yes is button 1 of the second alert, recorded as 10 + 1 = 11 to tell it apart from the first
    // alert's answers.
    EXPECT_EQ(answers, (std::vector<int>{2, 11}));
    EXPECT_TRUE(rt.natives().alerts().empty());
    EXPECT_TRUE(shownButtons().empty());
}

TEST_F(DesktopNativesTest, AlertGivenNoButtonsCanStillBeClosed) {
    int answer = 0;
    // An empty button list still yields one OK button, answered as 1; starting from 0 proves that
    // the callback ran.
    rt.natives().showAlert("Saved", "", {}, [&](int i) { answer = i; });
    ASSERT_EQ(shownButtons(), std::vector<QString>{"OK"});
    ASSERT_TRUE(clickButton("OK"));
    EXPECT_EQ(answer, 1);
}

TEST_F(DesktopNativesTest, ActivityIndicatorAndToastsShowWhileTheModelHasThem) {
    auto* indicator = view().findChild<QWidget*>("activityIndicator");
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->isVisible());
    rt.natives().setActivityIndicator(true);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->geometry(), view().rect());
    rt.natives().setActivityIndicator(false);
    EXPECT_FALSE(indicator->isVisible());

    // The toast starts at the current clock and lasts 2000 ms: it still shows after 1990 and is
    // gone at exactly 2000.
    rt.natives().showToast("Saved", rt.clock().nowMs(), 2000);
    EXPECT_TRUE(labelShown("Saved"));
    frame(1990);
    EXPECT_TRUE(labelShown("Saved"));
    frame(10);
    EXPECT_FALSE(labelShown("Saved"));
}

// Qt calls a URL handler by slot name through the meta-object, hence Q_OBJECT. As the class lives
// in a .cpp file, the generated .moc has to be included after it.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

TEST_F(DesktopNativesTest, OpeningAnAddressGoesToTheDesktopAndABadOneFails) {
    UrlCatcher catcher;
    // The last argument must match the name of the slot in UrlCatcher.
    QDesktopServices::setUrlHandler("frothly-test", &catcher, "open");
    EXPECT_TRUE(rt.natives().openURL("frothly-test://store/app?id=1"));
    EXPECT_FALSE(rt.natives().openURL(""));
    EXPECT_FALSE(rt.natives().openURL("http://exa mple.com/%zz"));
    // The handler is registered for the whole process, while the catcher dies with this test, so
    // it is taken off first.
    QDesktopServices::unsetUrlHandler("frothly-test");
    EXPECT_EQ(catcher.opened, std::vector<QUrl>{QUrl("frothly-test://store/app?id=1")});
}

}  // namespace
}  // namespace engine

#include "desktop_natives_test.moc"

namespace engine {
namespace {

using DesktopVideoTest = DesktopNativesTest;

TEST_F(DesktopVideoTest, PlayerCoversTheAppWhileTheModelPlaysAndItsCloseButtonEndsIt) {
    // Finds players by object name among the visible widgets, and searches afresh on each call
    // because a new address may bring a new widget.
    auto players = [&] {
        std::vector<QWidget*> found;
        for (auto* w : shown<QWidget>())
            if (w->objectName() == "videoPlayer") found.push_back(w);
        return found;
    };
    auto source = [](QWidget* player) { return player->findChild<QMediaPlayer*>()->source(); };
    EXPECT_TRUE(players().empty());
    rt.natives().playVideo("file:///nonexistent/none.avi");
    ASSERT_EQ(players().size(), 1u);
    EXPECT_EQ(players()[0]->geometry(), view().rect());
    EXPECT_EQ(source(players()[0]), QUrl("file:///nonexistent/none.avi"));

    // Another address replaces the player; closing it in the model removes it.
    rt.natives().playVideo("file:///nonexistent/other.avi");
    QApplication::processEvents();
    ASSERT_EQ(players().size(), 1u);
    EXPECT_EQ(source(players()[0]), QUrl("file:///nonexistent/other.avi"));
    rt.natives().closeVideo();
    EXPECT_TRUE(players().empty());

    rt.natives().playVideo("file:///nonexistent/none.avi");
    QPushButton* close = nullptr;
    for (auto* b : shown<QPushButton>())
        if (b->objectName() == "videoClose") close = b;
    // Stops the test here if no close button was found, since the click below needs a real widget.
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    frame();
    // The click has to clear the video in the model as well; otherwise the model would go on
    // reporting a video that is no longer on screen.
    EXPECT_FALSE(rt.natives().playingVideo().has_value());
    EXPECT_TRUE(players().empty());
}

}  // namespace
}  // namespace engine
