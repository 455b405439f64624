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
};

// Every back-end fault; `hang` waits out the 90 s request time-out in virtual time.
inline const std::vector<BackendFault>& backendFaults() {
    static const std::vector<BackendFault> faults = {
        {"status-500", false, 3000},  {"html-502", false, 3000}, {"status-504", false, 3000},
        {"hang", true, 91000},        {"close", true, 3000},     {"malformed", false, 3000},
        {"wrong-types", false, 3000}, {"empty", false, 3000},
    };
    return faults;
}

// Thai phrases of a first start.
inline constexpr const char* kSorry = "ขออภัย";
inline constexpr const char* kOk = "ตกลง";
inline constexpr const char* kNetworkError = "เชื่อมต่อไม่ได้ กรุณาตรวจสอบการเชื่อมต่ออินเทอร์เน็ตแล้วลองใหม่อีกครั้ง";

class FaultedApp {
public:
    // On a data folder of its own, or on one that an earlier run left (a stored sign-in).
    explicit FaultedApp(const QString& dataDir = {})
        : m_app({"--headless", "--drive", "--data", dataDir.isEmpty() ? m_data.path() : dataDir}) {
        m_world = m_app.send({{"cmd", "world"}})["world"];
    }

    nlohmann::json send(const nlohmann::json& command) { return m_app.send(command); }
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
    void setFault(const std::string& endpoint, const std::string& fault) {
        ASSERT_EQ(operatorCall("POST", "faults/backend/" + endpoint + "/" + fault), 200)
            << endpoint << " " << fault;
    }
    // The asset id of a machine by its name, from the operator's list ("" when unknown).
    std::string assetIdOf(const std::string& name) {
        const nlohmann::json list = operatorGet("machines");
        for (const auto& machine : list.value("ResultValues", nlohmann::json::array()))
            if (machine.value("asset_name", "") == name) return std::to_string(machine.value("asset_id", 0));
        return {};
    }
    void clearFault(const std::string& endpoint) {
        ASSERT_EQ(operatorCall("DELETE", "faults/backend/" + endpoint), 200) << endpoint;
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

    // Checks the frame's network alert (when the fault is one the client sees as no answer) and
    // presses its button; checks that no other native alert is open.
    void expectNetworkAlertIf(bool network) {
        nlohmann::json open = alerts();
        // A world slowed by a busy machine may answer a few frames later: give it some virtual time.
        for (int wait = 0; network && open.empty() && wait < 20; ++wait) {
            if (!ok({{"cmd", "advance"}, {"ms", 500}})) break;
            open = alerts();
        }
        if (!network) {
            EXPECT_TRUE(open.empty()) << open.dump();
            return;
        }
        ASSERT_EQ(open.size(), 1u) << open.dump();
        EXPECT_EQ(open[0]["title"], kSorry);
        EXPECT_EQ(open[0]["message"], kNetworkError);
        ASSERT_TRUE(ok({{"cmd", "answer"}, {"button", 1}}));
        ASSERT_TRUE(ok({{"cmd", "advance"}, {"ms", 500}}));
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
        typeCredentials(username, password);
        ASSERT_TRUE(ok({{"cmd", "tap"}, {"text", "ลงชื่อเข้าใช้"}}));  // "Sign in"
        ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 10000}})) << console();
        ASSERT_TRUE(ok({{"cmd", "advance"}, {"ms", 3000}}));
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
