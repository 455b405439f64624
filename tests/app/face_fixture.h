// Machine faces on a headless phone: the app's wall clock follows the virtual clock, the
// member is signed in, and the machine link speaks to a scripted real-time service that keeps
// what is published and subscribed.
#pragma once
#include <QUrl>

#include "class/connector.h"
#include "class/face_cycles.h"
#include "engine/http_fake.h"
#include "engine/text.h"
#include "lib_util_time.h"
#include "services/realtime_client.h"
#include "ui_fixture.h"

namespace app {

class FaceFixture : public UiFixture {
protected:
    // Start of the wall clock in seconds, to which the virtual milliseconds are added: at 2500 ms
    // the app's time is 1700000002.5.
    static constexpr double kEpoch = 1'700'000'000;

    void SetUp() override {
        // The base goes first, because the clock, the fake client and the link below are all built
        // on `runtime`.
        UiFixture::SetUp();
        myapp.b2 = codecolor("#26F1E8");
        myapp.numFont2 = "Roboto-Bold";
        myapp.numberFont = "Antonio-Regular";
        // The same number as as_asset_userid in machine(), so the machines carry the signed-in
        // member's id.
        myapp.MemberInfo = {{"mb_mem_id", 5}};
        // The callback captures this fixture, so TearDown has to take it out before the fixture
        // goes.
        setWallClock([this] { return kEpoch + static_cast<double>(runtime->clock().nowMs()) / 1000; });
        fake = std::make_unique<engine::FakeHttpClient>(*runtime);
        // Answers by a part of the address. Subscribing yields an empty message list and history
        // yields no channels, so no machine message arrives by itself. Anything else, publishing
        // included, gets the "Sent" answer.
        fake->setHandler([](const engine::FakeHttpClient::Sent& sent) -> engine::FakeHttpClient::Script {
            const std::string& url = sent.request.url;
            if (url.find("/v2/subscribe/") != std::string::npos)
                return {engine::httpAnswer(200, R"({"t":{"t":"100","r":1},"m":[]})"), 10'000'000};
            if (url.find("/v3/history/") != std::string::npos)
                return {engine::httpAnswer(200, R"({"status":200,"error":false,"channels":{}})")};
            return {engine::httpAnswer(200, R"([1,"Sent","15000000000000001"])")};
        });
        services::RealtimeConfig config;
        config.origin = "https://ps.example.test";
        config.publishKey = "pub";
        config.subscribeKey = "sub";
        config.uuid = "install-1";
        setMachineLink(services::RealtimeClient::create(*runtime, *fake, config));
    }
    // Undoes SetUp backwards: the link goes before the client it sends through, and the base goes
    // last. Cycles are kept per channel outside the fixture, so those of the connected machines
    // and of both sample machines are forgotten, or they would leak into the next test.
    void TearDown() override {
        setMachineLink(nullptr);
        for (const auto& [id, channel] : myapp.connector) forgetCycle(channel);
        forgetCycle(channelOf(washer()));
        forgetCycle(channelOf(dryer()));
        setWallClock(nullptr);
        fake.reset();
        UiFixture::TearDown();
    }

    static nlohmann::json machine(int type, const char* name, const char* mac) {
        // The id is what follows the first eight characters of the address: "a4cf12010005" gives
        // "0005". An address shorter than eight characters would throw.
        return {{"asset_id", std::string(mac).substr(8)},
                {"asset_name", name},
                {"asset_type", type},
                {"price", 40},
                {"as_asset_promotion", 0},
                {"as_asset_promotionprice", 30},
                {"user_pict", ""},
                {"user_fullname", "Ploy Demo"},
                {"as_asset_userid", 5},
                {"device_brand", "frothly"},
                {"device_queencode", "bkk01"},
                {"device_macaddress", mac}};
    }
    static nlohmann::json washer() { return machine(1, "ARI005", "a4cf12010005"); }
    static nlohmann::json dryer() { return machine(2, "ARI003", "a4cf12010003"); }
    // The result is used without a check, so the record must be one that has a channel name.
    static std::string channelOf(const nlohmann::json& record) { return *channelName(record); }
    double now() const { return kEpoch + static_cast<double>(runtime->clock().nowMs()) / 1000; }

    // Messages published on the link, decoded, oldest first.
    std::vector<nlohmann::json> published() const {
        std::vector<nlohmann::json> out;
        for (const auto& sent : fake->sent()) {
            const std::string& url = sent.request.url;
            if (url.find("/publish/") == std::string::npos) continue;
            // The query is cut off before the last slash is searched for, since it could hold a
            // slash of its own. The last path segment is percent-encoded JSON: %7B%22a%22%3A1%7D
            // becomes {"a":1}.
            const std::string path = url.substr(0, url.find('?'));
            const QByteArray segment = QByteArray::fromStdString(path.substr(path.rfind('/') + 1));
            out.push_back(nlohmann::json::parse(QUrl::fromPercentEncoding(segment).toStdString()));
        }
        return out;
    }

    // The one object under `root` of that test name that is shown.
    static std::shared_ptr<engine::DisplayObject> shown(const std::shared_ptr<engine::DisplayObject>& root,
                                                        const std::string& name) {
        // A name may be shared by several objects; the first visible one is returned, or null when
        // all are hidden or none exists.
        for (auto& o : allNamed(root, name))
            if (o->isVisible()) return o;
        return nullptr;
    }
    static std::string textOf(const std::shared_ptr<engine::DisplayObject>& root, const std::string& name) {
        auto found = allNamed(root, name);
        // "?" marks a missing object, to tell it from one whose text is empty.
        return found.empty() ? "?" : found.front()->shownText();
    }
    // The highlighted phase row's text, "" with none.
    static std::string highlighted(const std::shared_ptr<engine::DisplayObject>& root) {
        // Rows are tried from 1 to 5, so with two highlighted the upper number wins and the other
        // goes unnoticed.
        for (int row = 1; row <= 5; ++row)
            if (auto on = shown(root, "row-" + std::to_string(row) + "-on")) return on->shownText();
        return "";
    }
    static bool lit(const std::shared_ptr<engine::DisplayObject>& root, const std::string& lamp) {
        // Both halves are needed: a lamp showing its lit and dark pictures together, or neither,
        // does not count as lit.
        return shown(root, lamp + "-lit") != nullptr && shown(root, lamp + "-dark") == nullptr;
    }

    std::unique_ptr<engine::FakeHttpClient> fake;
};

}  // namespace app
