// Money in the world under a crash: a burst of top-up notices and paid starts, the world's process
// killed with SIGKILL in the middle of it, and a restart on the same data folder. What the world
// answered as done stays done, once; nothing is half-written; every wallet is the sum of its
// history.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "sim/backend/database.h"
#include "sim/sim_support.h"
#include "world_process.h"

using nlohmann::json;

namespace {

constexpr int kMembers = 5;
constexpr int kPaymentsPerMember = 5;
constexpr int kRepeatedNotices = 5;  // notices sent twice within the burst
constexpr int kStarts = 20;          // more than the free machines: some are refused as busy
constexpr int kManagers = 10;        // each opens 6 connections to a host: together all 50 at once
constexpr int kPromptPay = 9, kCounter = 4;

struct Member {
    int64_t id = 0;
    std::string token;
};

// One request of the burst and what its answer said, if one came before the crash.
struct Sent {
    std::string ref;  // a top-up notice; empty for a start
    bool answered = false;
    json answer;
};

class WorldCrash : public testing::TestWithParam<int> {
protected:
    std::string operatorUrl(const std::string& path) const {
        return m_world->setting("world.operator") + path;
    }
    std::string apiUrl(const std::string& name) const {
        return m_world->setting("backend.url_pro") + "frothlyv1.1/" + name;
    }
    std::map<QByteArray, QByteArray> apiHeaders() const {
        return {{"Content-Type", "application/x-www-form-urlencoded"},
                {"Authorization", QByteArray::fromStdString(m_world->setting("backend.auth_key"))}};
    }
    std::map<QByteArray, QByteArray> operatorHeaders() const {
        return {{"Authorization", QByteArray::fromStdString(m_world->setting("world.operator_key"))}};
    }
    json api(const std::string& name, const std::map<std::string, std::string>& fields) {
        return simtest::http("POST", apiUrl(name), simtest::formBody(fields), apiHeaders()).asJson();
    }
    json memberApi(const Member& member, const std::string& name, std::map<std::string, std::string> fields) {
        fields["mem_id"] = std::to_string(member.id);
        fields["mem_token"] = member.token;
        return api(name, fields);
    }
    json markPaid(const std::string& ref) {
        return simtest::http("POST", operatorUrl("payments/" + ref + "/paid"), {}, operatorHeaders())
            .asJson();
    }

    void startWorld() {
        m_world = std::make_unique<WorldProcess>(QStringList{"--data", m_data.path() + "/world"});
        ASSERT_TRUE(m_world->settings().is_object()) << "the world printed no settings";
    }

    Member registerMember(int n) {
        const std::string name = "crash" + std::to_string(n);
        const json answer = api("memberregister", {{"username", name},
                                                   {"email", name + "@frothly.test"},
                                                   {"password", "crash-pass-" + std::to_string(n)},
                                                   {"lang", "en"}});
        EXPECT_EQ(answer.value("Status", ""), "success") << answer.dump();
        const json record = answer.value("/ResultValues/0"_json_pointer, json::object());
        return {record.value("member_id", int64_t{0}), record.value("member_token", "")};
    }
    std::string requestTopUp(const Member& member, int amount, int method) {
        const json answer = memberApi(
            member, "requestpaymemtcredit",
            {{"amount", std::to_string(amount)}, {"mem_type", "1"}, {"paymenttype", std::to_string(method)}});
        EXPECT_EQ(answer.value("Status", ""), "success") << answer.dump();
        return answer.value("/ResultValues/ref"_json_pointer, "");
    }
    std::vector<int64_t> machineIds() {
        const json list = simtest::http("GET", operatorUrl("machines"), {}, operatorHeaders())
                              .asJson()
                              .value("ResultValues", json::array());
        std::vector<int64_t> ids;
        for (const auto& machine : list) ids.push_back(machine.value("asset_id", int64_t{0}));
        return ids;
    }

    // Sends the first `sentBefore` requests of the burst together and waits for their answers;
    // then sends the rest together and kills the world as soon as the first of them has reached
    // it (or has its answer). Answers the world had sent by then still count; the others are lost
    // with it.
    void burstAndCrash(std::vector<Sent>& burst, const std::vector<std::string>& bodies, size_t sentBefore) {
        std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
        for (int i = 0; i < kManagers; ++i) managers.push_back(std::make_unique<QNetworkAccessManager>());
        size_t finished = 0;
        QEventLoop loop;
        auto send = [&](size_t from, size_t to, bool crashOnWay) {
            for (size_t i = from; i < to; ++i) {
                const bool notice = !burst[i].ref.empty();
                QNetworkRequest request(QUrl(QString::fromStdString(
                    notice ? operatorUrl("payments/" + burst[i].ref + "/paid") : apiUrl("washstart"))));
                for (const auto& [name, value] : notice ? operatorHeaders() : apiHeaders())
                    request.setRawHeader(name, value);
                QNetworkReply* reply =
                    managers[i % kManagers]->post(request, QByteArray::fromStdString(bodies[i]));
                if (crashOnWay)
                    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop,
                                     [&](qint64 sent, qint64 total) {
                                         if (total > 0 && sent == total) m_world->crash();
                                     });
                QObject::connect(reply, &QNetworkReply::finished, &loop, [&, i, to, reply, crashOnWay] {
                    if (reply->error() == QNetworkReply::NoError) {
                        burst[i].answer = json::parse(reply->readAll().toStdString(), nullptr, false);
                        burst[i].answered = burst[i].answer.is_object();
                        if (burst[i].answered && crashOnWay) m_world->crash();
                    }
                    reply->deleteLater();
                    if (++finished == to) loop.quit();
                });
            }
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
            return finished == to;
        };
        ASSERT_TRUE(send(0, sentBefore, false)) << "the first requests were left without an answer";
        ASSERT_TRUE(send(sentBefore, burst.size(), true)) << "requests were left without an outcome";
        const auto answered =
            std::count_if(burst.begin(), burst.end(), [](const Sent& s) { return s.answered; });
        ASSERT_GE(answered, sentBefore);
        ASSERT_LT(answered, burst.size()) << "the world answered everything before it was killed";
    }

    QTemporaryDir m_data;
    std::unique_ptr<WorldProcess> m_world;
};

// The money rows of one member: every credit and debit in the history, each matched where the
// world keeps its cause, and the wallet equal to their sum.
void expectLedgerSound(sim::backend::Database& db, const Member& member) {
    const std::vector<sim::backend::Value> id = {member.id};
    auto wallet = db.query("SELECT credit, bonus FROM members WHERE id = ?", id);
    ASSERT_TRUE(wallet.step());
    const int64_t credit = wallet.integer(0), bonus = wallet.integer(1);
    EXPECT_GE(credit, 0);
    EXPECT_GE(bonus, 0);
    const auto sum = [&](const std::string& sql) { return db.scalar(sql, id).value_or(0); };
    EXPECT_EQ(
        sum("SELECT TOTAL(CASE type WHEN 2 THEN -amount ELSE amount END) FROM account WHERE member_id = ?"),
        credit + bonus);
    auto last = db.query(
        "SELECT balance_credit, balance_bonus FROM account WHERE member_id = ? ORDER BY id DESC LIMIT 1", id);
    ASSERT_TRUE(last.step());
    EXPECT_EQ(last.integer(0), credit);
    EXPECT_EQ(last.integer(1), bonus);

    // A top-up line for each paid payment; a use line for each sold start; a refund line for
    // each refunded one.
    EXPECT_EQ(sum("SELECT COUNT(*) FROM account WHERE member_id = ? AND type = 1"),
              sum("SELECT COUNT(*) FROM payments WHERE member_id = ? AND state = 'paid'"));
    EXPECT_EQ(sum("SELECT TOTAL(amount) FROM account WHERE member_id = ? AND type = 1"),
              sum("SELECT TOTAL(amount) FROM payments WHERE member_id = ? AND state = 'paid'"));
    EXPECT_EQ(sum("SELECT COUNT(*) FROM account WHERE member_id = ? AND type = 2"),
              sum("SELECT COUNT(*) FROM uses WHERE member_id = ?"));
    EXPECT_EQ(sum("SELECT TOTAL(amount) FROM account WHERE member_id = ? AND type = 2"),
              sum("SELECT TOTAL(price) FROM uses WHERE member_id = ?"));
    EXPECT_EQ(sum("SELECT COUNT(*) FROM account WHERE member_id = ? AND type = 3"),
              sum("SELECT COUNT(*) FROM uses WHERE member_id = ? AND state = 'refunded'"));
}

TEST_P(WorldCrash, WhatTheWorldAnsweredSurvivesOnceAndEveryWalletIsItsHistory) {
    ASSERT_NO_FATAL_FAILURE(startWorld());
    std::vector<Member> members;
    for (int n = 0; n < kMembers; ++n) members.push_back(registerMember(n));
    // Money for the starts, credited before the burst.
    for (const Member& member : members)
        ASSERT_EQ(markPaid(requestTopUp(member, 500, kPromptPay)).value("credited", false), true);
    std::vector<std::string> refs;
    for (int n = 0; n < kMembers * kPaymentsPerMember; ++n)
        refs.push_back(requestTopUp(members[n % kMembers], n % 2 ? 100 : 50, n % 2 ? kPromptPay : kCounter));
    const std::vector<int64_t> machines = machineIds();
    ASSERT_FALSE(machines.empty());

    // Two starts in every five requests; the notices in between, the first few of them twice, as
    // a bank that retries.
    std::vector<Sent> burst;
    std::vector<std::string> bodies;
    size_t notices = 0;
    for (int n = 0; n < kStarts * 5 / 2; ++n) {
        if (n % 5 == 1 || n % 5 == 3) {
            const Member& member = members[n % kMembers];
            burst.push_back({});
            bodies.push_back(simtest::formBody({{"mem_id", std::to_string(member.id)},
                                                {"mem_token", member.token},
                                                {"asset_id", std::to_string(machines[n % machines.size()])}})
                                 .toStdString());
        } else {
            burst.push_back({refs[notices++ % refs.size()]});
            bodies.push_back("");
        }
    }
    ASSERT_EQ(notices, refs.size() + kRepeatedNotices);
    ASSERT_EQ(burst.size(), 50u);
    ASSERT_NO_FATAL_FAILURE(burstAndCrash(burst, bodies, static_cast<size_t>(GetParam())));

    ASSERT_NO_FATAL_FAILURE(startWorld());
    std::set<std::string> credited;
    std::vector<int64_t> sold;
    for (const Sent& sent : burst) {
        if (!sent.answered) continue;
        if (!sent.ref.empty() && sent.answer.value("credited", false)) {
            EXPECT_TRUE(credited.insert(sent.ref).second) << sent.ref << " was credited twice in the burst";
        }
        if (sent.ref.empty() && sent.answer.value("Status", "") == "success")
            sold.push_back(sent.answer.value("transactionid", int64_t{0}));
    }
    // The notices again, as a bank repeats them after an outage: each payment ends credited once.
    for (const std::string& ref : refs) {
        const json again = markPaid(ref);
        EXPECT_EQ(again.value("ResultValues", json::object()).value("state", ""), "paid") << again.dump();
        if (credited.count(ref)) EXPECT_EQ(again.value("credited", true), false) << ref;
    }
    m_world->stop();

    sim::backend::Database db((m_data.path() + "/world/backend.sqlite").toStdString());
    for (int64_t transaction : sold)
        EXPECT_TRUE(db.scalar("SELECT 1 FROM uses WHERE id = ?", {transaction})) << "start " << transaction;
    for (const Member& member : members) {
        SCOPED_TRACE("member " + std::to_string(member.id));
        expectLedgerSound(db, member);
    }
    // No machine sold twice for the same time.
    EXPECT_FALSE(db.scalar(
        "SELECT 1 FROM uses a JOIN uses b ON a.machine_id = b.machine_id AND a.id < b.id "
        "WHERE a.state <> 'refunded' AND b.state <> 'refunded' AND b.starttime < a.starttime + a.period"));
}

// Early, halfway and late in the burst of 50.
INSTANTIATE_TEST_SUITE_P(KillPoints, WorldCrash, testing::Values(10, 25, 40),
                         [](const testing::TestParamInfo<int>& info) {
                             return "After" + std::to_string(info.param) + "Answered";
                         });

}  // namespace
