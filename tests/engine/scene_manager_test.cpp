// Scene changes: phases in order with parameters, effects and their times, going back,
// discarding hidden scenes, and changes asked for while one runs.
#include "engine/scene_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>

#include "engine/image.h"
#include "engine/image_data.h"
#include "engine/qt/qt_renderer.h"
#include "runtime_fixture.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Logs "name:phase will|did" and, when there are parameters, their "k".
class RecordingScene : public Scene {
public:
    // Keeps a reference to the caller's log, so that several scenes write into one list and the
    // order of phases between scenes can be compared as a whole.
    explicit RecordingScene(Log& log) : m_log(log) {}
    void create(const SceneEvent& e) override { record("create", e); }
    void show(const SceneEvent& e) override { record("show", e); }
    void hide(const SceneEvent& e) override { record("hide", e); }
    void destroy(const SceneEvent& e) override { record("destroy", e); }
    // Empty unless a test sets it. It is called after the phase is logged, so the entry is there
    // even when the hook throws.
    std::function<void(const std::string& phase, const SceneEvent&)> hook;

private:
    // The will or did part is added for show and hide alone. dump() writes the parameter as JSON:
    // the number 7 gives k=7, while the text back keeps its quotes and gives k="back".
    void record(const std::string& phase, const SceneEvent& e) {
        std::string entry = name() + ":" + phase;
        if (phase == "show" || phase == "hide") entry += e.phase == ScenePhase::Will ? " will" : " did";
        if (e.params.is_object() && e.params.contains("k")) entry += " k=" + e.params["k"].dump();
        m_log.push_back(entry);
        if (hook) hook(phase, e);
    }
    Log& m_log;
};

class SceneManagerTest : public RuntimeTest {
protected:
    SceneManagerTest() {
        for (const char* name : {"a", "b", "c"})
            rt.scenes().registerScene(name, [this] {
                auto s = std::make_shared<RecordingScene>(log);
                // A second owner of each scene made here, so created.size() counts the factories'
                // runs and does not drop when the manager discards a scene.
                created.push_back(s);
                return s;
            });
    }
    SceneManager& scenes() { return rt.scenes(); }
    // The pointer is dereferenced unchecked, so the scene must have been visited and not discarded
    // since. Where null is a possible answer, the tests ask scenes().scene(name) directly.
    RecordingScene& scene(const std::string& name) {
        return static_cast<RecordingScene&>(*scenes().scene(name));
    }
    Log log;
    std::vector<std::shared_ptr<RecordingScene>> created;
};

TEST_F(SceneManagerTest, PhasesRunInOrderWithTheParameters) {
    // With no effect or time given, the whole change is made inside the call. No scene was shown
    // before, so there is no hide phase.
    scenes().gotoScene("a");
    EXPECT_EQ(log, (Log{"a:create", "a:show will", "a:show did"}));
    EXPECT_EQ(scenes().currentName(), "a");
    log.clear();

    scenes().gotoScene("b", {.effect = SceneEffect::SlideLeft, .time = 400, .params = {{"k", 7}}});
    EXPECT_EQ(log, (Log{"b:create k=7", "b:show will k=7", "a:hide will k=7"}));
    EXPECT_TRUE(scenes().changing());
    rt.advance(399);
    EXPECT_EQ(log.size(), 3u);
    // The new scene becomes the current one at the end of the effect, not at its start: at 399 of
    // 400 ms the old name still stands.
    EXPECT_EQ(scenes().currentName(), "a");
    rt.advance(1);
    EXPECT_EQ(
        log, (Log{"b:create k=7", "b:show will k=7", "a:hide will k=7", "a:hide did k=7", "b:show did k=7"}));
    EXPECT_EQ(scenes().currentName(), "b");
    EXPECT_EQ(scenes().previousName(), "a");
    EXPECT_FALSE(scenes().changing());
}

// The two scenes take turns, so from the second round on the incoming view has been the outgoing
// one before. Anything its last effect left in its position, scale or alpha would show up in the
// checks.
TEST_F(SceneManagerTest, EveryEffectEndsAtItsTimeWithTheNewViewInPlace) {
    const SceneEffect effects[] = {SceneEffect::Fade,         SceneEffect::CrossFade, SceneEffect::SlideLeft,
                                   SceneEffect::SlideRight,   SceneEffect::SlideDown, SceneEffect::SlideUp,
                                   SceneEffect::ZoomOutInFade};
    scenes().gotoScene("a");
    std::string next = "b";
    for (auto effect : effects) {
        for (int64_t time : {300, 400}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(effect) << " in " << time << " ms");
            std::string from = scenes().currentName();
            scenes().gotoScene(next, {.effect = effect, .time = time});
            // Stopping 1 ms short catches an effect that ends early; the last 1 ms catches one
            // that runs a frame too long.
            rt.advance(time - 1);
            EXPECT_TRUE(scenes().changing());
            rt.advance(1);
            EXPECT_FALSE(scenes().changing());
            EXPECT_EQ(scenes().currentName(), next);
            const auto& view = scene(next).view();
            EXPECT_EQ(view->x(), 0);
            EXPECT_EQ(view->y(), 0);
            EXPECT_EQ(view->xScale(), 1);
            EXPECT_EQ(view->alpha(), 1);
            EXPECT_TRUE(view->effectivelyVisible());
            EXPECT_FALSE(scene(from).view()->effectivelyVisible());
            next = from;
        }
    }
}

TEST_F(SceneManagerTest, SlidingViewsMoveTogetherOutOfAndIntoTheScreen) {
    scenes().gotoScene("a");
    scenes().gotoScene("b", {.effect = SceneEffect::SlideLeft, .time = 400});
    rt.advance(200);
    double w = rt.stage().contentWidth();
    double incoming = scene("b").view()->x(), outgoing = scene("a").view()->x();
    EXPECT_GT(incoming, 0);
    EXPECT_LT(incoming, w);
    // The views stay one screen width apart, so no gap or overlap opens between them: with a width
    // of 320 and the incoming view at 100, the outgoing one is at -220.
    EXPECT_DOUBLE_EQ(outgoing, incoming - w);
}

TEST_F(SceneManagerTest, TouchesAreBlockedWhileTheSceneChanges) {
    scenes().gotoScene("a");
    auto r = addRect(0, 0, 300, 300, scene("a").view());
    int touches = 0;
    r->setTouchListener([&](const TouchEvent&) {
        ++touches;
        return true;
    });
    scenes().gotoScene("b", {.effect = SceneEffect::Fade, .time = 300});
    rt.queueTouch(TouchPhase::Began, {10, 10});
    rt.advance(17);
    EXPECT_EQ(touches, 0);
    // Placed in the incoming view while the change still runs, to take the second touch. The first
    // touch must be dropped, not kept for later, or the final count would be 2.
    auto incoming = addRect(0, 0, 300, 300, scene("b").view());
    incoming->setTouchListener([&](const TouchEvent&) { return ++touches, true; });
    rt.advance(300);
    EXPECT_FALSE(scenes().changing());
    rt.queueTouch(TouchPhase::Began, {10, 10});
    rt.advance(17);
    EXPECT_EQ(touches, 1);  // blocked no longer than the change ran
}

TEST_F(SceneManagerTest, GoingBackShowsThePreviousSceneWithoutCreatingItAgain) {
    scenes().gotoScene("a");
    scenes().gotoScene("b");
    log.clear();
    // Going back swaps the current and previous names. The scene returned to is still held from
    // its first visit, so its phases start at show.
    scenes().gotoPrevious({.params = {{"k", "back"}}});
    EXPECT_EQ(log, (Log{"a:show will k=\"back\"", "b:hide will k=\"back\"", "b:hide did k=\"back\"",
                        "a:show did k=\"back\""}));
    EXPECT_EQ(scenes().currentName(), "a");
    EXPECT_EQ(scenes().previousName(), "b");
    EXPECT_EQ(created.size(), 2u);
}

TEST_F(SceneManagerTest, RemoveHiddenDestroysEveryHiddenSceneAndTheNextVisitCreatesItAgain) {
    scenes().gotoScene("a");
    scenes().gotoScene("b");
    scenes().gotoScene("c");
    // Held so that the view can be asked, after its scene is destroyed, whether it has left the
    // stage.
    auto oldView = scene("a").view();
    log.clear();
    scenes().removeHidden();
    EXPECT_EQ(log, (Log{"a:destroy", "b:destroy"}));
    EXPECT_EQ(scenes().scene("a"), nullptr);
    EXPECT_NE(scenes().scene("c"), nullptr);
    EXPECT_EQ(oldView->stage(), nullptr);
    scenes().removeScene("c");  // the current scene stays
    EXPECT_NE(scenes().scene("c"), nullptr);
    scenes().gotoScene("a");
    EXPECT_EQ(log.back(), "a:show did");
    // Four factory runs: a, b and c once each, then a once more because its first scene was
    // discarded.
    EXPECT_EQ(created.size(), 4u);
}

TEST_F(SceneManagerTest, RemoveHiddenCalledByTheIncomingSceneKeepsThatScene) {
    // Until the change finishes the incoming scene is not the current one yet.
    auto incoming = std::make_shared<RecordingScene>(log);
    // At this point b is still current and d is on its way in, so a is the one scene that may go.
    // Discarding d here would take away the view that the starting effect is to move.
    incoming->hook = [this](const std::string& phase, const SceneEvent& e) {
        if (phase == "show" && e.phase == ScenePhase::Will) scenes().removeHidden();
    };
    rt.scenes().registerScene("d", [&] { return incoming; });
    scenes().gotoScene("a");
    scenes().gotoScene("b");
    scenes().gotoScene("d", {.effect = SceneEffect::CrossFade, .time = 300});
    rt.advance(300);
    EXPECT_EQ(scenes().currentName(), "d");
    EXPECT_FALSE(scenes().changing());
    EXPECT_TRUE(incoming->view()->effectivelyVisible());
    EXPECT_EQ(scenes().scene("a"), nullptr);
    EXPECT_NE(scenes().scene("b"), nullptr);  // still going out when the call came
}

TEST_F(SceneManagerTest, ChangesAskedForDuringAChangeWaitAndOnlyTheLastIsMade) {
    scenes().gotoScene("a");
    scenes().gotoScene("b", {.effect = SceneEffect::Fade, .time = 300});
    scenes().gotoScene("c", {.effect = SceneEffect::Fade, .time = 300});  // replaced by the next one
    scenes().gotoScene("a", {.effect = SceneEffect::Fade, .time = 300});
    // The end of the change to b also starts the waiting one, so changing() holds although b is
    // already current. The waiting change gets its full 300 ms from there.
    rt.advance(300);
    EXPECT_EQ(scenes().currentName(), "b");
    EXPECT_TRUE(scenes().changing());
    rt.advance(300);
    EXPECT_EQ(scenes().currentName(), "a");
    EXPECT_EQ(scenes().previousName(), "b");
    EXPECT_FALSE(scenes().changing());
    EXPECT_EQ(created.size(), 2u);  // "c" was never made
}

TEST_F(SceneManagerTest, ACancelledEffectEndsTheChangeAtOnceWithTheNewViewInPlace) {
    for (auto effect :
         {SceneEffect::SlideLeft, SceneEffect::CrossFade, SceneEffect::Fade, SceneEffect::ZoomOutInFade}) {
        SCOPED_TRACE(static_cast<int>(effect));
        scenes().gotoScene("a");
        scenes().gotoScene("b", {.effect = effect, .time = 400});
        rt.advance(100);
        // Cancelling at 100 of 400 ms has to finish the change, not just stop the movement:
        // otherwise the views would stay half moved, faded or scaled, with no further step to put
        // them right.
        rt.transitions().cancelAll();
        EXPECT_FALSE(scenes().changing());
        EXPECT_EQ(scenes().currentName(), "b");
        EXPECT_EQ(log.back(), "b:show did");
        const auto& in = scene("b").view();
        EXPECT_EQ(in->x(), 0);
        EXPECT_EQ(in->y(), 0);
        EXPECT_EQ(in->alpha(), 1);
        EXPECT_EQ(in->xScale(), 1);
        EXPECT_FALSE(scene("a").view()->isVisible());
    }
}

TEST_F(SceneManagerTest, AViewRemovedDuringTheChangeAbandonsItAndTouchesReachTheOldScene) {
    scenes().gotoScene("a");
    auto r = addRect(0, 0, 300, 300, scene("a").view());
    int touches = 0;
    r->setTouchListener([&](const TouchEvent&) { return ++touches, true; });
    scenes().gotoScene("b", {.effect = SceneEffect::ZoomOutInFade, .time = 400});
    rt.advance(100);
    // Clears lines logged earlier, so the comparison below sees just the message about the
    // abandoned change.
    rt.console().drain();
    scene("b").view()->removeSelf();
    EXPECT_FALSE(scenes().changing());
    EXPECT_EQ(scenes().currentName(), "a");
    EXPECT_EQ(rt.console().drain(),
              std::vector<std::string>{"Scene change to \"b\" abandoned: its view was removed"});
    // The outgoing view was partly through its own effect, so giving up the change must also
    // restore its alpha and scale.
    const auto& back = scene("a").view();
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(back->alpha(), 1);
    EXPECT_EQ(back->xScale(), 1);
    rt.advance(400);  // the outgoing effect does not go on
    EXPECT_EQ(back->alpha(), 1);
    rt.queueTouch(TouchPhase::Began, {10, 10});
    rt.advance(17);
    EXPECT_EQ(touches, 1);

    scenes().gotoScene("c");  // the next change is made as usual
    EXPECT_EQ(scenes().currentName(), "c");
}

TEST_F(SceneManagerTest, UnknownSceneOrTheCurrentOneChangesNothing) {
    scenes().gotoScene("a");
    log.clear();
    scenes().gotoScene("nowhere");
    scenes().gotoScene("a");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(scenes().currentName(), "a");
}

TEST_F(SceneManagerTest, ExceptionInAPhaseGoesToTheErrorListenerAndTheChangeFinishes) {
    scenes().gotoScene("a");
    // The hook throws in both parts of hide, hence two errors. The second comes just before the
    // new scene's last phase, so a failing phase must not keep the following ones from running.
    scene("a").hook = [](const std::string& phase, const SceneEvent&) {
        if (phase == "hide") throw std::runtime_error("hide failed");
    };
    scenes().gotoScene("b", {.effect = SceneEffect::Fade, .time = 300});
    rt.advance(300);
    EXPECT_EQ(errors, (std::vector<std::string>{"hide failed", "hide failed"}));
    EXPECT_EQ(scenes().currentName(), "b");
    EXPECT_EQ(log.back(), "b:show did");
}

// A hidden scene keeps its pictures' decodes, to be shown again at once; discarded, the pictures
// only it showed let their decodes go, and one that the shown scene paints too keeps its decode.
TEST_F(SceneManagerTest, PicturesOnlyADiscardedSceneShowedLetTheirDecodesGo) {
    // Called twice with one name, it writes the same file again and returns a second Image for
    // that path. The two share one decode, which the last check relies on.
    auto picture = [&](const std::string& name) {
        const std::string path = testing::TempDir() + "/scene_" + name + ".png";
        QImage pixels(64, 64, QImage::Format_RGB32);
        pixels.fill(Qt::blue);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and would
        // not compile in a lambda that returns an Image.
        EXPECT_TRUE(pixels.save(QString::fromStdString(path)));
        return Image::create(rt.assets(), path, Folder::Resource, 30, 30);
    };
    // Painting is what makes a picture decode, so this is run for that effect and the image it
    // returns is dropped.
    auto paint = [&] { renderStage(rt.stage(), rt.assets(), rt.pixelsPerUnit()); };
    scenes().gotoScene("a");
    auto own = picture("own"), shared = picture("shared"), alsoShared = picture("shared");
    scene("a").view()->insert(own);
    scene("a").view()->insert(shared);
    paint();
    scenes().gotoScene("b");
    scene("b").view()->insert(alsoShared);
    paint();
    EXPECT_TRUE(own->data()->decoded()) << "hidden";
    EXPECT_TRUE(shared->data()->decoded());

    // Discards a, the one scene holding own. The file behind shared is also painted through
    // alsoShared in the view of b.
    scenes().removeHidden();
    EXPECT_FALSE(own->data()->decoded());
    EXPECT_TRUE(shared->data()->decoded()) << "the shown scene paints it";
}

}  // namespace
}  // namespace engine
