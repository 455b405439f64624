// The driver end to end on a small scene: reading, tapping, dragging, typing, alerts, waiting on
// the virtual clock, bad lines, screenshots and the line loop.
#include "engine/driver.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/text.h"
#include "runtime_fixture.h"

namespace engine {
namespace {

using nlohmann::json;

// Sends commands to a Driver bound to the fixture's runtime and checks both the JSON answer and
// what happened to the scene, the clock and the listeners. exec turns a command into text first,
// so the driver parses it as it would a line of input; the tests for bad lines and for the line
// loop pass raw text instead. Scenes are built directly on the runtime with addText, addButton and
// the fixture's addRect, and findNode then searches the dumped tree. Apart from the test of the
// live command, time is virtual, so waits can be checked to the millisecond.
class DriverTest : public RuntimeTest {
protected:
    json exec(const json& command) { return driver.execute(command.dump()); }

    std::shared_ptr<Text> addText(const std::string& text, double x, double y,
                                  const std::shared_ptr<Group>& parent = nullptr) {
        // The position counts within the parent: a text at (25, 25) in a card at (10, 20) lands at
        // (35, 45) on the stage. Without a parent the text goes into the scenes layer, above
        // whatever was inserted there earlier.
        auto t = Text::create(rt.assets(), text, TextStyle{});
        t->setPosition(x, y);
        (parent ? parent : rt.stage().scenes())->insert(t);
        return t;
    }

    // A rectangle labelled `label` that counts the taps it gets.
    std::shared_ptr<RectShape> addButton(const std::string& label, double x, double y, int& taps) {
        auto r = addRect(x, y, 100, 40);
        // Counts the tap and returns true to claim it. The counter is held by reference, so it
        // must outlive the button.
        r->setTapListener([&taps](const TapEvent&) { return ++taps, true; });
        // The label is centred on the 100 x 40 rectangle and inserted after it, so it is drawn on
        // top. It has no listener of its own, so a tap aimed at the text reaches the rectangle.
        addText(label, x + 50, y + 20);
        return r;
    }

    // Built after the base fixture, whose runtime it refers to, and destroyed before it.
    Driver driver{rt};
};

// Finds the first node of a tree dump with the given test name or text.
const json* findNode(const json& node, const std::string& key, const std::string& value) {
    // Checks the node itself before its children, so the first match in drawing order wins. The
    // key must hold a string wherever it occurs, because value() throws on another type. The
    // result points into the given tree, which therefore has to be kept in a variable while the
    // pointer is used.
    if (node.value(key, "") == value) return &node;
    if (!node.contains("children")) return nullptr;
    for (const auto& child : node["children"])
        if (const json* found = findNode(child, key, value)) return found;
    return nullptr;
}

TEST_F(DriverTest, LiveHandsTheClockToRealTimeWhereAnIdleAppSchedulesNoFrame) {
    rt.frame(0);  // the first paint
    EXPECT_EQ(rt.nextFrameInMs(), -1) << "driven: only commands move the clock";
    EXPECT_EQ(exec({{"cmd", "live"}}), (json{{"ok", true}}));
    // Delivering I/O with nothing pending must not ask for a frame, or an idle app would keep
    // waking up.
    for (int i = 0; i < 3; ++i) rt.deliverIo();
    EXPECT_EQ(rt.nextFrameInMs(), -1) << "idle: nothing wakes the loop";
    // The one frame counted is the rt.frame(0) at the start; neither the live command nor the
    // deliveries added any.
    EXPECT_EQ(exec({{"cmd", "frames"}}), (json{{"ok", true}, {"frames", 1}, {"painted", 1}}));
    rt.guard([&] { rt.timers().performWithDelay(300, [](const TimerEvent&) {}); });
    // Real time runs on between setting the timer and asking, so a little under 300 is expected;
    // the bound leaves 100 ms for a slow machine.
    EXPECT_GT(rt.nextFrameInMs(), 200) << "a frame when the timer falls due";
}

TEST_F(DriverTest, TapByTextHitsTheTopmostObjectShowingIt) {
    int bottomTaps = 0, topTaps = 0;
    addButton("Pay", 0, 0, bottomTaps);
    // Inserted later, this button is the topmost one showing "Pay", although the two do not
    // overlap.
    addButton("Pay", 0, 100, topTaps)->setTestName("payButton");

    json answer = exec({{"cmd", "tap"}, {"text", "Pay"}});
    EXPECT_TRUE(answer["ok"]) << answer;
    // The answer gives the point tapped, the centre of the label: 0 + 50 and 100 + 20.
    EXPECT_DOUBLE_EQ(answer["x"], 50);
    EXPECT_DOUBLE_EQ(answer["y"], 120);
    EXPECT_EQ(topTaps, 1);
    EXPECT_EQ(bottomTaps, 0);

    EXPECT_TRUE(exec({{"cmd", "tap"}, {"name", "payButton"}})["ok"]);
    EXPECT_TRUE(exec({{"cmd", "tap"}, {"text", "payButton"}})["ok"]);  // a test name as second choice
    EXPECT_TRUE(exec({{"cmd", "tap"}, {"x", 10}, {"y", 10}})["ok"]);
    // Three taps reached the upper button: by its text, by its test name, and by its test name
    // given as text. The tap at (10, 10) fell on the other one.
    EXPECT_EQ(topTaps, 3);
    EXPECT_EQ(bottomTaps, 1);
}

TEST_F(DriverTest, TapOnNothingVisibleAnswersAnError) {
    int taps = 0;
    // Lies under both unseen texts at (50, 20), so a tap wrongly sent to either of them would be
    // counted here.
    addRect(0, 0, 100, 40)->setTapListener([&taps](const TapEvent&) { return ++taps, true; });
    addText("Hidden", 50, 20)->setVisible(false);
    auto faded = Group::create();
    faded->setAlpha(0);
    rt.stage().scenes()->insert(faded);
    addText("Faded", 50, 20, faded)->setTestName("fadedName");

    // Covers a text that does not exist, one hidden itself, one hidden through its group's alpha,
    // the same one by test name, and a tap with no target at all.
    for (const json& tap : {json{{"cmd", "tap"}, {"text", "Nowhere"}},
                            json{{"cmd", "tap"}, {"text", "Hidden"}}, json{{"cmd", "tap"}, {"text", "Faded"}},
                            json{{"cmd", "tap"}, {"name", "fadedName"}}, json{{"cmd", "tap"}}}) {
        json answer = exec(tap);
        EXPECT_EQ(answer["ok"], false) << tap;
        EXPECT_FALSE(answer.value("error", "").empty()) << tap;
    }
    EXPECT_EQ(taps, 0);
}

TEST_F(DriverTest, TextsAndTreeShowWhatIsVisibleInDrawingOrder) {
    auto card = Group::create();
    card->setPosition(10, 20);
    rt.stage().scenes()->insert(card);
    addRect(0, 0, 50, 50, card)->setTestName("box");
    auto hello = addText("Hello", 25, 25, card);
    addText("Secret", 0, 0)->setVisible(false);
    // The file does not exist, yet the image must still appear in the tree with its file name.
    card->insert(Image::create(rt.assets(), "missing.png", Folder::Resource, 10, 10));
    card->insert(Container::create(20, 20));
    addText("World", 100, 100);

    // Two and not three: the hidden "Secret" is left out here, while the tree below still lists it
    // with visible set to false.
    json texts = exec({{"cmd", "texts"}})["texts"];
    ASSERT_EQ(texts.size(), 2u) << texts;
    EXPECT_EQ(texts[0]["text"], "Hello");
    EXPECT_EQ(texts[1]["text"], "World");
    Rect b = hello->contentBounds();
    EXPECT_NEAR(texts[0]["x"].get<double>(), b.x, 1e-3);
    EXPECT_NEAR(texts[0]["width"].get<double>(), b.width, 1e-3);
    EXPECT_GT(b.width, 0);

    json tree = exec({{"cmd", "tree"}})["tree"];
    const json* box = findNode(tree, "testName", "box");
    ASSERT_NE(box, nullptr) << tree;
    EXPECT_EQ((*box)["type"], "rect");
    // Positions in the tree are those on the stage: the box is at (0, 0) in its card, and the card
    // is at (10, 20).
    EXPECT_EQ((*box)["x"], 10);
    EXPECT_EQ((*box)["y"], 20);
    EXPECT_EQ((*box)["width"], 50);
    EXPECT_EQ((*box)["visible"], true);
    const json* secret = findNode(tree, "text", "Secret");
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ((*secret)["type"], "text");
    EXPECT_EQ((*secret)["visible"], false);
    const json* image = findNode(tree, "file", "missing.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ((*image)["type"], "image");
    // Walks from the root through the scenes layer to the card, whose last child is the container
    // inserted last.
    EXPECT_EQ(tree["children"][0]["children"][0]["children"].back()["type"], "container");
}

TEST_F(DriverTest, TextsAndTapLeaveOutWhatAMemberCannotSee) {
    int menuTaps = 0;
    addButton("Menu row", 0, 0, menuTaps);
    addText("Under a page", 200, 100);
    // Centred on the page's left edge at x = 150, so its left half stays in sight and the text
    // still counts as seen.
    addText("Half under the page", 150, 150);
    addText("Through glass", 160, 310);
    auto page = addRect(150, 50, 170, 200);  // opaque, drawn above the texts before it
    addText("On the page", 230, 150);
    addRect(0, 280, 320, 60)->setFillColor({1, 1, 1, 0.5f});  // lets what lies under show
    auto faded = addRect(0, 0, 320, 80);
    // Just short of opaque, so the "Menu row" beneath it still counts as seen.
    faded->setAlpha(0.99);
    // The content is 320 wide, so a text centred at 400 lies beyond the right edge.
    addText("Off screen", 400, 100);
    auto clip = Container::create(100, 30);
    clip->setPosition(50, 400);
    rt.stage().scenes()->insert(clip);
    // The container is 30 high and cuts off what lies outside it, so a text at y = 100 within it
    // does not show.
    addText("Clipped away", 0, 100, clip);
    addText("In the box", 0, 0, clip);

    auto textsNow = [&] {
        std::vector<std::string> list;
        // The answer is kept in a variable because looping over an element of a temporary object
        // would leave a dangling reference.
        json answer = exec({{"cmd", "texts"}});
        for (const auto& entry : answer["texts"]) list.push_back(entry["text"]);
        return list;
    };
    const std::vector<std::string> seen = {"Menu row", "Half under the page", "Through glass", "On the page",
                                           "In the box"};
    EXPECT_EQ(textsNow(), seen);

    // A modal backdrop hides all that lies under it, though it is nearly transparent.
    auto backdrop = addRect(0, 0, 320, 480);
    backdrop->setAlpha(0.01);
    backdrop->setModalBackdrop(true);
    addText("Popup", 160, 240);
    EXPECT_EQ(textsNow(), std::vector<std::string>{"Popup"});
    EXPECT_EQ(exec({{"cmd", "tap"}, {"text", "Menu row"}})["ok"], false);
    json tree = exec({{"cmd", "tree"}})["tree"];
    const json* row = findNode(tree, "text", "Menu row");
    ASSERT_NE(row, nullptr) << tree;
    // Covered and visible are separate answers: the row is still switched on, but something above
    // hides it. A tap by text is refused because of the cover alone.
    EXPECT_EQ((*row)["covered"], true);
    EXPECT_EQ((*row)["visible"], true);
    EXPECT_EQ((*findNode(tree, "text", "Popup"))["covered"], false);

    backdrop->removeSelf();
    page->setX(480);  // slid out of view: what it covered shows
    // With the backdrop gone, the tap passes through the faded rectangle, which has no listener,
    // and reaches the button.
    EXPECT_EQ(exec({{"cmd", "tap"}, {"text", "Menu row"}})["ok"], true);
    EXPECT_EQ(menuTaps, 1);
    auto after = textsNow();
    EXPECT_NE(std::find(after.begin(), after.end(), "Under a page"), after.end());
}

TEST_F(DriverTest, DragSendsBeganMovesAndEndedOverItsTime) {
    struct Seen {
        TouchPhase phase;
        Point pos;
        int64_t time;
    };
    std::vector<Seen> seen;
    int taps = 0;
    auto area = addRect(0, 0, 320, 480);
    // Taking each touch with its time lets the test check the order, the path and the duration of
    // the drag together.
    area->setTouchListener([&](const TouchEvent& e) {
        return seen.push_back({e.phase, e.pos, e.time}), true;
    });
    area->setTapListener([&](const TapEvent&) { return ++taps, true; });

    EXPECT_TRUE(exec({{"cmd", "drag"}, {"x1", 20}, {"y1", 30}, {"x2", 120}, {"y2", 30}, {"ms", 100}})["ok"]);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().phase, TouchPhase::Began);
    EXPECT_DOUBLE_EQ(seen.front().pos.x, 20);
    EXPECT_EQ(seen.back().phase, TouchPhase::Ended);
    EXPECT_DOUBLE_EQ(seen.back().pos.x, 120);
    // The touches must be spread over at least the requested 100 ms of virtual time, not sent all
    // at once.
    EXPECT_GE(seen.back().time - seen.front().time, 100);
    // Looks at the touches between the first and the last; each must be a move that never goes
    // back towards the start.
    for (size_t i = 1; i + 1 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].phase, TouchPhase::Moved);
        EXPECT_GE(seen[i].pos.x, seen[i - 1].pos.x);
    }
    // The finger travelled 100 units, so lifting it must not also count as a tap on the same
    // object.
    EXPECT_EQ(taps, 0);
}

TEST_F(DriverTest, WaitForTextAdvancesUntilItShowsOrTimesOut) {
    rt.timers().performWithDelay(500, [&](const TimerEvent&) { addText("Done", 100, 100); });

    // The timer is due at 500, so a limit of 499 runs out one millisecond early, with the clock
    // stopped exactly at the limit.
    json early = exec({{"cmd", "waitFor"}, {"text", "Done"}, {"timeout_ms", 499}});
    EXPECT_FALSE(early["ok"]);
    EXPECT_NE(early.value("error", "").find("Done"), std::string::npos) << early;
    EXPECT_EQ(now(), 499);

    json found = exec({{"cmd", "waitFor"}, {"text", "Done"}, {"timeout_ms", 100}});
    EXPECT_TRUE(found["ok"]) << found;
    EXPECT_GE(now(), 500);
    // The wait began at 499. The text is due 1 ms later, but the clock may step past 500, so the
    // wait is compared with the actual clock and not with 1.
    EXPECT_EQ(found["waited_ms"], now() - 499);

    int64_t before = now();
    // A text already on screen answers at once, without moving the clock.
    EXPECT_EQ(exec({{"cmd", "waitFor"}, {"text", "Done"}, {"timeout_ms", 100}})["waited_ms"], 0);
    EXPECT_EQ(now(), before);
}

TEST_F(DriverTest, WaitForSceneWaitsUntilTheChangeHasEnded) {
    rt.scenes().registerScene("landing", [] { return std::make_shared<Scene>(); });
    rt.scenes().gotoScene("landing", {.effect = SceneEffect::Fade, .time = 400, .params = nullptr});

    json found = exec({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 1000}});
    EXPECT_TRUE(found["ok"]) << found;
    // The wait has to last through the whole 400 ms fade; the new scene's name being current is
    // not enough.
    EXPECT_GE(found["waited_ms"].get<int64_t>(), 400);
    EXPECT_EQ(exec({{"cmd", "scene"}})["scene"], "landing");

    json other = exec({{"cmd", "waitFor"}, {"scene", "menu"}, {"timeout_ms", 50}});
    EXPECT_FALSE(other["ok"]);
    // The error names the scene that is showing, which tells the reader of a failed script where
    // the app got stuck.
    EXPECT_NE(other.value("error", "").find("landing"), std::string::npos) << other;
}

TEST_F(DriverTest, TypeReachesTheFieldAndItsListenerWhileItIsVisible) {
    auto form = Group::create();
    rt.stage().scenes()->insert(form);
    auto field = rt.natives().newTextField(160, 300, 200, 30);
    field->setPlaceholder("E-mail");
    form->insert(field);
    std::vector<InputEvent> events;
    field->setInputListener([&](const InputEvent& e) { events.push_back(e); });

    json fields = exec({{"cmd", "fields"}})["fields"];
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]["id"], field->id());
    EXPECT_EQ(fields[0]["placeholder"], "E-mail");
    // The field is centred at 160 and is 200 wide, so its left edge is at 60.
    EXPECT_EQ(fields[0]["x"], 60);
    EXPECT_EQ(fields[0]["visible"], true);

    json typed = exec({{"cmd", "type"}, {"field", field->id()}, {"text", "a@b.co"}, {"submit", true}});
    EXPECT_TRUE(typed["ok"]) << typed;
    EXPECT_EQ(field->text(), "a@b.co");
    EXPECT_EQ(rt.natives().keyboardFocus(), field);
    // Typing focuses the field first, then sets the whole text in one step. That gives one Began,
    // one Editing with the full text and one Submitted, not an event per character.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].phase, InputPhase::Began);
    EXPECT_EQ(events[1].phase, InputPhase::Editing);
    EXPECT_EQ(events[1].text, "a@b.co");
    EXPECT_EQ(events[2].phase, InputPhase::Submitted);

    form->setAlpha(0);
    EXPECT_EQ(exec({{"cmd", "fields"}})["fields"][0]["visible"], false);
    EXPECT_FALSE(exec({{"cmd", "type"}, {"field", field->id()}, {"text", "x"}})["ok"]);
    // An id that belongs to no field is refused in the same way as a hidden field, and the check
    // below shows that neither attempt changed the text.
    EXPECT_FALSE(exec({{"cmd", "type"}, {"field", field->id() + 100}, {"text", "x"}})["ok"]);
    EXPECT_EQ(field->text(), "a@b.co");
}

TEST_F(DriverTest, NotificationsListsTheLocalNotificationsShownInOrder) {
    // With nothing shown yet, the list is an empty array and not a missing entry.
    EXPECT_EQ(exec({{"cmd", "notifications"}})["notifications"], json::array());
    rt.natives().showNotification("Frothly", "Your washer No. 005 is done");
    rt.natives().showNotification("Frothly", "เครื่องอบผ้าหมายเลข 003 ของคุณอบเสร็จแล้ว");
    json shown = exec({{"cmd", "notifications"}})["notifications"];
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], json({{"title", "Frothly"}, {"text", "Your washer No. 005 is done"}}));
    EXPECT_EQ(shown[1]["text"], "เครื่องอบผ้าหมายเลข 003 ของคุณอบเสร็จแล้ว");
}

TEST_F(DriverTest, AnswerPressesAButtonOfTheTopmostAlert) {
    std::vector<std::string> answered;
    rt.natives().showAlert("First", "one", {"OK"},
                           [&](int i) { answered.push_back("First " + std::to_string(i)); });
    rt.natives().showAlert("Second", "two", {"Yes", "No"},
                           [&](int i) { answered.push_back("Second " + std::to_string(i)); });

    json alerts = exec({{"cmd", "alerts"}})["alerts"];
    ASSERT_EQ(alerts.size(), 2u);
    // Alerts are listed from the bottom up, so the topmost one comes last.
    EXPECT_EQ(alerts[1]["title"], "Second");
    EXPECT_EQ(alerts[1]["buttons"], json({"Yes", "No"}));

    EXPECT_FALSE(exec({{"cmd", "answer"}, {"button", 3}})["ok"]);
    // Buttons count from 1, so 0 is refused just as 3 is for an alert with two buttons. A refused
    // answer leaves the alert open for the next command.
    EXPECT_FALSE(exec({{"cmd", "answer"}, {"button", 0}})["ok"]);
    EXPECT_TRUE(exec({{"cmd", "answer"}, {"button", 2}})["ok"]);
    EXPECT_TRUE(exec({{"cmd", "answer"}, {"button", 1}})["ok"]);
    // Each accepted answer closed one alert, Second before First, so none is left to press.
    EXPECT_FALSE(exec({{"cmd", "answer"}, {"button", 1}})["ok"]);
    EXPECT_EQ(answered, (std::vector<std::string>{"Second 2", "First 1"}));
}

TEST_F(DriverTest, EventsKeysConsoleAndDisplayReachTheRuntime) {
    std::vector<std::string> events;
    rt.system().addSystemListener([&](const SystemEvent& e) { events.push_back(e.type); });
    rt.system().addKeyListener([](const KeyEvent& e) { return e.keyName == "back"; });

    EXPECT_TRUE(exec({{"cmd", "event"}, {"name", "resume"}})["ok"]);
    // A name the driver does not know is refused and raises no event, as the single recorded entry
    // shows.
    EXPECT_FALSE(exec({{"cmd", "event"}, {"name", "sleep"}})["ok"]);
    EXPECT_EQ(events, std::vector<std::string>{"applicationResume"});
    // The answer passes on what the key listener returned, which is true for "back" alone.
    EXPECT_EQ(exec({{"cmd", "key"}, {"name", "back"}})["handled"], true);
    EXPECT_EQ(exec({{"cmd", "key"}, {"name", "a"}})["handled"], false);

    rt.console().print("hello");
    EXPECT_EQ(exec({{"cmd", "console"}})["lines"], json({"hello"}));
    // Reading the console empties it, so the second call finds no lines.
    EXPECT_EQ(exec({{"cmd", "console"}})["lines"], json::array());

    json display = exec({{"cmd", "display"}});
    EXPECT_EQ(display["contentWidth"], 320);
    EXPECT_EQ(display["contentHeight"], 480);
    EXPECT_EQ(display["pixelWidth"], 640);
    EXPECT_EQ(display["pixelHeight"], 960);
    EXPECT_EQ(display["scale"], 2);
    EXPECT_EQ(display["statusBarHeight"], 20);
}

TEST_F(DriverTest, BadLinesAnswerAnErrorAndTheDriverGoesOn) {
    // A handler that throws must not end the driver; the exception's message becomes the error
    // text.
    driver.addCommand("boom", [](const json&) -> json { throw std::runtime_error("boom went off"); });
    // A handler has to return an object. A bare number cannot carry an ok entry, so it becomes an
    // error that names the command.
    driver.addCommand("number", [](const json&) -> json { return 5; });
    struct Case {
        std::string line, errorMentions;
    };
    // Each line comes with a word its error must mention, mostly the argument at fault. Besides
    // missing and wrongly typed values, the cases include a negative time, one too large for a
    // 64-bit count, a fractional field id, and a wait given both a text and a scene.
    const std::vector<Case> cases = {
        {"", "JSON"},
        {"{\"cmd\":", "JSON"},
        {"[1,2]", "object"},
        {"{}", "cmd"},
        {"{\"cmd\":5}", "cmd"},
        {"{\"cmd\":\"fly\"}", "fly"},
        {"{\"cmd\":\"advance\"}", "ms"},
        {"{\"cmd\":\"advance\",\"ms\":\"10\"}", "ms"},
        {"{\"cmd\":\"advance\",\"ms\":-1}", "ms"},
        {"{\"cmd\":\"advance\",\"ms\":1e300}", "ms"},
        {"{\"cmd\":\"waitFor\",\"timeout_ms\":10}", "text"},
        {"{\"cmd\":\"waitFor\",\"text\":\"a\",\"scene\":\"b\",\"timeout_ms\":10}", "text"},
        {"{\"cmd\":\"tap\",\"x\":1}", "y"},
        {"{\"cmd\":\"tap\",\"text\":7}", "text"},
        {"{\"cmd\":\"type\",\"field\":1.5,\"text\":\"a\"}", "field"},
        {"{\"cmd\":\"type\",\"field\":1,\"text\":\"a\",\"submit\":\"yes\"}", "submit"},
        {"{\"cmd\":\"answer\",\"button\":true}", "button"},
        {"{\"cmd\":\"screenshot\"}", "path"},
        {"{\"cmd\":\"boom\"}", "boom went off"},
        {"{\"cmd\":\"number\"}", "number"},
    };
    for (const auto& c : cases) {
        json answer = driver.execute(c.line);
        EXPECT_EQ(answer["ok"], false) << c.line;
        EXPECT_NE(answer.value("error", "").find(c.errorMentions), std::string::npos)
            << c.line << " -> " << answer;
    }
    // None of the refused lines moved the clock, and the command after them is answered normally.
    EXPECT_EQ(now(), 0);
    EXPECT_EQ(exec({{"cmd", "scene"}})["ok"], true);
}

TEST_F(DriverTest, AddedCommandsAnswerOkUnlessTheySayOtherwise) {
    driver.addCommand("state", [](const json& c) { return json{{"value", c.value("field", "")}}; });
    driver.addCommand("refuse", [](const json&) { return json{{"ok", false}, {"error", "not now"}}; });
    // The handler returned just the value; the driver added ok as true. In the next case the
    // handler sets ok to false itself, and that is kept.
    EXPECT_EQ(exec({{"cmd", "state"}, {"field", "lang"}}), json({{"ok", true}, {"value", "lang"}}));
    EXPECT_EQ(exec({{"cmd", "refuse"}}), json({{"ok", false}, {"error", "not now"}}));
}

TEST_F(DriverTest, ScreenshotWritesAPngOfTheContentSizeTimesTheScale) {
    addRect(0, 0, 100, 100)->setFillColor({1, 0, 0, 1});
    QTemporaryDir dir;
    std::string path = dir.filePath("shot.png").toStdString();

    json answer = exec({{"cmd", "screenshot"}, {"path", path}});
    EXPECT_TRUE(answer["ok"]) << answer;
    EXPECT_EQ(answer["width"], 640);
    EXPECT_EQ(answer["height"], 960);
    QImage shot(QString::fromStdString(path));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(640, 960));
    // Two pixels per content unit put this pixel at (50, 50) in the content, well inside the red
    // square.
    EXPECT_EQ(shot.pixelColor(100, 100), QColor(Qt::red));

    // The folder is not created for the caller; a picture that cannot be saved answers with an
    // error.
    std::string unwritable = dir.filePath("no-such-folder/shot.png").toStdString();
    EXPECT_FALSE(exec({{"cmd", "screenshot"}, {"path", unwritable}})["ok"]);
}

TEST_F(DriverTest, PaintPaintsTheFrameInMemoryAndReadsTheColourAtAContentPosition) {
    addRect(0, 0, 100, 100)->setFillColor({1, 0, 0, 1});
    EXPECT_EQ(exec({{"cmd", "paint"}}), json({{"ok", true}, {"width", 640}, {"height", 960}}));
    // The position is in content units: 99 is still inside the square, which ends at 100, while
    // 101 falls on the black background.
    EXPECT_EQ(exec({{"cmd", "paint"}, {"x", 99}, {"y", 99}})["colour"], "#FF0000");
    EXPECT_EQ(exec({{"cmd", "paint"}, {"x", 101}, {"y", 50}})["colour"], "#000000");
    // Valid x values run from 0 to just below 320, so 320 and -1 are both refused, as is an x
    // without its y.
    for (const json& outside :
         {json{{"cmd", "paint"}, {"x", 320}, {"y", 0}}, json{{"cmd", "paint"}, {"x", -1}, {"y", 0}},
          json{{"cmd", "paint"}, {"x", 5}}}) {
        EXPECT_EQ(exec(outside)["ok"], false) << outside;
    }
}

TEST_F(DriverTest, RunAnswersOneLinePerCommandAndStopsAtQuit) {
    // Four lines go in and three answers come out: the bad line is answered without ending the
    // loop, quit is answered too, and the line after it is never carried out. The clock therefore
    // ends at 100 and not 200.
    std::istringstream in(
        "{\"cmd\":\"advance\",\"ms\":100}\nnot json\n{\"cmd\":\"quit\"}\n"
        "{\"cmd\":\"advance\",\"ms\":100}\n");
    std::ostringstream out;
    EXPECT_EQ(driver.run(in, out), 0);

    std::vector<json> answers;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) answers.push_back(json::parse(line));
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["ok"], true);
    EXPECT_EQ(answers[1]["ok"], false);
    EXPECT_EQ(answers[2]["ok"], true);
    EXPECT_EQ(now(), 100);
}

}  // namespace
}  // namespace engine
