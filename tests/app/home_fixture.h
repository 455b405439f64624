// The phone of the screen tests, signed in and on the home screen: the member read answered with
// a chosen record (and answered again for every wallet refresh), the menu opened by its icon.
#pragma once
#include <memory>
#include <string>

#include "class/arranger.h"
#include "class/myapp.h"
#include "engine/widgets/table_view.h"
#include "screen_fixture.h"
#include "view/homepage.h"

namespace app {

class HomeFixture : public ScreenFixture {
protected:
    static constexpr int64_t kSlideMs = 320;  // the menu's 300 ms slide and a frame

    // An ordinary member who signed up with a username.
    static nlohmann::json memberRecord() {
        return {{"mb_mem_id", 7},
                {"member_type", 1},
                {"username", "ploy"},
                {"name", "Ploy Chaiyo"},
                {"facebookid", ""},
                {"pict", ""},
                {"wallet", {{"credit", 560}, {"bonus", 40}, {"point", 120}}}};
    }
    static nlohmann::json success(const nlohmann::json& values) {
        return {{"Status", "success"}, {"Message", "done"}, {"ResultValues", values}};
    }
    static nlohmann::json failure() { return {{"Status", "fail"}, {"Message", "no"}}; }

    // Launches to the welcome view, then comes to the home screen as a sign-in does.
    void openHome(const nlohmann::json& member = memberRecord(), const std::string& lang = "th") {
        launch();
        comeHome(member, lang);
    }
    // The same on a phone already launched (what the test stored or queued stays).
    void comeHome(const nlohmann::json& member = memberRecord(), const std::string& lang = "th") {
        db().SET_DATA("lang", lang);
        myapp.lang = lang;
        myapp.userInfo = {{"member_id", 7}, {"member_type", 1}, {"mem_id", 7}, {"mem_type", 1}};
        myapp.session_token = "TOKEN";
        answerMembersWith(member);
        runtime->scenes().gotoScene("homepage", {.effect = engine::SceneEffect::SlideLeft, .time = 400});
        runtime->advance(kSceneChangeMs);
    }
    // Every member read that finds no answer queued gets this record.
    void answerMembersWith(const nlohmann::json& member) {
        auto body = success(nlohmann::json::array({member})).dump();
        http->setHandler([body](const engine::FakeHttpClient::Sent& sent) -> engine::FakeHttpClient::Script {
            if (sent.request.url.ends_with("/getmemberinfo")) return {engine::httpAnswer(200, body)};
            return {engine::httpAnswer(200, R"({"Status":"fail"})")};
        });
    }
    // Two messages issued on 4 July 2020 at 09:05: an unread one and a read one.
    static nlohmann::json unreadMessage() {
        return {{"noti_message_id", 11},
                {"id", "m11"},
                {"noti_message_detail", "Washers at Ari are back."},
                {"noti_message_issuedate", "2020-07-04 09:05:00"},
                {"noti_message_read", 0},
                {"noti_message_pict", ""}};
    }
    static nlohmann::json readMessage() {
        auto message = unreadMessage();
        message["noti_message_id"] = 12;
        message["id"] = "m12";
        message["noti_message_detail"] = "Top up by PromptPay.";
        message["noti_message_read"] = 1;
        return message;
    }
    // On the home screen, opens the messages page from the menu with this list.
    void openMessages(const nlohmann::json& records, const std::string& lang = "th") {
        openHome(memberRecord(), lang);
        answer("messagelist", success(records));
        toggleMenu();
        ASSERT_TRUE(chooseItem("message"));
        runtime->advance(kSlideMs);
    }
    std::shared_ptr<engine::TableView> messageList() const {
        for (const auto& child : arranger()->layer()->children())
            if (auto page = std::dynamic_pointer_cast<engine::Group>(child))
                for (const auto& part : page->children())
                    if (auto list = std::dynamic_pointer_cast<engine::TableView>(part)) return list;
        return nullptr;
    }

    void toggleMenu() {
        ASSERT_TRUE(tap("menu"));
        runtime->advance(kSlideMs);
    }
    // Taps the title of the menu row of that item, as the member does; the row only acts while
    // the menu is open.
    bool chooseItem(const std::string& name) { return tap("menu-" + name); }

    std::shared_ptr<Homepage> home() const {
        return std::dynamic_pointer_cast<Homepage>(runtime->scenes().scene("homepage"));
    }
    std::shared_ptr<Arranger> arranger() const { return home() ? home()->arranger() : nullptr; }
    std::string currentPage() const { return arranger() ? arranger()->currentPage() : ""; }
    double W() const { return runtime->stage().contentWidth(); }
    std::vector<std::string> consoleLines() { return runtime->console().drain(); }
    // How many times the dashboard reloaded since the console was last read.
    size_t dashboardReloads() {
        size_t reloads = 0;
        for (auto& line : consoleLines()) reloads += line == "make a reload";
        return reloads;
    }
    // Loads of the messages page (the dashboard's announcements ask with a tag).
    size_t messagePageLoads() const {
        size_t loads = 0;
        for (const auto& form : sentTo("messagelist")) loads += form.count("tagid") == 0;
        return loads;
    }
};

}  // namespace app
