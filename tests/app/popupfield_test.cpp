// The reset-password box: the username as typed (empty too), cancel, the fades, the support
// number, and the dimming layer keeping touches from the screen.
#include <gtest/gtest.h>

#include "class/popupfield.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "lib_language.h"
#include "ui_fixture.h"

namespace app {

namespace {

// Drives the username box through the stage overlay, where an open box counts as one child. show()
// opens it with callbacks that record answers and cancels, then steps the clock past the fade-in;
// the tests type, tap by label and step the clock again. A button calls back at once, while the
// box leaves the overlay after its fade-out, so the callbacks and open() are checked separately.
class PopupFieldTest : public UiFixture {
protected:
    void show() {
        box.create(
            json::object(), [&](const json& answer) { confirmed.push_back(answer); }, [&] { ++cancelled; });
        runtime->advance(300);  // faded in
    }
    size_t open() const { return runtime->stage().overlay()->numChildren(); }
    std::shared_ptr<engine::TextField> entry() const {
        return std::dynamic_pointer_cast<engine::TextField>(
            allNamed(runtime->stage().overlay(), "username").at(0));
    }

    PopupField box;
    std::vector<json> confirmed;
    int cancelled = 0;
};

TEST_F(PopupFieldTest, ConfirmHandsOverTheUsernameAsTypedThenFadesOut) {
    for (std::string typed : {"", " somchai@example.com "}) {
        confirmed.clear();
        show();
        // The empty round leaves the field as created and expects {"username": ""}; the other
        // keeps the spaces at both ends, which shows that nothing is trimmed.
        if (!typed.empty()) drive({{"cmd", "type"}, {"field", entry()->id()}, {"text", typed}});
        ASSERT_TRUE(tap(dict("confirm")));
        ASSERT_EQ(confirmed.size(), 1u);
        EXPECT_EQ(confirmed[0], (json{{"username", typed}}));
        EXPECT_EQ(open(), 1u);              // still fading
        ASSERT_TRUE(tap(dict("confirm")));  // a second press while it fades does nothing
        EXPECT_EQ(confirmed.size(), 1u);
        runtime->advance(300);
        EXPECT_EQ(open(), 0u);
    }
    EXPECT_EQ(cancelled, 0);
}

TEST_F(PopupFieldTest, CancelCallsBackWithoutTheUsername) {
    show();
    ASSERT_TRUE(tap(dict("cancel")));
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(confirmed.empty());
    runtime->advance(320);
    EXPECT_EQ(open(), 0u);
}

TEST_F(PopupFieldTest, ShowsTheSupportNumberAndAnEmailEntry) {
    show();
    EXPECT_TRUE(findOf<engine::Text>(runtime->stage().overlay(), [](const engine::Text& t) {
        return t.text() == dict("contact_callcenter") + " 02-123-4567";
    }));
    EXPECT_EQ(entry()->inputType(), engine::InputType::Email);
    // The predicate accepts any rounded rectangle, so this relies on the first one found being the
    // box's panel.
    auto b = findOf<engine::RoundedRect>(runtime->stage().overlay(), [](const engine::RoundedRect&) {
                 return true;
             })->contentBounds();
    EXPECT_NEAR(b.width, 280, 1e-9);
    EXPECT_NEAR(b.y + b.height / 2, H() / 2 - 100, 1e-9);
}

TEST_F(PopupFieldTest, FadesInAndKeepsTouchesFromTheScreen) {
    int beneath = 0;
    auto under = engine::RectShape::create(W() / 2, H() / 2, W(), H());
    // The comma expression counts the event and then returns true, so the listener takes what it
    // receives.
    under->setTouchListener([&](const engine::TouchEvent&) { return ++beneath, true; });
    runtime->stage().scenes()->insert(under);
    box.create(json::object(), {}, {});
    tapAt(5, H() - 5);  // during the fade-in too
    runtime->advance(300);
    // Child 0 of the overlay is the box's group, and child 0 of that group is the dimming
    // rectangle beneath the rest.
    auto dim = std::dynamic_pointer_cast<engine::RectShape>(
        std::static_pointer_cast<engine::Group>(runtime->stage().overlay()->child(0))->child(0));
    EXPECT_NEAR(dim->alpha(), 0.6, 1e-6);
    tapAt(5, 5);
    // Covers both taps so far, one during the fade-in and one after it.
    EXPECT_EQ(beneath, 0);
    box.destroy();
    runtime->advance(320);
    EXPECT_EQ(open(), 0u);
    tapAt(5, 5);
    EXPECT_EQ(beneath, 2);  // began and ended
}

TEST_F(PopupFieldTest, OneBoxAtATime) {
    show();
    // Both calls record into the same list, so a second box or a doubled callback would show in
    // the counts below.
    show();
    EXPECT_EQ(open(), 1u);
    ASSERT_TRUE(tap(dict("confirm")));
    EXPECT_EQ(confirmed.size(), 1u);
}

}  // namespace
}  // namespace app
