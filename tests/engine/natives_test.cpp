// The native-pieces model: alerts and their answers, the activity indicator, toasts, text entries
// and keyboard focus, opening addresses.
#include "engine/natives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime_fixture.h"

namespace engine {
namespace {

using NativesTest = RuntimeTest;

// Buttons are numbered from 1, and answer() reports through its return value whether a button was
// pressed. Both callbacks write to one list, so the order in which the alerts were answered can be
// read back.
TEST_F(NativesTest, AnswerPressesAButtonOfTheTopmostAlert) {
    std::vector<std::string> answers;
    auto& natives = rt.natives();
    natives.showAlert("First", "", {"OK"}, [&](int i) { answers.push_back("first " + std::to_string(i)); });
    natives.showAlert("Second", "", {"Yes", "No", "Later", "Never"},
                      [&](int i) { answers.push_back("second " + std::to_string(i)); });
    ASSERT_EQ(natives.alerts().size(), 2u);
    // Only the first three buttons are kept. "Never" is dropped, which is why answer(4) below is
    // refused just like answer(0), and a refused number leaves the alert open.
    EXPECT_EQ(natives.alerts().back().buttons, (std::vector<std::string>{"Yes", "No", "Later"}));
    EXPECT_FALSE(natives.answer(4));
    EXPECT_FALSE(natives.answer(0));
    EXPECT_TRUE(answers.empty());
    // 3 goes to "Second", the alert shown last, and closes it. The following 1 therefore reaches
    // "First", and the last call finds no alert and returns false.
    EXPECT_TRUE(natives.answer(3));
    EXPECT_TRUE(natives.answer(1));
    EXPECT_FALSE(natives.answer(1));
    EXPECT_EQ(answers, (std::vector<std::string>{"second 3", "first 1"}));
}

TEST_F(NativesTest, AlertAnsweredFromItsOwnCallbackChainKeepsTheStackRight) {
    auto& natives = rt.natives();
    // The callback shows a new alert while answer() is still running. If the answered alert were
    // removed by popping the top of the stack after the callback, "Done" would go and "Sure?"
    // would stay.
    natives.showAlert("Sure?", "", {"Yes", "No"}, [&](int i) {
        if (i == 1) natives.showAlert("Done", "", {"OK"});
    });
    natives.answer(1);
    ASSERT_EQ(natives.alerts().size(), 1u);
    EXPECT_EQ(natives.alerts().front().title, "Done");
}

TEST_F(NativesTest, CancelledAlertClosesWithoutAnAnswer) {
    bool answered = false;
    // The callback must outlive neither the test nor the flag it captures by reference; the id
    // returned here is what cancelAlert() needs to find the alert.
    int id = rt.natives().showAlert("Title", "", {"OK"}, [&](int) { answered = true; });
    EXPECT_TRUE(rt.natives().blocksTouches());
    rt.natives().cancelAlert(id);
    EXPECT_TRUE(rt.natives().alerts().empty());
    EXPECT_FALSE(rt.natives().blocksTouches());
    EXPECT_FALSE(answered);
}

TEST_F(NativesTest, ToastGoesAtTheEndOfItsTime) {
    // The toast takes its start time and a duration in milliseconds: it is still listed at 1999
    // and already gone at exactly 2000.
    rt.natives().showToast("Saved", now(), 2000);
    rt.advance(1999);
    EXPECT_EQ(rt.natives().toasts().size(), 1u);
    rt.advance(1);
    EXPECT_TRUE(rt.natives().toasts().empty());
}

TEST_F(NativesTest, TypingReportsTheOldAndNewTextUnlessTheFieldIsNotEditable) {
    auto field = rt.natives().newTextField(10, 10, 200, 30);
    std::vector<std::string> events;
    field->setInputListener([&](const InputEvent& e) {
        // The phase is used as an index, so the order of these words has to follow the order of
        // InputPhase.
        static const char* kPhases[] = {"began", "editing", "submitted", "ended"};
        events.push_back(std::string(kPhases[static_cast<int>(e.phase)]) + " " + e.oldText + ">" + e.text);
    });
    field->setText("a");  // set by the program: no event
    // The silent setText still counts as the previous text, hence the old value "a" in the event.
    // Submitting reports the same text twice, as nothing changes then.
    field->userTyped("ab");
    field->userSubmitted();
    field->setEditable(false);
    // With editing off, typing is ignored altogether: no event is sent and the text stays "ab".
    field->userTyped("abc");
    EXPECT_EQ(events, (std::vector<std::string>{"editing a>ab", "submitted ab>ab"}));
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(NativesTest, SecureFieldShowsStarsAndAnEmptyOneItsPlaceholder) {
    auto field = rt.natives().newTextField(0, 0, 100, 30);
    field->setPlaceholder("Password");
    field->setSecure(true);
    // The placeholder is shown in plain letters even on a secure field. Stars replace typed text
    // only, one for each of the six letters here.
    EXPECT_EQ(field->shownText(), "Password");
    field->userTyped("secret");
    EXPECT_EQ(field->shownText(), "******");
}

TEST_F(NativesTest, KeyboardFocusEndsTheOldFieldAndBeginsTheNewOne) {
    auto first = rt.natives().newTextField(0, 0, 100, 30);
    auto second = rt.natives().newTextBox(0, 40, 100, 90);
    std::vector<std::string> events;
    auto listenTo = [&](const std::shared_ptr<TextField>& f, const std::string& name) {
        // The name is captured by value because the parameter refers to a temporary string that is
        // gone once listenTo returns, while the events list lives as long as the test.
        f->setInputListener([&events, name](const InputEvent& e) {
            if (e.phase == InputPhase::Began) events.push_back(name + " began");
            if (e.phase == InputPhase::Ended) events.push_back(name + " ended");
        });
    };
    listenTo(first, "first");
    listenTo(second, "second");
    rt.natives().setKeyboardFocus(first);
    // Focusing the field that already has the focus sends neither an end nor a second begin.
    // Passing nullptr further down ends the current field without starting another.
    rt.natives().setKeyboardFocus(first);
    rt.natives().setKeyboardFocus(second);
    rt.natives().setKeyboardFocus(nullptr);
    EXPECT_EQ(events,
              (std::vector<std::string>{"first began", "first ended", "second began", "second ended"}));
    EXPECT_EQ(rt.natives().keyboardFocus(), nullptr);
    EXPECT_TRUE(second->isMultiline());
}

TEST_F(NativesTest, FieldsListsOnlyLiveFieldsThatWereNotRemoved) {
    auto kept = rt.natives().newTextField(0, 0, 100, 30);
    auto removed = rt.natives().newTextField(0, 0, 100, 30);
    // The local pointer keeps this field alive to the end of the test, so its absence from the
    // list comes from removeSelf() and not from its destruction.
    rt.stage().scenes()->insert(removed);
    rt.natives().newTextField(0, 0, 100, 30);  // nobody holds it
    removed->removeSelf();
    auto fields = rt.natives().fields();
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0], kept);
    EXPECT_EQ(rt.natives().field(kept->id()), kept);
    EXPECT_EQ(rt.natives().field(removed->id()), nullptr);
}

TEST_F(NativesTest, OpeningAnAddressIsRecordedAndHandedToTheOpener) {
    std::vector<std::string> handed;
    // The opener's result becomes the result of openURL(), and a refused address is still
    // recorded.
    rt.natives().setUrlOpener([&](const std::string& url) {
        handed.push_back(url);
        return url.starts_with("https:");
    });
    EXPECT_TRUE(rt.natives().openURL("https://example.org/help"));
    EXPECT_FALSE(rt.natives().openURL("tel:021234567"));
    EXPECT_EQ(handed.size(), 2u);
    EXPECT_EQ(rt.natives().openedUrls(), handed);
}

TEST_F(NativesTest, EveryChangeIsReportedToTheFrontEnd) {
    int changes = 0;
    rt.natives().setChangeListener([&] { ++changes; });
    int id = rt.natives().showAlert("Title", "", {"OK"});
    rt.natives().cancelAlert(id);
    rt.natives().setActivityIndicator(true);
    rt.natives().setActivityIndicator(true);
    auto field = rt.natives().newTextField(0, 0, 10, 10);
    field->setText("x");
    // Six calls follow the listener but five reports are expected, which fits the second
    // setActivityIndicator(true) changing nothing.
    EXPECT_EQ(changes, 5);
}

}  // namespace
}  // namespace engine
