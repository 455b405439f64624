// The world's HTTPS: its certificate authority kept in the data folder (made anew when damaged),
// and the card gateway and back-end answering over TLS that a client trusting that authority
// verifies, host name included, and a client without it refuses.
#include <QFile>
#include <QSslError>
#include <QUrl>
#include "sim/tls/certificates.h"
#include "sim_support.h"

using namespace simtest;

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class WorldTlsTest : public WorldTest {
protected:
    QString folder() const { return m_dir.path() + "/world"; }
    void restart(bool cardsOverHttps = true) {
        world.reset();
        // Connections to the world before, and the TLS state that went with them, go with it.
        network().clearConnectionCache();
        sim::WorldOptions options;
        options.dataDir = folder();
        options.hashing = sim::HashStrength::Minimal;
        options.cardsOverHttps = cardsOverHttps;
        world = std::make_unique<sim::World>(clock, options);
        QString error;
        ASSERT_TRUE(world->start(&error)) << error.toStdString();
        settings = world->settings();
    }
    HttpResult token(const std::string& tokenHost) {
        const QByteArray key = QByteArray::fromStdString(setting("gateway.public_key_test"));
        return http("POST", tokenHost + "/tokens",
                    formBody({{"card[name]", "Ploy Srisuk"},
                              {"card[number]", "4242424242424242"},
                              {"card[security_code]", "123"},
                              {"card[expiration_month]", "12"},
                              {"card[expiration_year]", "2030"}}),
                    {{"Authorization", "Basic " + (key + ":").toBase64()},
                     {"Content-Type", "application/x-www-form-urlencoded"}});
    }
};

TEST_F(WorldTlsTest, TheAuthorityIsTheOwnersOnlyAndStaysWithTheDataFolder) {
    EXPECT_EQ(setting("gateway.ca_file"), (folder() + "/ca.pem").toStdString());
    for (const char* file : {"/ca.pem", "/ca-key.pem"})
        EXPECT_EQ(QFile(folder() + file).permissions() & 0x0077, 0) << file;
    const QByteArray certificate = readFile(folder() + "/ca.pem");
    const QByteArray key = readFile(folder() + "/ca-key.pem");
    EXPECT_TRUE(key.startsWith("-----BEGIN PRIVATE KEY-----"));
    restart();
    EXPECT_EQ(readFile(folder() + "/ca.pem"), certificate);
    EXPECT_EQ(readFile(folder() + "/ca-key.pem"), key);
}

TEST_F(WorldTlsTest, AMissingOrDamagedAuthorityIsMadeAnew) {
    std::string error;
    const auto stranger = sim::tls::makeAuthority("Stranger", error);
    ASSERT_TRUE(stranger) << error;
    const auto leaf = sim::tls::issueServerCertificate(&*stranger, {{"localhost"}, {}}, error);
    ASSERT_TRUE(leaf) << error;
    struct Damage {
        const char* what;
        const char* file;
        std::function<QByteArray(const QByteArray&)> change;  // of the file's bytes
    };
    const Damage damages[] = {
        {"key cut in half", "/ca-key.pem", [](const QByteArray& b) { return b.left(b.size() / 2); }},
        {"certificate garbled", "/ca.pem",
         [](const QByteArray& b) { return QByteArray(b).replace('A', 'B'); }},
        {"key of another authority", "/ca-key.pem",
         [&](const QByteArray&) { return QByteArray::fromStdString(stranger->privateKey); }},
        {"a server certificate in its place", "/ca.pem",
         [&](const QByteArray&) { return QByteArray::fromStdString(leaf->certificate); }},
        {"certificate missing", "/ca.pem", nullptr},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        const QByteArray before = readFile(folder() + "/ca.pem");
        world.reset();
        if (damage.change) writeFile(folder() + damage.file, damage.change(readFile(folder() + damage.file)));
        else ASSERT_TRUE(QFile::remove(folder() + damage.file));
        restart();
        const sim::tls::CertifiedKey now{readFile(folder() + "/ca.pem").toStdString(),
                                         readFile(folder() + "/ca-key.pem").toStdString()};
        EXPECT_NE(QByteArray::fromStdString(now.certificate), before);
        EXPECT_TRUE(sim::tls::usableAuthority(now));
        trustAuthorityFile(setting("gateway.ca_file"));
        EXPECT_EQ(token(setting("gateway.token_host")).status, 200);
    }
}

TEST_F(WorldTlsTest, TheCardRoadIsHttpsThatVerifiesOnlyAgainstTheWorldsAuthority) {
    const std::string host = setting("gateway.token_host");
    ASSERT_EQ(host.rfind("https://127.0.0.1:", 0), 0u) << host;
    EXPECT_EQ(setting("gateway.website"), host + "/");
    const HttpResult issued = token(host);
    EXPECT_EQ(issued.status, 200);
    EXPECT_EQ(issued.asJson()["object"], "token");

    // The certificate names localhost too, and the back-end answers over TLS as well.
    const int port = QUrl(QString::fromStdString(host)).port();
    EXPECT_EQ(http("GET", "https://localhost:" + std::to_string(port) + "/").status, 200);
    const std::string backend = setting("world.backend_https");
    ASSERT_EQ(backend.rfind("https://127.0.0.1:", 0), 0u) << backend;
    EXPECT_EQ(http("POST", backend + "frothlyv1.1/memberlogin",
                   formBody({{"username", "demo"}, {"password", "demo1234"}, {"type", "1"}}), authHeaders())
                  .asJson()["Status"],
              "success");

    // A client that knows only the system's authorities refuses the same server.
    QNetworkAccessManager untrusting;
    QNetworkRequest request(QUrl(QString::fromStdString(host + "/")));
    request.setSslConfiguration(QSslConfiguration::defaultConfiguration());
    QNetworkReply* reply = untrusting.get(request);
    QList<QSslError> errors;
    QObject::connect(reply, &QNetworkReply::sslErrors, [&](const QList<QSslError>& e) { errors = e; });
    const HttpResult refused = finish(reply);
    EXPECT_EQ(refused.status, 0);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors.front().error(), QSslError::UnableToGetLocalIssuerCertificate);
}

TEST_F(WorldTlsTest, PlainCardsGiveTheGatewayAndTheCardPagesOverHttp) {
    restart(false);
    const std::string host = setting("gateway.token_host");
    EXPECT_EQ(host.rfind("http://127.0.0.1:", 0), 0u) << host;
    EXPECT_EQ(setting("gateway.website").rfind("http://", 0), 0u);
    const HttpResult issued = token(host);
    ASSERT_EQ(issued.status, 200);
    const auto demo = signIn("demo", "demo1234");
    ASSERT_EQ(memberApi(demo, "createcustomeromise", {{"omisetoken", issued.asJson()["id"]}})["Status"],
              "success");
    const json payment =
        memberApi(demo, "requestpaymemtcredit",
                  {{"amount", "100"}, {"mem_type", "1"}, {"paymenttype", "2"}})["ResultValues"];
    EXPECT_EQ(payment.dump().find("https://"), std::string::npos) << payment.dump();
    EXPECT_NE(payment.dump().find("\"link\":\"http://127.0.0.1:"), std::string::npos) << payment.dump();
}

}  // namespace
