// The token request over TLS to a real loopback gateway: a server certificate issued by the
// authority the runtime trusts gets the gateway's answer through; one that does not verify
// (self-signed, another authority's, or naming another host) fails as a network failure does:
// the "Error" alert, the activity indicator off, the callback never called.
#include <QFile>

#include "app_fixture.h"
#include "class/omise.h"
#include "sim/http/http_server.h"
#include "sim/tls/certificates.h"

namespace app {

namespace {

using sim::tls::CertifiedKey;

class OmiseTlsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        std::string error;
        authority = sim::tls::makeAuthority("Trusted test authority", error).value();
        const auto path = (dir / "ca.pem").string();
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(authority.certificate));
        file.close();
        ASSERT_TRUE(runtime->trustedAuthorities().addFile(path, error)) << error;
    }
    void TearDown() override {
        server.reset();
        AppFixture::TearDown();
    }
    // A gateway on a loopback TLS port presenting `identity`, configured as the token host.
    void serveGateway(const CertifiedKey& identity) {
        server = std::make_unique<sim::http::Server>([this](const sim::http::Request&) {
            ++answered;
            return sim::http::Reply::json(R"({"object":"token","id":"tokn_tls"})");
        });
        ASSERT_NE(server->listenLoopbackTls(0, identity), 0);
        omise::configure({server->origin(sim::http::Scheme::Https), "pkey_live", "pkey_test", ""});
    }
    static CertifiedKey issued(const CertifiedKey* issuer, sim::tls::ServerNames names) {
        std::string error;
        return sim::tls::issueServerCertificate(issuer, names, error).value();
    }

    CertifiedKey authority;
    std::unique_ptr<sim::http::Server> server;
    int answered = 0;
};

TEST_F(OmiseTlsTest, ACertificateOfTheTrustedAuthorityGetsTheTokenThrough) {
    serveGateway(issued(&authority, {{"localhost"}, {"127.0.0.1"}}));
    runtime->natives().setActivityIndicator(true);
    nlohmann::json got;
    omise::token({{"card_number", "4242424242424242"}}, [&](const nlohmann::json& a) { got = a; });
    ASSERT_TRUE(pumpUntil([&] { return !got.is_null(); }));
    EXPECT_EQ(got["id"], "tokn_tls");
    EXPECT_FALSE(runtime->natives().activityIndicator());
    EXPECT_TRUE(runtime->natives().alerts().empty());
}

TEST_F(OmiseTlsTest, ACertificateThatDoesNotVerifyFailsAsANetworkFailure) {
    std::string error;
    const CertifiedKey other = sim::tls::makeAuthority("Another authority", error).value();
    struct Case {
        const char* what;
        CertifiedKey identity;
    };
    const Case cases[] = {
        {"self-signed", issued(nullptr, {{"localhost"}, {"127.0.0.1"}})},
        {"another authority's", issued(&other, {{"localhost"}, {"127.0.0.1"}})},
        {"another host's", issued(&authority, {{"gateway.example"}, {"10.1.2.3"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serveGateway(c.identity);
        runtime->natives().setActivityIndicator(true);
        int calls = 0;
        omise::token({{"card_number", "4242424242424242"}}, [&](const nlohmann::json&) { ++calls; });
        ASSERT_TRUE(pumpUntil([&] { return !runtime->natives().alerts().empty(); }));
        runtime->advance(100);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(answered, 0);
        EXPECT_FALSE(runtime->natives().activityIndicator());
        ASSERT_EQ(runtime->natives().alerts().size(), 1u);
        EXPECT_EQ(runtime->natives().alerts()[0].title, "Error");
        runtime->natives().answer(1);
    }
}

}  // namespace

}  // namespace app
