// The app under the driver with its embedded world's fault switch in reach: set and clear a
// back-end fault between commands, and read what a member then sees.
#pragma once
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app_process.h"

// One fault of the switch and how the request frame meets it.
struct BackendFault {
    const char* name;
    bool network;    // the client sees no answer: the frame's own network alert
    int64_t waitMs;  // virtual time until the app has its outcome
    bool served;     // the server did the work; only its answer is spoiled
    bool is(const char* other) const { return std::string(name) == other; }
};

// Every back-end fault; `hang` waits out the 90 s request time-out in virtual time.
inline const std::vector<BackendFault>& backendFaults() {
    static const std::vector<BackendFault> faults = {
        {"status-500", false, 3000, false}, {"html-502", false, 3000, false},
        {"status-504", false, 3000, false}, {"hang", true, 91000, false},
        {"close", true, 3000, true},        {"malformed", false, 3000, true},
        {"wrong-types", false, 3000, true}, {"empty", false, 3000, false},
    };
    return faults;
}

// Thai phrases of a first start.
inline constexpr const char* kSorry = "ขออภัย";
inline constexpr const char* kOk = "ตกลง";
inline constexpr const char* kSessionEnded = "เซสชันของคุณสิ้นสุดแล้ว กรุณาลงชื่อเข้าใช้อีกครั้ง";
inline constexpr const char* kNetworkError = "เชื่อมต่อไม่ได้ กรุณาตรวจสอบการเชื่อมต่ออินเทอร์เน็ตแล้วลองใหม่อีกครั้ง";

class FaultedApp {
public:
    // On a data folder of its own, or on one that an earlier run left (a stored sign-in).
    explicit FaultedApp(const QString& dataDir = {})
        : m_app({"--headless", "--drive", "--data", dataDir.isEmpty() ? m_data.path() : dataDir}) {
        m_world = m_app.send({{"cmd", "world"}})["world"];
    }

    nlohmann::json send(const nlohmann::json& command) { return m_app.send(command); }
    // The driven app, for the steps other scenarios share.
    AppProcess& driven() { return m_app; }
    bool ok(const nlohmann::json& command) { return m_app.send(command).value("ok", false); }

    // The operator's call; its HTTP status (0 when no answer came in 10 s).
    int operatorCall(const QByteArray& method, const std::string& path) {
        return operatorExchange(method, path).first;
    }
    nlohmann::json operatorGet(const std::string& path) {
        return nlohmann::json::parse(operatorExchange("GET", path).second, nullptr, false);
    }
    std::pair<int, std::string> operatorExchange(const QByteArray& method, const std::string& path) {
        QNetworkRequest request(QUrl(QString::fromStdString(m_world.value("world.operator", "") + path)));
        request.setRawHeader("Authorization",
                             QByteArray::fromStdString(m_world.value("world.operator_key", "")));
        QNetworkReply* reply = m_network.sendCustomRequest(request, method);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const std::string body = reply->readAll().toStdString();
        reply->abort();
        reply->deleteLater();
        return {status, body};
    }
    // A fault of a back-end endpoint, or of another service's ("gateway", "tokens").
    void setFault(const std::string& endpoint, const std::string& fault,
                  const std::string& service = "backend") {
        ASSERT_EQ(operatorCall("POST", "faults/" + service + "/" + endpoint + "/" + fault), 200)
            << endpoint << " " << fault;
    }
    // The asset id of a machine by its name, from the operator's list ("" when unknown).
    std::string assetIdOf(const std::string& name) {
        const nlohmann::json list = operatorGet("machines");
        for (const auto& machine : list.value("ResultValues", nlohmann::json::array()))
            if (machine.value("asset_name", "") == name) return std::to_string(machine.value("asset_id", 0));
        return {};
    }
    void clearFault(const std::string& endpoint, const std::string& service = "backend") {
        ASSERT_EQ(operatorCall("DELETE", "faults/" + service + "/" + endpoint), 200) << endpoint;
    }

    bool tap(const std::string& name) { return ok({{"cmd", "tap"}, {"name", name}}); }
    bool tapText(const std::string& text) { return ok({{"cmd", "tap"}, {"text", text}}); }
    bool advance(int64_t ms) { return ok({{"cmd", "advance"}, {"ms", ms}}); }
    bool waitForScene(const std::string& scene, int64_t ms = 3000) {
        return ok({{"cmd", "waitFor"}, {"scene", scene}, {"timeout_ms", ms}});
    }
    bool waitForText(const std::string& text, int64_t ms = 3000) {
        return ok({{"cmd", "waitFor"}, {"text", text}, {"timeout_ms", ms}});
    }
    // Types into the field of that test name.
    void typeInto(const std::string& name, const std::string& text) {
        const nlohmann::json shown = m_app.send({{"cmd", "fields"}});
        for (const auto& field : shown["fields"])
            if (field.value("name", "") == name) {
                ASSERT_TRUE(ok({{"cmd", "type"}, {"field", field["id"]}, {"text", text}})) << name;
                return;
            }
        FAIL() << "no field named " << name << ": " << shown.dump();
    }
    // The text of the field of that test name ("" when there is none).
    std::string fieldText(const std::string& name) {
        const nlohmann::json shown = m_app.send({{"cmd", "fields"}});
        for (const auto& field : shown["fields"])
            if (field.value("name", "") == name) return field.value("text", "");
        return {};
    }

    bool showsText(const std::string& text) {
        const nlohmann::json shown = m_app.send({{"cmd", "texts"}});
        for (const auto& entry : shown["texts"])
            if (entry.value("text", "") == text) return true;
        return false;
    }
    // Whether an object of that test name is visible and not covered.
    bool showsNamed(const std::string& name) {
        return showsNamedIn(m_app.send({{"cmd", "tree"}})["tree"], name);
    }
    nlohmann::json alerts() { return m_app.send({{"cmd", "alerts"}})["alerts"]; }
    bool activityOn() { return m_app.send({{"cmd", "activity"}}).value("on", true); }
    std::string scene() { return m_app.send({{"cmd", "scene"}}).value("scene", ""); }
    bool alive() { return m_app.process().state() == QProcess::Running && !scene().empty(); }
    std::string console() { return m_app.send({{"cmd", "console"}}).dump(); }

    // Checks that exactly these native alerts (title, message) are open, in the order they
    // opened, and presses the first button of each, the topmost first.
    void expectAlerts(const std::vector<std::pair<std::string, std::string>>& expected) {
        nlohmann::json open = alerts();
        // A world slowed by a busy machine may answer a few frames later, and the app's own
        // network stack may take a while to see a connection the world dropped: give them up to
        // 10 s of virtual time, a frame at a time, so that the real time they get grows with the
        // steps a loaded machine is slow to take.
        constexpr int kFrameMs = 20, kMostMs = 10000;
        for (int waited = 0; open.size() < expected.size() && waited < kMostMs; waited += kFrameMs) {
            if (!ok({{"cmd", "advance"}, {"ms", kFrameMs}})) break;
            open = alerts();
        }
        ASSERT_EQ(open.size(), expected.size()) << open.dump() << console();
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(open[i]["title"], expected[i].first) << open.dump();
            EXPECT_EQ(open[i]["message"], expected[i].second) << open.dump();
        }
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_TRUE(ok({{"cmd", "answer"}, {"button", 1}}));
            ASSERT_TRUE(ok({{"cmd", "advance"}, {"ms", 500}}));
        }
    }
    // Checks the frame's network alert (when the fault is one the client sees as no answer) and
    // presses its button; checks that no other native alert is open.
    void expectNetworkAlertIf(bool network) {
        if (network) expectAlerts({{kSorry, kNetworkError}});
        else expectAlerts({});
    }
    // Checks that the frame's network alert is open at least `count` times and nothing else is,
    // and presses them all.
    void expectNetworkAlerts(size_t count) {
        nlohmann::json open = alerts();
        for (int wait = 0; open.size() < count && wait < 20; ++wait) {
            if (!ok({{"cmd", "advance"}, {"ms", 500}})) break;
            open = alerts();
        }
        ASSERT_GE(open.size(), count) << open.dump();
        std::vector<std::pair<std::string, std::string>> expected(open.size(), {kSorry, kNetworkError});
        expectAlerts(expected);
    }
    // The outcome of a request the screen reports on its own: the app lives, the frame's alert
    // when no answer came, no popup, and touches free.
    void expectQuietFailure(const BackendFault& fault) {
        ASSERT_TRUE(alive());
        expectNetworkAlertIf(fault.network);
        EXPECT_FALSE(showsText(kSorry));
        EXPECT_FALSE(activityOn());
    }
    // Closes the `sorry` popup the screen shows, which must be open.
    void closeSorryPopup() {
        ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"text", kSorry}, {"timeout_ms", 10000}}))
            << m_app.send({{"cmd", "texts"}}).dump();
        ASSERT_TRUE(ok({{"cmd", "tap"}, {"text", kOk}}));
        ASSERT_TRUE(ok({{"cmd", "advance"}, {"ms", 1000}}));
        EXPECT_FALSE(showsText(kSorry));
    }

    // Types the username and password into the two fields the screen shows.
    void typeCredentials(const std::string& username, const std::string& password) {
        const auto fields = m_app.send({{"cmd", "fields"}})["fields"];
        ASSERT_EQ(fields.size(), 2u) << fields.dump();
        for (const auto& field : fields) {
            const std::string& text = field["secure"] == true ? password : username;
            ASSERT_TRUE(ok({{"cmd", "type"}, {"field", field["id"]}, {"text", text}}));
        }
    }
    void openLogin() {
        ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}}));
        ASSERT_TRUE(ok({{"cmd", "tap"}, {"text", "Login with Email"}}));
        ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"scene", "login"}, {"timeout_ms", 2000}}));
    }
    void signIn(const std::string& username, const std::string& password) {
        openLogin();
        signInHere(username, password);
    }
    // From the login screen on to the home screen.
    void signInHere(const std::string& username, const std::string& password) {
        typeCredentials(username, password);
        ASSERT_TRUE(ok({{"cmd", "tap"}, {"text", "ลงชื่อเข้าใช้"}}));  // "Sign in"
        ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 10000}})) << console();
        ASSERT_TRUE(ok({{"cmd", "advance"}, {"ms", 3000}}));
    }

    // A side-menu item of the home screen ("profile", "password", "logout" ...).
    void openMenuItem(const std::string& item) {
        ASSERT_TRUE(tap("menu"));
        ASSERT_TRUE(advance(1000));
        ASSERT_TRUE(tap("menu-" + item));
        ASSERT_TRUE(advance(1000));
    }

    // Ends the app as a member closing it would, so that what it stored is on disk.
    void quit() {
        ASSERT_TRUE(ok({{"cmd", "quit"}}));
        ASSERT_TRUE(m_app.process().waitForFinished(10000));
    }

private:
    static bool showsNamedIn(const nlohmann::json& node, const std::string& name) {
        if (node.value("testName", "") == name && node.value("visible", false) &&
            !node.value("covered", true))
            return true;
        for (const auto& child : node.value("children", nlohmann::json::array()))
            if (showsNamedIn(child, name)) return true;
        return false;
    }

    QTemporaryDir m_data;
    AppProcess m_app;
    nlohmann::json m_world;
    QNetworkAccessManager m_network;
};
