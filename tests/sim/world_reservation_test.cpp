// A world that reserves first: its settings before any service runs, a request made meanwhile
// answered once it serves, and ports given back when it goes without serving.
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include "sim_support.h"

using namespace simtest;

namespace {

class WorldReservationTest : public ::testing::Test {
protected:
    WorldReservationTest() {
        options.dataDir = m_dir.path() + "/world";
        options.hashing = sim::HashStrength::Minimal;
    }
    bool exists(const char* file) const { return QFileInfo::exists(options.dataDir + "/" + file); }
    static quint16 portOf(const json& settings, const char* key) {
        return static_cast<quint16>(QUrl(QString::fromStdString(settings[key].get<std::string>())).port());
    }

    QTemporaryDir m_dir;
    TestClock clock;
    sim::WorldOptions options;
};

TEST_F(WorldReservationTest, ARequestMadeBeforeTheWorldServesIsAnsweredOnceItDoes) {
    sim::World world(clock, options);
    QString error;
    ASSERT_TRUE(world.reserve(&error)) << error.toStdString();
    const json reserved = world.settings();
    EXPECT_FALSE(world.serving());
    EXPECT_TRUE(reserved.contains("pubnub.auth_key"));
    EXPECT_FALSE(reserved.contains("pubnub.secret_key"));  // anyone holding the app could sign with it
    EXPECT_FALSE(exists("backend.sqlite"));                // nothing of the services has started
    EXPECT_FALSE(exists("ca.pem"));

    QNetworkReply* early = send(
        "GET", reserved["backend.url_pro"].get<std::string>() + "media/prd/banner/refund_en.html", {}, {});
    EXPECT_FALSE(eventually([&] { return early->isFinished(); }, 200));  // it waits for the world

    ASSERT_TRUE(world.serve(&error)) << error.toStdString();
    EXPECT_TRUE(world.serving());
    EXPECT_EQ(world.settings(), reserved);  // every service listens where the settings said
    EXPECT_TRUE(exists("ca.pem"));
    const HttpResult answered = finish(early);
    EXPECT_EQ(answered.status, 200);
    EXPECT_FALSE(answered.body.isEmpty());
}

TEST_F(WorldReservationTest, AWorldThatGoesWithoutServingGivesItsPortsBack) {
    json reserved;
    {
        sim::World world(clock, options);
        QString error;
        ASSERT_TRUE(world.reserve(&error)) << error.toStdString();
        reserved = world.settings();
    }
    for (const char* key :
         {"backend.url_pro", "world.backend_https", "gateway.token_host", "pubnub.origin", "push.url"}) {
        QTcpServer again;
        EXPECT_TRUE(again.listen(QHostAddress::LocalHost, portOf(reserved, key))) << key;
    }
}

}  // namespace
