// Password hashing at its real strength runs off the back-end's request thread: other members
// are answered while sign-ins hash.
#include "sim_support.h"

using namespace simtest;

namespace {

class PasswordWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp() keeps the test body from running, so the test never works
        // with a world that didn't start.
        ASSERT_TRUE(m_dir.isValid());
        sim::WorldOptions options;
        options.dataDir = m_dir.path() + "/world";
        options.hashing = sim::HashStrength::Interactive;  // slow on purpose, as a running world hashes
        world = std::make_unique<sim::World>(clock, options);
        QString error;
        ASSERT_TRUE(world->start(&error)) << error.toStdString();
        // apiUrl() and post() read their address and key from here, so neither can be used before
        // this line.
        settings = world->settings();
    }
    std::string apiUrl(const std::string& endpoint) const {
        // The parts are joined as they are, so the configured address has to end with a slash.
        return settings["backend.url_pro"].get<std::string>() + "frothlyv1.1/" + endpoint;
    }
    // Each request on a manager of its own, so none waits for a free connection on the client.
    QNetworkReply* post(const std::string& endpoint, const std::map<std::string, std::string>& params) {
        // One QNetworkAccessManager runs only a few requests to a host at a time and queues the
        // rest, which would hide what is measured here. The managers are kept until the test ends
        // because their replies go with them.
        auto& manager = managers.emplace_back(std::make_unique<QNetworkAccessManager>());
        QNetworkRequest request(QUrl(QString::fromStdString(apiUrl(endpoint))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        request.setRawHeader("Authorization",
                             QByteArray::fromStdString(settings["backend.auth_key"].get<std::string>()));
        return manager->post(request, formBody(params));
    }

    // Members are destroyed from the last to the first: the managers with their replies, then the
    // world, then the clock it was given and the directory with its data. Keep this order.
    QTemporaryDir m_dir;
    TestClock clock;
    std::unique_ptr<sim::World> world;
    json settings;
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
};

TEST_F(PasswordWorkTest, MemberInfoIsAnsweredWhileTwentySignInsHash) {
    const json first = finish(post("memberlogin", {{"username", "demo"}, {"password", "demo1234"}})).asJson();
    ASSERT_EQ(first["Status"], "success") << first.dump();
    const std::string id = std::to_string(first["ResultValues"][0]["member_id"].get<int64_t>());
    const std::string token = first["ResultValues"][0]["member_token"];

    constexpr int kSignIns = 20;
    std::vector<QNetworkReply*> signIns;
    // The sign-ins are posted but not waited for, so they are under way when the member record is
    // requested last.
    for (int i = 0; i < kSignIns; ++i)
        signIns.push_back(
            post("memberlogin", {{"username", "somchai"}, {"password", "wrong-" + std::to_string(i)}}));
    const HttpResult info = finish(post("getmemberinfo", {{"mem_id", id}, {"mem_token", token}}), 30000);
    const auto hashed =
        std::count_if(signIns.begin(), signIns.end(), [](QNetworkReply* r) { return r->isFinished(); });

    EXPECT_EQ(info.asJson().value("Status", ""), "success");
    // At most 4 of the 20 may be finished when the record arrives. If hashing held up the request
    // thread, the record would come after nearly all of them.
    EXPECT_LT(hashed, kSignIns / 4) << "sign-ins answered before the member record";
    // Waiting for the rest shows that each sign-in was still checked and refused, and leaves no
    // request open when the world is torn down.
    for (QNetworkReply* reply : signIns) EXPECT_EQ(finish(reply, 30000).asJson().value("Status", ""), "fail");
}

}  // namespace
