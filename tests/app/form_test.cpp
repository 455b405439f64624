// The forms: checking in the order of creation with its alerts, the e-mail test, a disabled entry,
// the floating label, the main group above the keyboard, pickers, radio switches, hiding entries.
#include <gtest/gtest.h>

#include "class/form.h"
#include "class/form2.h"
#include "engine/widgets/picker_wheel.h"
#include "engine/widgets/radio_switch.h"
#include "lib_language.h"
#include "ui_fixture.h"

namespace app {

namespace {

class FormTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The group has to be on the stage, because taps and name searches work on what is
        // displayed there.
        main = engine::Group::create();
        runtime->stage().scenes()->insert(main);
    }
    void TearDown() override {
        // The form is let go before the base takes down the runtime it was made in.
        form.reset();
        UiFixture::TearDown();
    }
    // Picks form2 by default and form when `second` is false. The form gets `main` as the group it
    // may move, and its own group is placed inside, so moving `main` moves the fields too. A
    // second call replaces the held form but leaves the old fields in `main` until removeAll.
    std::shared_ptr<Form> make(bool second = true) {
        form = second ? form2::newForm(main) : form::newForm(main);
        main->insert(form->getObject());
        return form;
    }
    FieldDescription input(const std::string& name, double y = 100) {
        // The title equals the name, so a test can find the floating label by the field's name.
        return {.name = name, .title = name, .x = 40, .y = y, .w = 240, .h = 35};
    }
    std::shared_ptr<engine::TextField> entry(const std::string& name) {
        // Takes the first object of that name and throws when there is none, so fields of an
        // earlier form must be gone before a new one reuses a name.
        return std::dynamic_pointer_cast<engine::TextField>(allNamed(main, name).at(0));
    }
    void type(const std::string& name, const std::string& text) {
        // Text goes in through the driver, as typing does, and not through setText. The assertion
        // leaves just this helper on failure; the test itself runs on.
        ASSERT_EQ(drive({{"cmd", "type"}, {"field", entry(name)->id()}, {"text", text}})["ok"], true) << name;
    }
    // The values handed back, or the one alert's message.
    struct Outcome {
        std::optional<json> values;
        std::optional<std::string> alert;
    };
    Outcome verify() {
        Outcome out;
        form->verifyForm([&](const json& v) { out.values = v; });
        const auto& alerts = runtime->natives().alerts();
        EXPECT_LE(alerts.size(), 1u);
        if (!alerts.empty()) {
            EXPECT_EQ(alerts.back().title, dict("warning"));
            EXPECT_EQ(alerts.back().buttons, std::vector<std::string>{dict("ok")});
            out.alert = alerts.back().message;
            // Pressing the button closes the alert, so the next verify starts from an empty list.
            // The message is copied beforehand for that reason.
            runtime->natives().answer(1);
        }
        // Exactly one of the two must be set: a form that alerts hands back no values, and one
        // that passes shows no alert.
        EXPECT_NE(out.values.has_value(), out.alert.has_value());
        return out;
    }

    std::shared_ptr<engine::Group> main;
    std::shared_ptr<Form> form;
};

TEST_F(FormTest, OnlyTheFirstEmptyRequiredEntryIsReported) {
    make();
    auto required = [&](const std::string& name, double y) {
        auto d = input(name, y);
        d.need = true;
        return d;
    };
    // An optional empty field stands first to show that it is passed over, yet it still appears in
    // the values as "".
    form->createField(input("lastName", 60), "input");
    form->createField(required("username", 100), "input");
    // An explanation sits among the fields without disturbing the order of checking, and it adds
    // nothing to the values.
    form->createField({}, "explain");
    form->createField(required("firstName", 140), "input");
    auto out = verify();
    EXPECT_EQ(out.alert, dict("please_fill_data") + dict("username") + ".");
    type("username", "somchai");
    EXPECT_EQ(verify().alert, dict("please_fill_data") + dict("firstName") + ".");
    type("firstName", "Somchai");
    out = verify();
    ASSERT_TRUE(out.values);
    EXPECT_EQ(*out.values, (json{{"lastName", ""}, {"username", "somchai"}, {"firstName", "Somchai"}}));
}

TEST_F(FormTest, ANameWithoutAPhraseStandsForItself) {
    make();
    auto d = input("nickname");
    d.need = true;
    form->createField(d, "input");
    // dict gives an unknown key back unchanged, so the raw name ends up in the message.
    EXPECT_EQ(verify().alert, dict("please_fill_data") + "nickname.");
}

struct PasswordCase {
    const char* password;
    const char* confirmation;
    const char* alert;  // a phrase key, or nullptr when the form passes
};
// GoogleTest finds this function by the argument's type and uses it to show the case by its two
// texts.
void PrintTo(const PasswordCase& c, std::ostream* os) { *os << c.password << " / " << c.confirmation; }

class PasswordRules : public FormTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordRules, LengthCountsBytesAndTheConfirmationMustMatchExactly) {
    const auto& c = GetParam();
    make();
    auto password = input("password", 100);
    password.password = true;
    // The password is created before its confirmation, since checking follows creation and the
    // confirmation is compared with a password met earlier.
    form->createField(password, "input");
    form->createField(input("confirmpass", 170), "input");
    type("password", c.password);
    type("confirmpass", c.confirmation);
    auto out = verify();
    if (c.alert) {
        EXPECT_EQ(out.alert, dict(c.alert));
    } else {
        ASSERT_TRUE(out.values);
        EXPECT_EQ((*out.values)["password"], c.password);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordRules,
    ::testing::Values(PasswordCase{"12345", "12345", "password_must_be_morthan_6_charactor"},
                      PasswordCase{"123456", "123456", nullptr},
                      PasswordCase{"กข", "กข", nullptr},  // two Thai letters are six bytes
                      PasswordCase{"ก12", "ก12", "password_must_be_morthan_6_charactor"},      // five bytes
                      PasswordCase{"12345", "other", "password_must_be_morthan_6_charactor"},  // length first
                      PasswordCase{"Secret1", "secret1", "password_miss_match"},
                      PasswordCase{"secret1", "secret1 ", "password_miss_match"}));

TEST_F(FormTest, AConfirmationWithoutAPasswordBeforeItMustBeEmpty) {
    make();
    form->createField(input("confirmpass"), "input");
    // Six bytes, so length cannot be the cause: the text is refused because it differs from a
    // password that was never given.
    type("confirmpass", "abcdef");
    EXPECT_EQ(verify().alert, dict("password_miss_match"));
}

TEST_F(FormTest, AnEmptyOptionalEmailIsStillRefused) {
    make();
    auto email = input("email");
    email.inputType = engine::InputType::Email;
    form->createField(email, "input");
    // The field is not marked as needed, but the address test also runs on empty text and fails
    // it, so an optional e-mail cannot be left blank.
    EXPECT_EQ(verify().alert, dict("invalid_email_format"));
    type("email", "a@b.cd");
    EXPECT_TRUE(verify().values);
}

TEST_F(FormTest, AnEmailOfAnyLengthIsAnsweredAtOnceAndPast254BytesIsTooLong) {
    make();
    auto email = input("email");
    email.inputType = engine::InputType::Email;
    form->createField(email, "input");
    // "@example.com" is 12 bytes, so address(254) is 242 letters plus those 12. The argument must
    // be at least 12, or the subtraction wraps round.
    const auto address = [](size_t bytes) { return std::string(bytes - 12, 'a') + "@example.com"; };
    struct Case {
        std::string text;
        const char* alert;  // nullptr: passes
    };
    // The limit includes 254 and refuses 255. The 254 signs are within it, so the answer there
    // comes from the format test, while the 50000-byte address is stopped by its length.
    for (const Case& c : {Case{address(50000), "email_too_long"}, Case{address(255), "email_too_long"},
                          Case{address(254), nullptr}, Case{std::string(254, '@'), "invalid_email_format"}}) {
        type("email", c.text);
        const auto result = verify();
        if (c.alert) {
            EXPECT_EQ(result.alert, dict(c.alert)) << c.text.size();
        } else {
            EXPECT_TRUE(result.values) << c.text.size();
        }
    }
    // An unknown key would come back as itself, and the comparisons above would still hold, so
    // this proves that the phrase exists.
    EXPECT_NE(dict("email_too_long"), "email_too_long");
}

TEST_F(FormTest, OnlyTheFieldNamedEmailIsTestedAsAnAddress) {
    make();
    form->createField(input("mail"), "input");
    type("mail", "not an address");
    EXPECT_TRUE(verify().values);
}

TEST(EmailTest, MatchesAnAddressAnywhereInTheText) {
    struct Case {
        std::string text;
        bool passes;
    };
    for (auto c : {Case{"a@b.cd", true}, Case{"user.name+tag%1-x@mail.example.com", true},
                   Case{"  user@example.com  ", true}, Case{"write to user@example.com today", true},
                   Case{"a_b@example.com", true}, Case{"user@example.co.th", true}, Case{"a@bcd", false},
                   Case{"user@example.c", false}, Case{"user_@example.com", false}, Case{"", false},
                   Case{"@example.com", false}, Case{"user@@example.com", false}, Case{"user@.c", false},
                   Case{"ผู้ใช้@example.com", false}, Case{"user@ตัวอย่าง.com", false}, Case{"a@b@c.de", true},
                   Case{"a@..cd", true}, Case{"a@b.c d", false},
                   Case{std::string(50000, 'a') + "@" + std::string(50000, 'b'), false}}) {
        // Prints 40 bytes at most, so the long case does not flood the report.
        EXPECT_EQ(passesEmailTest(c.text), c.passes) << '"' << c.text.substr(0, 40) << '"';
    }
}

TEST_F(FormTest, ADisabledEntryKeepsItsStartingText) {
    make();
    auto d = input("username");
    d.pretext = "somchai";
    d.disable = true;
    form->createField(d, "input");
    auto field = entry("username");
    // A change from code does get in, and is undone when the field gains focus. Typing afterwards
    // is accepted by the driver but leaves the text as it was.
    field->setText("changed by the program");
    runtime->natives().setKeyboardFocus(field);  // focusing puts the starting text back
    EXPECT_EQ(field->text(), "somchai");
    type("username", "hacker");
    EXPECT_EQ(field->text(), "somchai");
    EXPECT_EQ((*verify().values)["username"], "somchai");
}

TEST_F(FormTest, TheLabelFloatsWhileEditingAndStaysSmallOverText) {
    for (bool second : {true, false}) {
        make(second);
        form->createField(input("username", 100), "input");
        form->createField(input("lastName", 150), "input");
        auto label = findOf<engine::Text>(form->getObject(),
                                          [](const engine::Text& t) { return t.text() == "username"; });
        // form2 shrinks its label from 14 to 12 and form from 20 to 16; the steps are otherwise
        // the same for both.
        const double rest = second ? 14 : 20, small = second ? 12 : 16;
        EXPECT_EQ(label->style().fontSize, rest);

        runtime->natives().setKeyboardFocus(entry("username"));
        EXPECT_EQ(label->style().fontSize, small);
        // The floating label's lower edge stands 10 above the field's top: 100 - 10 = 90.
        EXPECT_NEAR(label->contentBounds().y + label->contentBounds().height, 100 - 10, 1e-6);
        type("username", "somchai");
        // Editing ends here with text in the field, so the label must stay small, or it would
        // cover the text.
        runtime->natives().setKeyboardFocus(entry("lastName"));  // editing ends by moving on
        EXPECT_EQ(label->style().fontSize, small);
        EXPECT_EQ(runtime->natives().keyboardFocus(), entry("lastName"));

        type("username", "");
        // Submitting ends the editing while the field is empty, which is when the label grows and
        // returns to its resting place at 100.
        drive({{"cmd", "type"}, {"field", entry("username")->id()}, {"text", ""}, {"submit", true}});
        EXPECT_EQ(label->style().fontSize, rest);
        EXPECT_NEAR(label->y(), 100, 1e-9);
        EXPECT_FALSE(runtime->natives().keyboardFocus());  // the return key closes the keyboard
        // Clears the first form's fields, so that the next round finds its own by the same names.
        main->removeAll();
    }
}

TEST_F(FormTest, StartingTextFloatsTheLabelFromTheStart) {
    make();
    auto d = input("username");
    d.pretext = "somchai";
    form->createField(d, "input");
    auto label =
        findOf<engine::Text>(form->getObject(), [](const engine::Text& t) { return t.text() == "username"; });
    // 12 is form2's small size, reached here without any focus.
    EXPECT_EQ(label->style().fontSize, 12);
}

struct SlideCase {
    bool second;       // form2, else form
    const char* type;  // "input" or "inputbox"
    double y;          // of the field
    double upWhileFocused;
    double upAfterEditing;
};
void PrintTo(const SlideCase& c, std::ostream* os) {
    *os << (c.second ? "form2 " : "form ") << c.type << " at " << c.y;
}

class MainGroupSlide : public FormTest, public ::testing::WithParamInterface<SlideCase> {};

// The slide is sampled at 150 ms, when it must still be under way, and at 350 ms, when it must be
// done. For a field at 400 the group goes from 5 to 5 - 171 = -166. After editing, form brings an
// "input" back to 5, while form2 leaves it up; an "inputbox" lifts the group even at 100 and stays
// up in both.
TEST_P(MainGroupSlide, FocusLiftsTheScreenAboveTheKeyboard) {
    const auto& c = GetParam();
    main->setY(5);  // the resting place need not be 0
    make(c.second);
    form->createField(input("username", c.y), c.type);
    runtime->natives().setKeyboardFocus(entry("username"));
    runtime->advance(150);
    // A field that needs no lift has no movement to catch halfway.
    if (c.upWhileFocused > 0) {
        EXPECT_GT(main->y(), 5 - c.upWhileFocused);  // still moving
    }
    runtime->advance(200);
    EXPECT_NEAR(main->y(), 5 - c.upWhileFocused, 1e-6);
    runtime->natives().setKeyboardFocus(nullptr);
    runtime->advance(350);
    EXPECT_NEAR(main->y(), 5 - c.upAfterEditing, 1e-6);
}

// The screen is 570 high: 30 % is 171.
INSTANTIATE_TEST_SUITE_P(Fields, MainGroupSlide,
                         ::testing::Values(SlideCase{true, "input", 100, 0, 0},
                                           SlideCase{true, "input", 400, 171, 171},
                                           SlideCase{false, "input", 400, 171, 0},
                                           SlideCase{true, "inputbox", 100, 171, 171},
                                           SlideCase{false, "inputbox", 100, 171, 171}));

TEST_F(FormTest, APickerOpensItsWheelAndDoneWritesTheChosenRow) {
    make();
    std::vector<std::string> events;
    FieldDescription d{.name = "gender",
                       .title = "Gender",
                       .x = 120,
                       .y = 450,
                       .w = 160,
                       .h = 40,
                       .need = true,
                       .hint = "choose",
                       .pickerData = {"Male", "Female", "Other"}};
    // The first callback gets the chosen row and the field's name, the second runs when the wheel
    // opens. Both write to one list, so their order is checked as well.
    form->createField(
        d, "picker", [&](int row, const std::string& name) { events.push_back(name + std::to_string(row)); },
        [&] { events.push_back("open"); });
    // The hint in the box does not count as a choice, so the needed picker is still empty.
    EXPECT_EQ(verify().alert, dict("please_fill_data") + "gender.");

    ASSERT_TRUE(tap("choose"));
    EXPECT_EQ(events, std::vector<std::string>{"open"});
    runtime->advance(350);
    auto wheel =
        std::dynamic_pointer_cast<engine::PickerWheel>(allNamed(runtime->stage().root(), "picker").at(0));
    EXPECT_NEAR(wheel->contentBounds().y, H() - 222, 1e-6);
    // The group rises by the wheel's full height of 222, because the label at 450 lies below the
    // middle of the 570-high screen, which is 285.
    EXPECT_NEAR(main->y(), -222, 1e-6);  // the label is in the lower half
    EXPECT_EQ(drive({{"cmd", "pick"}, {"name", "picker"}, {"row", 2}})["ok"], true);
    ASSERT_TRUE(tap(dict("done")));
    // Turning the wheel alone reports nothing; the row is handed over by the done button.
    EXPECT_EQ(events, (std::vector<std::string>{"open", "gender2"}));
    runtime->advance(350);
    EXPECT_TRUE(allNamed(runtime->stage().root(), "picker").empty());
    EXPECT_NEAR(main->y(), 0, 1e-6);
    // The value is the row's number counted from 1, not its text: "Female" gives 2.
    EXPECT_EQ((*verify().values)["gender"], 2);

    ASSERT_TRUE(tap("Female"));  // the box shows the row now, and opens the wheel again
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(FormTest, ANewFormForgetsThePickersOfTheLastAndHidePickerClosesTheWheel) {
    make();
    form->createField({.name = "size",
                       .x = 100,
                       .y = 100,
                       .w = 100,
                       .h = 30,
                       .need = true,
                       .hint = "S/M/L",
                       .pickerData = {"S", "M", "L"}},
                      "picker");
    ASSERT_TRUE(tap("S/M/L"));
    runtime->advance(250);
    // Closes the wheel without choosing, so no row is written.
    form->hidePicker();
    runtime->advance(250);
    EXPECT_TRUE(allNamed(runtime->stage().root(), "picker").empty());
    EXPECT_NEAR(main->y(), 0, 1e-6);  // the label was in the upper half: the group never moved

    main->removeAll();
    make();
    // The new form has no fields, so it passes at once. A needed picker left over from the old
    // form would raise an alert here.
    EXPECT_TRUE(verify().values);  // the old required picker is gone with its form
}

TEST_F(FormTest, RadioChoicesExcludeEachOtherAndStartFromPrefer) {
    make();
    form->createField({.name = "sex",
                       .title = "Sex",
                       .x = 40,
                       .y = 100,
                       .item1 = "Male",
                       .item2 = "Female",
                       .value1 = "m",
                       .value2 = "f",
                       .prefer = "f"},
                      "radio");
    form->createField({.name = "news",
                       .title = "News",
                       .x = 40,
                       .y = 200,
                       .item1 = "Yes",
                       .item2 = "No",
                       .value1 = 1,
                       .value2 = 0},
                      "radio");
    // "news" has no preferred choice, so it is missing from the values altogether, while "sex"
    // starts with "f".
    EXPECT_EQ(*verify().values, (json{{"sex", "f"}}));
    auto yes = allNamed(main, "Yes").at(0);
    tapAt(yes->contentBounds().x + 10, yes->contentBounds().y + 10);
    auto male = allNamed(main, "Male").at(0);
    tapAt(male->contentBounds().x + 10, male->contentBounds().y + 10);
    // Values keep their type: "m" is text and 1 is a number.
    EXPECT_EQ(*verify().values, (json{{"sex", "m"}, {"news", 1}}));
    EXPECT_FALSE(std::dynamic_pointer_cast<engine::RadioSwitch>(allNamed(main, "Female").at(0))->isOn());
}

TEST_F(FormTest, HideInputMovesTheEntriesThreeScreenWidthsAwayAndShowInputBack) {
    make();
    form->createField(input("username", 100), "input");
    form->createField({.name = "note", .title = "Note", .x = 20, .y = 200, .w = 200, .h = 80}, "inputbox");
    form->hideInput();
    // A second hide must not move the entries again: "username" stands at 40 - 3 * W(), not 40 - 6
    // * W(), and a single show brings it back.
    form->hideInput();
    EXPECT_NEAR(entry("username")->x(), 40 - 3 * W(), 1e-9);
    EXPECT_NEAR(entry("note")->x(), 20 - 3 * W(), 1e-9);
    form->showInput();
    EXPECT_NEAR(entry("username")->x(), 40, 1e-9);
    EXPECT_NEAR(entry("note")->x(), 20, 1e-9);
}

TEST_F(FormTest, AnUnknownTypeDrawsNothingAndSaysSo) {
    make();
    form->createField(input("username"), "textarea");
    EXPECT_EQ(form->getObject()->numChildren(), 0u);
    auto lines = consoleLines();
    // The list must hold something before its last line is read.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("textarea"), std::string::npos);
}

}  // namespace
}  // namespace app
