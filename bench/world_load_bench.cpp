// Load on the simulated world: frothly-world on loopback in its own process, 200 members
// registered and then driven at once for --seconds N (60 by default) through rounds of the
// dashboard's reload, a top-up (the request and the operator's paid notice), a wash start and the
// history, with a sign-in before the first round and every tenth; throughput and p50/p99 latency
// per endpoint. Then its real-time service with 1000
// subscribers on channels of their own: the time until each has one published message. Every
// part is bounded in count and time; prints one line per figure.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "raw_subscriber.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
using Fields = std::map<std::string, std::string>;

constexpr int kMembers = 200;
constexpr size_t kSubscribers = 1000;
constexpr int kRoundsPerSignIn = 10;
constexpr int kMembersPerManager = 6;  // a network manager opens 6 connections to a host
constexpr int64_t kDrainMs = 60000;    // the longest wait for answers still out at the end
constexpr int64_t kSubscribersMs = 60000;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Spins the event loop until done() or `limitMs` of real time; whether done() holds.
bool spinUntil(const std::function<bool()>& done, int64_t limitMs) {
    QElapsedTimer real;
    real.start();
    while (!done() && real.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return done();
}

// Sockets for 1000 subscribers and the world's side of them: the soft limit raised to the hard
// one (the world inherits it).
void raiseFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// What one endpoint answered over the run.
struct EndpointFigures {
    std::vector<double> ms;
    int refused = 0;  // answered "fail" (a busy machine, ...)
    int errors = 0;   // no answer, or not HTTP 200
};

class Load {
public:
    explicit Load(json settings) : m_settings(std::move(settings)) {
        for (int i = 0; i < (kMembers + kMembersPerManager - 1) / kMembersPerManager; ++i)
            m_managers.push_back(std::make_unique<QNetworkAccessManager>());
    }

    std::string setting(const char* key) const { return m_settings.value(key, ""); }
    std::map<std::string, EndpointFigures>& figures() { return m_figures; }

    // One request for member `who`; `then` gets the answer (null when there was none).
    void call(int who, const std::string& name, const std::string& url, const QByteArray& body,
              const QByteArray& key, std::function<void(const json&)> then) {
        QNetworkRequest request(QUrl(QString::fromStdString(url)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        request.setRawHeader("Authorization", key);
        const auto start = Clock::now();
        QNetworkReply* reply = m_managers[who / kMembersPerManager]->post(request, body);
        ++m_inFlight;
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, name, start, then] {
            --m_inFlight;
            EndpointFigures& figures = m_figures[name];
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const json answer = json::parse(reply->readAll().toStdString(), nullptr, false);
            reply->deleteLater();
            if (status != 200 || !answer.is_object()) {
                ++figures.errors;
                return then(json());
            }
            figures.ms.push_back(msSince(start));
            if (answer.value("Status", "success") != "success") ++figures.refused;
            then(answer);
        });
    }
    void api(int who, const std::string& endpoint, const Fields& fields,
             std::function<void(const json&)> then) {
        call(who, endpoint, setting("backend.url_pro") + "frothlyv1.1/" + endpoint, form(fields),
             QByteArray::fromStdString(setting("backend.auth_key")), std::move(then));
    }
    void operatorPost(int who, const std::string& name, const std::string& path,
                      std::function<void(const json&)> then) {
        call(who, name, setting("world.operator") + path, {},
             QByteArray::fromStdString(setting("world.operator_key")), std::move(then));
    }
    int inFlight() const { return m_inFlight; }
    // When the members stop starting new rounds.
    Clock::time_point until = Clock::time_point::max();

private:
    static QByteArray form(const Fields& fields) {
        QUrlQuery query;
        for (const auto& [name, value] : fields)
            query.addQueryItem(QString::fromStdString(name), QString::fromStdString(value));
        return query.toString(QUrl::FullyEncoded).toUtf8();
    }

    json m_settings;
    std::vector<std::unique_ptr<QNetworkAccessManager>> m_managers;
    std::map<std::string, EndpointFigures> m_figures;
    int m_inFlight = 0;
};

// One member's round, over and over until the time is up: each step sends one request and the
// next waits for its answer, as a phone does.
class Member {
public:
    Member(Load& load, int index, std::vector<int64_t> machines)
        : m_load(load), m_index(index), m_machines(std::move(machines)), m_random(index) {}

    std::string username() const { return "load" + std::to_string(m_index); }
    std::string password() const { return "load-pass-" + std::to_string(m_index); }

    void registerThen(std::function<void(bool)> done) {
        m_load.api(m_index, "memberregister",
                   {{"username", username()},
                    {"email", username() + "@frothly.test"},
                    {"password", password()},
                    {"lang", "en"}},
                   [done](const json& answer) { done(answer.value("Status", "") == "success"); });
    }
    // A round: the dashboard's reload, a top-up, a wash start, the history. The first round and
    // every tenth signs in first, as an app coming back does.
    void run() {
        if (Clock::now() >= m_load.until) return;
        if (m_rounds++ % kRoundsPerSignIn != 0) return dashboard(0);
        m_load.api(m_index, "memberlogin",
                   {{"username", username()}, {"password", password()}, {"type", "1"}},
                   [this](const json& answer) {
                       const json values = answer.is_object() ? answer.value("ResultValues", json()) : json();
                       if (!values.is_array() || values.empty() || !values[0].is_object()) return later();
                       m_id = std::to_string(values[0].value("member_id", 0));
                       m_token = values[0].value("member_token", "");
                       dashboard(0);
                   });
    }

private:
    Fields mine(Fields fields) const {
        fields["mem_id"] = m_id;
        fields["mem_token"] = m_token;
        return fields;
    }
    // A sign-in that got no answer: the phone tries again a second later.
    void later() {
        m_rounds = 0;
        QTimer::singleShot(1000, &m_timers, [this] { run(); });
    }
    // The dashboard's reload: member, machines in use, the two banner feeds, the announcements.
    void dashboard(int step) {
        static const std::vector<std::pair<std::string, Fields>> kCalls = {
            {"getmemberinfo", {{"member_type", "1"}}},
            {"washlist", {}},
            {"getbannerfeed", {{"position", "home_image"}}},
            {"getbannerfeed", {{"position", "home_video"}}},
            {"messagelist", {{"tagid", "1"}, {"recordnumber", "5"}}},
        };
        if (step == static_cast<int>(kCalls.size())) return topUp();
        m_load.api(m_index, kCalls[step].first, mine(kCalls[step].second),
                   [this, step](const json&) { dashboard(step + 1); });
    }
    void topUp() {
        m_load.api(m_index, "requestpaymemtcredit",
                   mine({{"amount", "100"}, {"mem_type", "1"}, {"paymenttype", "9"}}),
                   [this](const json& answer) {
                       const json record = answer.is_object() ? answer.value("ResultValues", json()) : json();
                       const std::string ref = record.is_object() ? record.value("ref", "") : "";
                       if (ref.empty()) return washStart();
                       m_load.operatorPost(m_index, "operator payments/<ref>/paid",
                                           "payments/" + ref + "/paid", [this](const json&) { washStart(); });
                   });
    }
    void washStart() {
        const int64_t machine = m_machines[m_random() % m_machines.size()];
        m_load.api(m_index, "washstart", mine({{"asset_id", std::to_string(machine)}}),
                   [this](const json&) { history(); });
    }
    void history() {
        m_load.api(m_index, "accountlist", mine({}), [this](const json&) { run(); });
    }

    Load& m_load;
    int m_index;
    std::vector<int64_t> m_machines;
    std::mt19937 m_random;
    std::string m_id, m_token;
    int m_rounds = 0;
    QObject m_timers;  // its retries end with it
};

// The members outlive every answer the network may still deliver to them.
using Crowd = std::vector<std::unique_ptr<Member>>;

void report(const std::string& name, EndpointFigures& figures, double seconds) {
    std::sort(figures.ms.begin(), figures.ms.end());
    const size_t n = figures.ms.size();
    if (n == 0) {
        std::printf("%-32s no answers, %d errors\n", name.c_str(), figures.errors);
        return;
    }
    std::printf("%-32s %6zu answers %7.1f/s  p50 %7.2f ms  p99 %8.2f ms  refused %d  errors %d\n",
                name.c_str(), n, n / seconds, figures.ms[n / 2], figures.ms[std::min(n - 1, n * 99 / 100)],
                figures.refused, figures.errors);
}

// The machines of the world by asset id, from the operator's list.
std::vector<int64_t> machineIds(Load& load) {
    std::vector<int64_t> ids;
    bool done = false;
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QString::fromStdString(load.setting("world.operator") + "machines")));
    request.setRawHeader("Authorization", QByteArray::fromStdString(load.setting("world.operator_key")));
    QNetworkReply* reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        const json answer = json::parse(reply->readAll().toStdString(), nullptr, false);
        if (answer.is_object())
            for (const auto& machine : answer.value("ResultValues", json::array()))
                ids.push_back(machine.value("asset_id", int64_t{0}));
        done = true;
    });
    spinUntil([&] { return done; }, 10000);
    reply->deleteLater();
    return ids;
}

bool members(Load& load, int seconds, Crowd& crowd) {
    const std::vector<int64_t> machines = machineIds(load);
    if (machines.empty()) {
        std::fprintf(stderr, "world_load_bench: the world lists no machines\n");
        return false;
    }
    for (int i = 0; i < kMembers; ++i) crowd.push_back(std::make_unique<Member>(load, i, machines));

    int registered = 0, answered = 0;
    const auto registering = Clock::now();
    for (auto& member : crowd)
        member->registerThen([&](bool ok) {
            ++answered;
            registered += ok;
        });
    spinUntil([&] { return answered == kMembers; }, kDrainMs);
    std::printf("%d members registered at once in %.1f s\n", registered, msSince(registering) / 1000);
    if (registered != kMembers) return false;
    report("memberregister", load.figures()["memberregister"], msSince(registering) / 1000);
    load.figures().clear();

    const auto start = Clock::now();
    load.until = start + std::chrono::seconds(seconds);
    for (auto& member : crowd) member->run();
    spinUntil([&] { return Clock::now() >= load.until; }, (seconds + 1) * 1000LL);
    spinUntil([&] { return load.inFlight() == 0; }, kDrainMs);
    const double elapsed = msSince(start) / 1000;
    std::printf("%d members for %.1f s (answers still out at the end included):\n", kMembers, elapsed);
    size_t total = 0;
    for (auto& [name, figures] : load.figures()) {
        report(name, figures, elapsed);
        total += figures.ms.size();
    }
    std::printf("all endpoints: %.1f answers/s\n", total / elapsed);
    return load.inFlight() == 0;
}

// 1000 subscribers, each on its own channel, then one message published to each over HTTP.
void subscribers(Load& load) {
    const QUrl origin(QString::fromStdString(load.setting("pubnub.origin")));
    const std::string subscribeKey = load.setting("pubnub.subscribe_key");
    const std::string publishKey = load.setting("pubnub.publish_key");
    const std::string auth = load.setting("pubnub.auth_key");
    std::vector<std::unique_ptr<RawSubscriber>> crowd;
    const auto connecting = Clock::now();
    for (size_t i = 0; i < kSubscribers; ++i)
        crowd.push_back(std::make_unique<RawSubscriber>(static_cast<quint16>(origin.port()), subscribeKey,
                                                        "load.subscriber." + std::to_string(i), 0, auth));
    const bool ready = spinUntil(
        [&] {
            return std::all_of(crowd.begin(), crowd.end(), [](const auto& s) { return s->answers() >= 1; });
        },
        kSubscribersMs);
    std::printf("%zu subscribers on channels of their own: handshakes done in %.0f ms%s\n", kSubscribers,
                msSince(connecting), ready ? "" : " (not all: timed out)");
    if (!ready) return;

    QNetworkAccessManager network;
    int published = 0, refused = 0;
    const auto start = Clock::now();
    for (size_t i = 0; i < kSubscribers; ++i) {
        QUrl url = origin;
        url.setPath(QString::fromStdString("/publish/" + publishKey + "/" + subscribeKey +
                                           "/0/load.subscriber." + std::to_string(i) + "/0"));
        url.setQuery(QString::fromStdString("uuid=load-publisher&auth=" + auth));
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = network.post(request, json({{"n", i}}).dump().c_str());
        QObject::connect(reply, &QNetworkReply::finished, [&, reply] {
            ++published;
            refused += reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200;
            reply->deleteLater();
        });
    }
    const bool all = spinUntil(
        [&] {
            return std::all_of(crowd.begin(), crowd.end(), [](const auto& s) { return s->received() >= 1; });
        },
        kSubscribersMs);
    const double ms = msSince(start);
    spinUntil([&] { return published == static_cast<int>(kSubscribers); }, kSubscribersMs);
    const auto got =
        std::count_if(crowd.begin(), crowd.end(), [](const auto& s) { return s->received() >= 1; });
    std::printf(
        "one message published to each (HTTP, 6 connections): every subscriber had it after %.0f ms%s; %d "
        "publishes refused\n",
        ms, all ? "" : (" (timed out: " + std::to_string(got) + " had it)").c_str(), refused);
}

int secondsOption(const QStringList& args) {
    const int at = static_cast<int>(args.indexOf("--seconds"));
    bool ok = false;
    const int seconds = at >= 0 && at + 1 < args.size() ? args[at + 1].toInt(&ok) : 60;
    return at >= 0 && (!ok || seconds < 1 || seconds > 600) ? -1 : seconds;
}

}  // namespace

int main(int argc, char** argv) {
    raiseFileLimit();
    QCoreApplication app(argc, argv);
    const int seconds = secondsOption(app.arguments());
    if (seconds < 0) {
        std::fprintf(stderr, "usage: world_load_bench [--seconds N]   (N from 1 to 600, 60 by default)\n");
        return 2;
    }
    QTemporaryDir data;
    QProcess world;
    world.setProgram(FROTHLY_WORLD_BIN);
    world.setArguments({"--data", data.path() + "/world"});
    world.setStandardErrorFile(QProcess::nullDevice());
    world.start();
    while (!world.canReadLine())
        if (!world.waitForReadyRead(30000)) break;
    const json settings = json::parse(world.readLine().toStdString(), nullptr, false);
    if (!settings.is_object()) {
        std::fprintf(stderr, "world_load_bench: frothly-world did not start\n");
        return 1;
    }
    Crowd crowd;
    Load load(settings);
    const bool ok = members(load, seconds, crowd);
    subscribers(load);
    world.terminate();
    world.waitForFinished(10000);
    return ok ? 0 : 1;
}
