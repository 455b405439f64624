// Image sliders: the first image and the loading text, downloads kept in the cache, the automatic
// move that wraps, drags on both sides of the tolerance, and nothing left running once gone.
#include "engine/widgets/image_slider.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "engine/http_fake.h"
#include "engine/text.h"
#include "widgets_fixture.h"

namespace engine {
namespace {

// Runs image sliders against a fake HTTP client and steps the clock to see which image is current
// and how far the strip has moved. The fixture answers requests with a small generated PNG; a test
// that needs delays or failures installs its own handler before make builds the slider, since the
// downloads start from there. The current image counts from 0 while firstImage counts from 1, and
// at rest the offset is minus the index times the width.
constexpr double kW = 200, kH = 100;

std::string pngBytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

struct CacheFolder {
    QTemporaryDir dir;
    RuntimeOptions options() const {
        RuntimeOptions o;
        o.folders.cache = dir.path().toStdString();
        return o;
    }
};

// The folder is the first base, so it exists before WidgetTest receives options pointing at it and
// is removed only after the runtime is gone. As a member it would be constructed too late.
class ImageSliderTest : private CacheFolder, public WidgetTest {
protected:
    ImageSliderTest() : WidgetTest(CacheFolder::options()) {
        http.setHandler([](const FakeHttpClient::Sent&) {
            return FakeHttpClient::Script(httpAnswer(200, pngBytes(40, 20)));
        });
    }

    std::shared_ptr<ImageSlider> make(size_t images, ImageSliderOptions o = {}) {
        o.width = kW;
        o.height = kH;
        // Every slider gets the same numbered names from b0 up, so a handler can pick out one
        // image and a second slider in a test asks for pictures the first has already fetched.
        for (size_t i = 0; i < images; ++i)
            o.images.push_back("http://127.0.0.1:1/b" + std::to_string(i) + ".png");
        auto slider = ImageSlider::create(rt, http, o);
        slider->setAnchor(0, 0);
        rt.stage().scenes()->insert(slider);
        return slider;
    }
    static ImageSliderOptions moving() {
        ImageSliderOptions o;
        o.autoMoveMs = 10000;
        o.animationTime = 1200;
        return o;
    }
    // Texts inside the slider that show.
    static int loadingTexts(const Group& group) {
        int n = 0;
        for (size_t i = 0; i < group.numChildren(); ++i) {
            auto child = group.child(i);
            if (auto text = std::dynamic_pointer_cast<Text>(child); text && text->text() == "...") ++n;
            // Texts nested in inner groups count too, at any depth.
            if (auto inner = std::dynamic_pointer_cast<Group>(child)) n += loadingTexts(*inner);
        }
        return n;
    }

    // Constructed after the bases because it needs their runtime, and destroyed before them.
    FakeHttpClient http{rt};
};

TEST_F(ImageSliderTest, ShowsTheFirstImageAndLoadingTextsUntilThePicturesAreIn) {
    // The 100 ms delay gives the test time to see the loading texts; the advance of 150 below
    // outlasts it.
    http.setHandler([](const FakeHttpClient::Sent&) {
        return FakeHttpClient::Script(httpAnswer(200, pngBytes(40, 20)), 100);
    });
    ImageSliderOptions o;
    o.firstImage = 2;
    auto slider = make(3, o);
    EXPECT_EQ(slider->current(), 1u);
    EXPECT_EQ(slider->offset(), -kW);
    EXPECT_EQ(loadingTexts(*slider), 3);
    ASSERT_EQ(http.sent().size(), 3u);
    EXPECT_TRUE(http.sent()[0].requirePicture);
    rt.advance(150);
    EXPECT_TRUE(slider->isLoaded(0) && slider->isLoaded(1) && slider->isLoaded(2));
    EXPECT_EQ(loadingTexts(*slider), 0);

    // The pictures are in the cache now: another slider shows them without asking again.
    auto again = make(3);
    EXPECT_EQ(http.sent().size(), 3u);
    EXPECT_TRUE(again->isLoaded(2));
}

TEST_F(ImageSliderTest, FirstImageOutOfRangeShowsTheNearestEnd) {
    // Counted from 1, so 3 is the last image, index 2, and 9 ends there too; 0 and -4 both give
    // index 0.
    for (auto [first, want] : {std::pair{0, 0u}, {-4, 0u}, {3, 2u}, {9, 2u}}) {
        ImageSliderOptions o;
        o.firstImage = first;
        EXPECT_EQ(make(3, o)->current(), want) << first;
    }
}

TEST_F(ImageSliderTest, FailedOrRefusedDownloadKeepsTheLoadingTextAndTheFrameStillTakesDrags) {
    // Covers both kinds of failure: image 0 gets an answer with an error status, image 1 gets no
    // answer at all.
    http.setHandler([](const FakeHttpClient::Sent& sent) {
        if (sent.request.url.find("b0") != std::string::npos)
            return FakeHttpClient::Script(httpAnswer(404, "gone"));
        return FakeHttpClient::Script(httpFailure(HttpOutcome::NetworkError));
    });
    auto slider = make(2);
    rt.advance(50);
    EXPECT_FALSE(slider->isLoaded(0));
    EXPECT_FALSE(slider->isLoaded(1));
    EXPECT_EQ(loadingTexts(*slider), 2);
    drag({190, 90}, {150, 90});  // far from the loading text
    EXPECT_EQ(slider->current(), 1u);
}

TEST_F(ImageSliderTest, MovesOnEveryPeriodInTheAnimationTimeAndWrapsAfterTheLast) {
    auto slider = make(3, moving());
    rt.advance(9999);
    EXPECT_EQ(slider->current(), 0u);
    EXPECT_EQ(slider->offset(), 0);
    rt.advance(1);
    // The index changes as the move starts; the offset follows over the next 1200 ms, so halfway
    // it lies between 0 and -200.
    EXPECT_EQ(slider->current(), 1u);
    rt.advance(600);
    EXPECT_LT(slider->offset(), 0);
    EXPECT_GT(slider->offset(), -kW);
    rt.advance(600);
    EXPECT_DOUBLE_EQ(slider->offset(), -kW);
    // Periods run from start to start, so the 1200 ms already spent on the animation count towards
    // the 10000.
    rt.advance(10000 - 1200);
    EXPECT_EQ(slider->current(), 2u);
    rt.advance(10000);  // after the last: back to the first
    EXPECT_EQ(slider->current(), 0u);
    rt.advance(1200);
    EXPECT_DOUBLE_EQ(slider->offset(), 0);
}

TEST_F(ImageSliderTest, OutOfViewTheAutomaticMoveWaitsAndInViewItGoesOnAtTheNextPeriod) {
    auto holder = Group::create();
    rt.stage().scenes()->insert(holder);
    auto slider = make(3, moving());
    holder->insert(slider);
    // Hidden, fully transparent, and two 320-unit widths to the side: each puts the slider out of
    // view through its parent, leaving the slider itself untouched.
    for (auto hide : std::vector<std::function<void(bool)>>{[&](bool out) { holder->setVisible(!out); },
                                                          [&](bool out) { holder->setAlpha(out ? 0 : 1); },
                                                          [&](bool out) { holder->setX(out ? 2 * 320 : 0); }}) {
        const size_t shown = slider->current();
        hide(true);
        rt.advance(10000);
        EXPECT_EQ(slider->current(), shown);
        EXPECT_FALSE(rt.transitions().anyRunning()) << "a move nobody sees runs no frames";
        hide(false);
        rt.advance(10000);
        // The three rounds go 0 to 1, 1 to 2, then 2 back to 0.
        EXPECT_EQ(slider->current(), (shown + 1) % 3);
        // Lets the move finish before the next round. That round begins at 21200, hides the slider
        // over the period ending at 30000 and shows it again in time for the one at 40000.
        rt.advance(1200);
    }
}

TEST_F(ImageSliderTest, WithOneImageTheAutomaticMoveStaysOnIt) {
    auto slider = make(1, moving());
    // Three full periods and one animation time.
    rt.advance(31200);
    EXPECT_EQ(slider->current(), 0u);
    EXPECT_DOUBLE_EQ(slider->offset(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ImageSliderTest, SidewaysDragLongerThanTheToleranceChangesTheImage) {
    struct Case {
        int first;
        double dx;
        size_t want;
    };
    // The tolerance is 10 units and must be exceeded: -11 moves on, -10 does not. At either end a
    // long drag outwards, such as 30 on the first image or -40 on the last, stays on the same
    // image.
    for (auto c :
         {Case{1, -11, 1}, Case{1, -10, 0}, Case{1, 30, 0}, Case{2, 11, 0}, Case{2, 9, 1}, Case{3, -40, 2}}) {
        ImageSliderOptions o;
        o.firstImage = c.first;
        auto slider = make(3, o);
        drag({100, 50}, {100 + c.dx, 50});
        EXPECT_EQ(slider->current(), c.want) << c.first << " " << c.dx;
        rt.advance(1200);
        EXPECT_DOUBLE_EQ(slider->offset(), -static_cast<double>(c.want) * kW) << c.first << " " << c.dx;
        // Otherwise this slider would still lie under the next round's drag.
        slider->removeSelf();
    }
}

TEST_F(ImageSliderTest, StripFollowsTheFingerAndTheMoveWaitsAFullPeriodAfterADrag) {
    auto slider = make(3, moving());
    rt.advance(5000);
    drag({150, 50}, {90, 50}, 10, false);
    EXPECT_DOUBLE_EQ(slider->offset(), -60);
    rt.advance(6000);  // the finger holds it past the automatic move
    EXPECT_EQ(slider->current(), 0u);
    touch(TouchPhase::Ended, 90, 50);
    EXPECT_EQ(slider->current(), 1u);
    // The wait starts again at the release, so 9980 ms is still too early and 10020 is past the
    // period. The margin leaves room for the frame that delivers the release.
    rt.advance(9980);
    EXPECT_EQ(slider->current(), 1u);
    rt.advance(40);
    EXPECT_EQ(slider->current(), 2u);
}

TEST_F(ImageSliderTest, MoveWhoseBeginningWentToAnObjectAboveStartsTheDrag) {
    auto slider = make(3);
    // What lies above takes beginnings and lets moves through, as a page's vertical hand-off does.
    auto above = addRect(0, 0, kW, kH);
    above->setAlpha(0);
    above->setHitTestable(true);
    above->setTouchListener([](const TouchEvent& e) { return e.phase == TouchPhase::Began; });
    // The slider sees only the moves, yet 50 units left is enough to change the image; the 2 units
    // down do not spoil the sideways drag.
    drag({150, 50}, {100, 52});
    EXPECT_EQ(slider->current(), 1u);
}

TEST_F(ImageSliderTest, GoneSliderLeavesNoTimerAndNoDownload) {
    http.setHandler([](const FakeHttpClient::Sent&) {
        return FakeHttpClient::Script(httpAnswer(200, pngBytes(4, 4)), 5000);
    });
    {
        auto slider = make(2, moving());
        EXPECT_EQ(http.outstanding(), 2u);
        // Both downloads take 5000 ms and are still under way here, so the count of 0 below, one
        // frame later, means they were dropped rather than finished.
        slider->removeSelf();
        rt.advance(16);
    }
    EXPECT_EQ(http.outstanding(), 0u);
    rt.advance(10000);
    // -1 means no timer is waiting, so the automatic move went with the slider.
    EXPECT_EQ(rt.timers().nextDueMs(), -1);
}

}  // namespace
}  // namespace engine
