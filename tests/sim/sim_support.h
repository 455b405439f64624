// Shared pieces of the simulated-world tests: a clock the test moves, blocking HTTP calls over
// loopback with a bounded wait (HTTPS trusting the world's authority), and a fixture with a
// freshly seeded world.
#pragma once
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include "sim/backend/backend.h"
#include "sim/gateway/gateway.h"
#include "sim/http/form.h"
#include "sim/world/clock.h"
#include "sim/world/world.h"

namespace simtest {

using nlohmann::json;

// Gives the simulation tests a clock that stands still until moved, HTTP calls that block for a
// bounded time, and a base fixture running a World on a temporary folder. A request goes out
// through send() on one shared network manager and comes back through finish(), which runs an
// event loop, collects the answer and disposes of the reply; http() joins the two.
// WorldTest::SetUp() starts the world and copies its settings. The address, header and sign-in
// helpers read that copy, so a test that swaps the world must take the settings again.
class TestClock : public sim::Clock {
public:
    double wallSeconds() const override { return m_wall; }
    int64_t steadyMs() const override { return m_steady; }
    // Stores the due time and returns. The callback runs inside a later advance(), on its caller's
    // stack, even when ms is 0.
    void callAfter(int64_t ms, std::function<void()> fn) override {
        m_pending.push_back({m_steady + ms, std::move(fn)});
    }

    void setWall(double seconds) { m_wall = seconds; }
    // Moves both clocks, unlike setWall(). The steady one drops fractions of a millisecond: 0.0015
    // s adds 1 ms.
    void advance(double seconds) {
        m_wall += seconds;
        m_steady += static_cast<int64_t>(seconds * 1000);
        // Taken out first because a callback may call callAfter(), which would otherwise grow the
        // list being walked. What it adds waits for the next advance(), even if already due.
        auto due = std::move(m_pending);
        m_pending.clear();
        for (auto& [at, fn] : due) {
            // Due callbacks run in the order they were registered, not by due time.
            if (at <= m_steady) fn();
            else m_pending.push_back({at, std::move(fn)});
        }
    }

private:
    double m_wall = 1'750'000'000;  // 2025-06-15, a fixed day for every test
    int64_t m_steady = 0;
    std::vector<std::pair<int64_t, std::function<void()>>> m_pending;
};

struct HttpResult {
    int status = 0;  // 0 when no answer came
    QByteArray body;
    std::map<QByteArray, QByteArray> headers;  // lower-case names

    // Parses without exceptions: a body that is not JSON gives a discarded value.
    json asJson() const { return json::parse(body.toStdString(), nullptr, false); }
};

inline QNetworkAccessManager& network() {
    static QNetworkAccessManager manager;
    return manager;
}

// What HTTPS requests trust: the system's authorities, and those the fixture adds (its world's).
inline QSslConfiguration& tlsTrust() {
    static QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    return configuration;
}
inline void trustAuthorityFile(const std::string& path) {
    tlsTrust().addCaCertificates(QString::fromStdString(path));
}

// Takes over the reply, which the caller must not use afterwards. On a timeout the result keeps
// its defaults, status 0 and an empty body; a failed connection also gives 0, since the status
// attribute is then unset.
inline HttpResult finish(QNetworkReply* reply, int timeoutMs = 10000) {
    // A reply that is already finished will not signal again, so waiting for it would last the
    // whole timeout.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The loop is the timer's context object, so a timer still pending when the loop is
        // destroyed does nothing.
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    HttpResult result;
    if (reply->isFinished()) {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
        for (const auto& [name, value] : reply->rawHeaderPairs()) result.headers[name.toLower()] = value;
    }
    reply->abort();
    reply->deleteLater();
    return result;
}

inline QNetworkReply* send(const QByteArray& method, const std::string& url, const QByteArray& body,
                           const std::map<QByteArray, QByteArray>& headers) {
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setSslConfiguration(tlsTrust());
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    return network().sendCustomRequest(request, method, body);
}

inline HttpResult http(const QByteArray& method, const std::string& url, const QByteArray& body = {},
                       const std::map<QByteArray, QByteArray>& headers = {}) {
    return finish(send(method, url, body, headers));
}

// Runs the event loop until `done` holds or timeoutMs pass; whether it held. For what the world
// does on its own over loopback (a controller's report to the back-end).
inline bool eventually(const std::function<bool()>& done, int timeoutMs = 5000) {
    // The condition is checked before the time, so it is tried at least once even with a timeout
    // of 0.
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// name=value& for every pair, as the app writes a body.
inline QByteArray formBody(const std::map<std::string, std::string>& params) {
    QByteArray body;
    for (const auto& [name, value] : params)
        body += sim::http::formEncode(name) + "=" + sim::http::formEncode(value) + "&";
    return body;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        sim::WorldOptions options;
        options.dataDir = m_dir.path() + "/world";
        options.hashing = sim::HashStrength::Minimal;
        world = std::make_unique<sim::World>(clock, options);
        QString error;
        ASSERT_TRUE(world->start(&error)) << error.toStdString();
        settings = world->settings();
        trustAuthorityFile(setting("gateway.ca_file"));
    }

    // Throws when the key is absent or its value is not a string, which fails the test.
    std::string setting(const char* key) const { return settings.at(key).get<std::string>(); }
    std::string apiUrl(const std::string& endpoint) const {
        // url_pro ends in a slash, so the parts join directly, as in
        // /apis/frothlyv1.1/memberlogin.
        return setting("backend.url_pro") + "frothlyv1.1/" + endpoint;
    }

    HttpResult post(const std::string& endpoint, const std::map<std::string, std::string>& params) {
        return http("POST", apiUrl(endpoint), formBody(params), authHeaders());
    }
    json api(const std::string& endpoint, const std::map<std::string, std::string>& params) {
        return post(endpoint, params).asJson();
    }

    struct SignedIn {
        std::string id;
        std::string token;
    };
    SignedIn signIn(const std::string& username, const std::string& password) {
        const json answer =
            api("memberlogin", {{"username", username}, {"password", password}, {"type", "1"}});
        EXPECT_EQ(answer.value("Status", ""), "success") << answer.dump();
        const json& record = answer["ResultValues"][0];
        // The id arrives as a number and is kept as text, because it goes back as a form field.
        return {std::to_string(record["member_id"].get<int64_t>()),
                record["member_token"].get<std::string>()};
    }
    // A member endpoint called as the signed-in member: mem_id and mem_token added.
    json memberApi(const SignedIn& who, const std::string& endpoint,
                   std::map<std::string, std::string> params = {}) {
        params["mem_id"] = who.id;
        params["mem_token"] = who.token;
        return api(endpoint, params);
    }
    json memberInfo(const SignedIn& who) {
        return memberApi(who, "getmemberinfo", {{"member_type", "1"}})["ResultValues"][0];
    }

    std::map<QByteArray, QByteArray> authHeaders() const {
        return {{"Content-Type", "application/x-www-form-urlencoded"},
                {"Accept-Language", "en-US"},
                {"Authorization", QByteArray::fromStdString(setting("backend.auth_key"))}};
    }

    // Declared first and so destroyed last: the folder is removed after the world that uses it is
    // gone.
    QTemporaryDir m_dir;
    TestClock clock;
    std::unique_ptr<sim::World> world;
    json settings;
};

}  // namespace simtest
