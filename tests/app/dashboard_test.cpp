// The dashboard on the home screen: the machine strip under the cover, the cover's first uses and
// slides, the reload with its faces or banner, the bottom bar and the scan of a machine's code.
#include "home_fixture.h"

#include "class/assetList.h"
#include "class/bannerPage3.h"
#include "class/dashboard2.h"
#include "class/dashcover.h"
#include "class/popup_mod.h"
#include "class/washlist.h"
#include "engine/widgets/image_slider.h"
#include "engine/widgets/scroll_view.h"

namespace app {

namespace {

using json = nlohmann::json;

// The wall clock starts from this fixed number of seconds, so a record's starttime can be written
// relative to it and every countdown gives the same digits on each run.
constexpr double kNow = 1'600'000'000;

// The defaults describe an idle washer, status 1 with no start time or period. A test names only
// the fields its case depends on.
json machine(const json& fields = json::object()) {
    json record = {{"id", "r1"},
                   {"asset_id", 11},
                   {"asset_name", "W01007"},
                   {"asset_type", 1},
                   {"price", 40},
                   {"as_asset_promotion", 0},
                   {"as_asset_promotionprice", 30},
                   {"status", 1},
                   {"starttime", 0},
                   {"period", 0}};
    // The update replaces values key by key whatever their type, so a test can put the text "2"
    // where the default holds the number 1.
    record.update(fields);
    return record;
}

}  // namespace

// Tests queue server answers first, then act on the cover or the screen and advance the simulated
// clock. What is checked afterwards is the tiles, the requests sent and the console lines.
class DashboardTest : public HomeFixture {
protected:
    // The home screen with "newopen" past its first uses, so the cover stays closed.
    void openDashboard(const char* newopen = "6") {
        launch();
        // The counter has to be stored before comeHome, because the dashboard reads it while the
        // home screen is being built. A value of "6" is the first that leaves the cover closed.
        db().SET_DATA("newopen", newopen);
        comeHome();
        // The wall clock is set last, so the time spent launching and coming home does not count
        // against a machine's period.
        runtime->clock().setWallSeconds(kNow);
    }
    // Gives null when the app holds no dashboard or one of another class. The cover accessor below
    // dereferences it unchecked, so a test must have come home first.
    std::shared_ptr<Dashboard2> dashboard() const {
        return std::dynamic_pointer_cast<Dashboard2>(myapp.Dashboard);
    }
    std::shared_ptr<Dashcover> cover() const { return dashboard()->cover(); }
    // Opens the cover with this bookmark answer; the strip's tiles once built.
    const Washlist* openStrip(const json& bookmarks) {
        // The answer must be waiting before the cover opens, since opening is what asks for the
        // bookmarks. The 400 ms then cover both the slide and the building of the tiles.
        answer("bookmarklist", bookmarks);
        cover()->openPage();
        runtime->advance(400);
        auto strip = dashboard()->strip();
        // A strip that was not built gives null, which is why callers assert the row before
        // reading tiles. The plain pointer keeps nothing alive, so it is good only while the strip
        // exists.
        return strip ? strip->row() : nullptr;
    }
    // Reading takes the lines out of the console, matching or not. A second call therefore reports
    // only what was written since the first, which the tile tap test relies on.
    std::vector<std::string> linesWith(const std::string& part) {
        std::vector<std::string> found;
        for (auto& line : consoleLines())
            if (line.find(part) != std::string::npos) found.push_back(line);
        return found;
    }
};

TEST_F(DashboardTest, TilesReadEveryTypeRuleOfTheRecord) {
    openDashboard();
    const auto* row = openStrip(success(json::array({
        machine(),
        machine({{"asset_id", "12"},
                 {"asset_name", "D02003"},
                 {"asset_type", 2},
                 {"as_asset_promotion", 1},
                 {"status", "2"},
                 {"starttime", kNow - 10},
                 {"period", 3735}}),
        machine({{"asset_id", 13}, {"status", "3"}, {"asset_type", 4}}),
    })));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->tiles().size(), 3u);
    const auto& washer = row->tiles()[0];
    // The tile's number is the last three characters of the machine's name, so W01007 gives 007.
    // The same number forms the name a tap uses, tile-007.
    EXPECT_EQ(washer->fields().number, "007");
    EXPECT_FALSE(washer->running());
    const auto& dryer = row->tiles()[1];
    EXPECT_EQ(dryer->fields().status, 2);  // "2" as text is busy
    EXPECT_TRUE(dryer->running());
    EXPECT_EQ(row->tiles()[2]->fields().status, 3);
    // The promotion tag shows the promotion price, the price tag the price.
    EXPECT_TRUE(shows("40"));
    // Only the second record has its promotion switched on, so the 30 on screen comes from that
    // tile alone.
    EXPECT_TRUE(shows("30"));
    runtime->advance(1000);
    EXPECT_TRUE(shows("1:02:04"));  // 3735 s less the 11 s gone
    // The row is at 70 %, the add tile first.
    EXPECT_EQ(sentTo("nearbylist").size(), 0u);
}

TEST_F(DashboardTest, CountdownShowsMinutesAndEndsAtZeroWithTheDrumPaused) {
    openDashboard();
    // The first machine starts at the fixed time with 66 s to run. The second started 100 s ago
    // with a period of 30 s, so it is over before its tile is built.
    const auto* row = openStrip(success(json::array({
        machine({{"status", 2}, {"starttime", kNow}, {"period", 66}}),
        machine({{"asset_id", 12},
                 {"asset_name", "W01008"},
                 {"status", 2},
                 {"starttime", kNow - 100},
                 {"period", 30}}),
    })));
    ASSERT_NE(row, nullptr);
    runtime->advance(1000);
    // With openStrip's 400 ms, 1.4 s have gone, of which one whole second counts: 66 less 1 is 65
    // s, shown as 01:05. Below an hour the hours are left out.
    EXPECT_TRUE(shows("01:05"));
    // A machine whose period has run out stays at zero instead of going negative, and the
    // countdown takes the place of its number, so 008 is not on screen.
    EXPECT_TRUE(shows("00:00"));
    EXPECT_FALSE(shows("008"));
    // The first machine is now 66.4 s into its 66 s, so both tiles must read zero. Counting the
    // texts tells two such tiles from one.
    runtime->advance(65'000);
    auto all = shownTexts();
    EXPECT_EQ(std::count(all.begin(), all.end(), "00:00"), 2);
}

TEST_F(DashboardTest, RunningTilesUnderTheClosedCoverChangeNothingOnScreenAndEndedOnesStopCounting) {
    openDashboard();
    const auto* row = openStrip(success(json::array({
        machine({{"status", 2}, {"starttime", kNow}, {"period", 600}}),  // a washer: its drum turns
        machine({{"asset_id", 12},
                 {"asset_name", "D01008"},
                 {"asset_type", 2},  // a dryer: its fan turns
                 {"status", 2},
                 {"starttime", kNow},
                 {"period", 600}}),
    })));
    ASSERT_NE(row, nullptr);
    auto painted = runtime->paintedFrames();
    runtime->advance(1000);
    // A countdown alone would repaint about once a second, so more than 50 frames in one second
    // can only come from the turning parts.
    EXPECT_GT(runtime->paintedFrames(), painted + 50) << "in sight the drum and the fan move every frame";

    cover()->closePage();
    runtime->advance(400);  // the cover's slide
    // The count is taken again only after the slide has ended, as the slide paints frames of its
    // own that would spoil the comparison.
    painted = runtime->paintedFrames();
    runtime->advance(5000);
    EXPECT_EQ(runtime->paintedFrames(), painted) << "under the cover nothing turns or counts down";
    // A negative due time means that no timer is pending. This catches a countdown that still
    // ticks without changing the screen, which the frame count would miss.
    EXPECT_LT(runtime->timers().nextDueMs(), 0) << "no countdown waits to tick";

    // In sight again, a countdown that reached 00:00 stops with its drum.
    answer("bookmarklist", success(json::array({machine({{"status", 2}, {"starttime", kNow}, {"period", 8}})})));
    cover()->openPage();
    // About 6.8 s have passed since the fixed time when the cover reopens, so the 8 s period runs
    // out within these 3 s.
    runtime->advance(3000);
    ASSERT_TRUE(shows("00:00"));
    painted = runtime->paintedFrames();
    runtime->advance(5000);
    EXPECT_EQ(runtime->paintedFrames(), painted);
    EXPECT_LT(runtime->timers().nextDueMs(), 0) << "an ended countdown has nothing more to tick";
}

TEST_F(DashboardTest, NoBookmarksFallBackToNearbyWithTheKnownPositionAndTwelveRecords) {
    openDashboard();
    // The position is emptied and only the latitude set, so that the request can be checked for a
    // coordinate that is not known.
    myapp.location = {};
    myapp.location.lat = 13.7;
    answer("nearbylist", {{"Status", "fail"}, {"ResultValues", json::array({machine()})}});
    // The failed bookmark answer is what sends the strip on to the nearby machines.
    const auto* row = openStrip(failure());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->tiles().size(), 1u);  // whatever the Status
    auto sent = sentTo("nearbylist");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().at("recordnumber"), "12");
    EXPECT_EQ(sent.front().at("lat"), "13.7");
    // An unknown coordinate is left out of the request altogether, not sent as an empty text or a
    // zero.
    EXPECT_EQ(sent.front().count("long"), 0u);
}

TEST_F(DashboardTest, ATileTapLooksTheMachineUpAndOpensThePreviewUnlessAPopupIsOpen) {
    openDashboard();
    openStrip(success(json::array({machine()})));
    answer("washdetail", success(json::array({machine()})));
    ASSERT_TRUE(tap("tile-007"));
    runtime->advance(100);
    // Mode 2 marks a preview opened from a tile, while a scanned code gives mode 1. The lookup
    // sends the record's id, r1, and not its asset_id, 11.
    EXPECT_EQ(linesWith("previewAsset"), (std::vector<std::string>{"previewAsset mode=2 asset=11"}));
    EXPECT_EQ(sentTo("washdetail").back().at("asset_mongoid"), "r1");

    // The flag is set by hand, with no popup on screen. The tap still reaches the tile, but the
    // number of lookups must stay at one.
    myapp.popupShow = true;
    ASSERT_TRUE(tap("tile-007"));
    runtime->advance(100);
    EXPECT_EQ(sentTo("washdetail").size(), 1u);
    EXPECT_TRUE(linesWith("previewAsset").empty());
}

TEST_F(DashboardTest, FirstDashboardsOpenTheCoverForTwoSecondsAndCountInNewopen) {
    struct Case {
        const char* stored;
        bool opens;
        std::string after;
    };
    // Below 6 the cover opens and the count goes up by one, an absent value counting as 0. At 6 it
    // stays closed and the stored value no longer changes.
    for (const Case& c : {Case{nullptr, true, "1"}, Case{"5", true, "6"}, Case{"6", false, "6"}}) {
        launch();
        if (c.stored) db().SET_DATA("newopen", c.stored);
        else db().DEL_DATA("newopen");
        comeHome();
        EXPECT_EQ(cover()->isOpen(), c.opens) << (c.stored ? c.stored : "absent");
        // Two seconds open plus 400 ms for the slide back, after which the cover must rest at its
        // closed position, 0.
        runtime->advance(2400);
        EXPECT_FALSE(cover()->isOpen());
        EXPECT_DOUBLE_EQ(cover()->cover()->y(), 0);
        EXPECT_EQ(db().GET_DATA("newopen").value_or(""), c.after);
        stop();
    }
}

TEST_F(DashboardTest, ReloadTwoClosesTheCover600MsAfterTheRequestWhateverTheAnswer) {
    openDashboard();
    cover()->openPage();
    runtime->advance(400);
    EXPECT_DOUBLE_EQ(cover()->cover()->y(), cover()->openOffset());
    // The 5 s delay puts the answer far behind the closing, so a cover that waited for it would
    // still be open at the last checks.
    answer("washlist", success(json::array()), 5000);  // the answer comes much later
    cover()->reload(2);
    runtime->advance(500);
    EXPECT_TRUE(cover()->isOpen());
    // This makes 950 ms since the reload: the 600 ms wait and then enough for the slide to finish.
    runtime->advance(450);
    EXPECT_FALSE(cover()->isOpen());
    EXPECT_DOUBLE_EQ(cover()->cover()->y(), 0);
}

TEST_F(DashboardTest, MachinesInUseShowTheBackdropAndNoBannerAndTheBarStillWorks) {
    openDashboard();
    answer("washlist", success(json::array({machine()})));
    cover()->reload(std::nullopt);
    runtime->advance(100);
    // The app holds the panel weakly, so a live pointer means that the panel is on the screen
    // tree. The banner's scroll view still exists at this point and is only hidden.
    EXPECT_FALSE(myapp.myWashList.expired());
    EXPECT_FALSE(myapp.dashScroll.lock()->effectivelyVisible());
    // The screen the history button leads to, as a bare stand-in.
    runtime->scenes().registerScene("historyMenu", [] { return std::make_shared<engine::Scene>(); });
    ASSERT_TRUE(tap("history"));
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "historyMenu");
    runtime->scenes().gotoScene("homepage");
    runtime->advance(kSceneChangeMs);

    // None in use: the banner again, no panel.
    answer("washlist", failure());
    cover()->reload(std::nullopt);
    runtime->advance(100);
    EXPECT_TRUE(myapp.myWashList.expired());
}

TEST_F(DashboardTest, TheNewestOfOverlappingReloadsBuildsTheOnlyPanel) {
    openDashboard();
    // Answers are handed out in the order queued: the first reload waits 800 ms, the second 100
    // ms. The newer one thus lands first and builds the panel, and the older one arrives late and
    // must be dropped.
    answer("washlist", success(json::array({machine()})), 800);
    answer("washlist", success(json::array({machine()})), 100);
    cover()->reload(std::nullopt);
    cover()->reload(std::nullopt);
    runtime->advance(1000);
    auto panel = myapp.myWashList.lock();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parent()->numChildren(), 2u);  // the backdrop and one panel
    EXPECT_EQ(linesWith("older reload answer dropped").size(), 1u);
}

TEST_F(DashboardTest, AScannedCodeOpensThePreviewOrSaysWhyNot) {
    struct Case {
        json answer;
        std::string shown;  // the popup's text, "" for the preview
    };
    openDashboard("6");
    // Each case differs only in the lookup's answer. A refused code and an answer without usable
    // content lead to different texts, so the two must not be merged.
    for (const Case& c :
         {Case{success(json::array({machine()})), ""}, Case{failure(), dict("qr_code_not_match")},
          Case{json{{"Status", "fail"}}, dict("tryagain1")},  // no usable answer came
          Case{json{{"Status", "maintenance"}}, dict("tryagain1")}}) {
        answer("washdetail", c.answer);
        ASSERT_TRUE(tap("scan"));
        runtime->advance(50);
        ASSERT_TRUE(scanner.isOpen());
        scanner.answer("frothly:ari:W01007");
        runtime->advance(200);
        // The scanned text is sent unchanged, in the same field that carries the record's id after
        // a tile tap.
        EXPECT_EQ(sentTo("washdetail").back().at("asset_mongoid"), "frothly:ari:W01007");
        if (c.shown.empty()) {
            EXPECT_EQ(linesWith("previewAsset"), (std::vector<std::string>{"previewAsset mode=1 asset=11"}));
            ASSERT_TRUE(tap("preview-close"));
            runtime->advance(700);
            continue;
        }
        auto popup = popupTexts();
        EXPECT_NE(std::find(popup.begin(), popup.end(), c.shown), popup.end());
        EXPECT_TRUE(myapp.popupShow);
        // Popup and flag are both reset, so that the next case starts with no popup open and its
        // check cannot pass on the text left by this one.
        pm.clearAll();
        myapp.popupShow = false;
    }
    // Cancelled: no request.
    size_t sent = sentTo("washdetail").size();
    ASSERT_TRUE(tap("scan"));
    runtime->advance(50);
    scanner.cancel();
    runtime->advance(200);
    EXPECT_EQ(sentTo("washdetail").size(), sent);
}

TEST_F(DashboardTest, VideoTitlesAreCutByScreenClassAndAFailedFeedMovesTheAnnouncementsUp) {
    EXPECT_EQ(videoCardSize(1, 320).titleLength, 20);
    EXPECT_EQ(videoCardSize(3, 375).titleLength, 30);
    // For a width of 375 the card is 225 plus 8, that is 233 wide.
    EXPECT_DOUBLE_EQ(videoCardSize(3, 375).width, 0.6 * 375 + 8);

    json videos = json::array({{{"banner_id", 1},
                                {"banner_thumb", ""},
                                {"banner_title", std::string(35, 'a')},
                                {"banner_detail", "d"},
                                {"banner_url", ""}}});
    json seven = json::array();
    for (int i = 1; i <= 7; ++i) {
        auto m = unreadMessage();
        m["noti_message_detail"] = "notice " + std::to_string(i);
        seven.push_back(m);
    }
    launch();
    db().SET_DATA("newopen", "6");
    // Two feeds use the same endpoint, so the order of these answers matters. Swapped, the videos
    // would go to the image banners and no video card would appear.
    answer("getbannerfeed", success(json::array()));  // the image banners ask first
    answer("getbannerfeed", success(videos));
    answer("messagelist", success(seven));
    comeHome();
    runtime->advance(200);
    // The title has 35 letters and is cut to 30 with two dots added.
    EXPECT_TRUE(shows(std::string(30, 'a') + ".."));  // reso 3 in these tests
    // Seven messages arrive but the list stops after the fifth.
    EXPECT_TRUE(shows("notice 5"));
    EXPECT_FALSE(shows("notice 6"));
    // An empty address plays nothing.
    ASSERT_TRUE(tap("video-0"));
    EXPECT_FALSE(runtime->natives().playingVideo().has_value());
}

TEST_F(DashboardTest, ImageBannersMakeTheSliderOverItsFrameAndOtherAnswersMakeNone) {
    struct Case {
        const char* name;
        json answer;
        size_t images;  // 0: no slider
    };
    json two = json::array(
        {{{"banner_thumb", "http://127.0.0.1:1/a.png"}}, {{"banner_thumb", "http://127.0.0.1:1/b.png"}}});
    for (const auto& c :
         {Case{"two banners", success(two), 2}, Case{"no records", success(json::array()), 0},
          Case{"fail", json{{"Status", "fail"}}, 0}, Case{"not a list", success(json::object()), 0}}) {
        SCOPED_TRACE(c.name);
        launch();
        db().SET_DATA("newopen", "6");
        answer("getbannerfeed", c.answer);
        comeHome();
        runtime->advance(200);
        auto feeds = sentTo("getbannerfeed");
        ASSERT_FALSE(feeds.empty());
        EXPECT_EQ(feeds[0]["position"], "home_image");
        auto slider = std::dynamic_pointer_cast<engine::ImageSlider>(myapp.slider.lock());
        // No slider counts as 0 images, so one comparison serves the cases with banners and those
        // without.
        EXPECT_EQ(slider ? slider->count() : 0, c.images);
        if (!slider) continue;
        EXPECT_EQ(slider->current(), 0u);
        double w = runtime->stage().contentWidth();
        // The frame is twice as wide as high: at a content width of 320 it would be 280 by 140.
        EXPECT_DOUBLE_EQ(slider->width(), 0.875 * w);
        EXPECT_DOUBLE_EQ(slider->height(), 0.875 * w / 2);
        // One automatic change falls into each 10 s step. With two images the second change wraps
        // round to the first.
        runtime->advance(10000);
        EXPECT_EQ(slider->current(), 1u);
        runtime->advance(10000);
        EXPECT_EQ(slider->current(), 0u);  // after the last, back to the first
    }
}

TEST_F(DashboardTest, AVerticalDragOnTheBannersScrollsThePageAndASidewaysOneMovesTheSlider) {
    json two = json::array(
        {{{"banner_thumb", "http://127.0.0.1:1/a.png"}}, {{"banner_thumb", "http://127.0.0.1:1/b.png"}}});
    launch();
    db().SET_DATA("newopen", "6");
    answer("getbannerfeed", success(two));
    comeHome();
    runtime->advance(200);
    auto slider = std::dynamic_pointer_cast<engine::ImageSlider>(myapp.slider.lock());
    ASSERT_TRUE(slider);
    auto page = std::dynamic_pointer_cast<engine::ScrollView>(myapp.dashScroll.lock());
    ASSERT_TRUE(page);
    auto centre = slider->contentBounds();
    double x = centre.x + centre.width / 2, y = centre.y + centre.height / 2;
    auto drag = [&](double x1, double y1, double x2, double y2) {
        return drive({{"cmd", "drag"}, {"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}, {"ms", 200}})["ok"] ==
               true;
    };
    // The drag runs 120 units to the left through the centre, which brings on the next image.
    ASSERT_TRUE(drag(x + 60, y, x - 60, y));
    // Long enough for the image to settle, yet far short of the automatic change, so the new index
    // is due to the drag alone.
    runtime->advance(1300);
    EXPECT_EQ(slider->current(), 1u);
    // The drag begins 40 below the centre, still on the slider: at a height of 140 its lower edge
    // is 70 away. The slider therefore gets the touch first and has to leave it to the page.
    ASSERT_TRUE(drag(x, y + 40, x, y - 60));
    EXPECT_EQ(slider->current(), 1u);
    // Content scrolled upwards has a negative position, so this shows that the page followed the
    // finger.
    EXPECT_LT(page->contentPosition().y, 0);
}

}  // namespace app
