// The HTTP client against a loopback server of this test, and the scripted fake.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/http_fake.h"
#include "engine/http_qt.h"
#include "engine/runtime.h"

namespace engine {
namespace {

// One request as the server read it off the wire; header names in lower case.
struct Received {
    // The target is the middle of the request line as sent, so a path without scheme, host or
    // port.
    std::string method, target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first match in arrival order wins. Ask in lower case, because parse() lowers the names
    // it stores. A missing header gives the same empty string as an empty value.
    std::string header(const std::string& name) const {
        for (const auto& [n, v] : headers)
            if (n == name) return v;
        return {};
    }
};

// Tests fill this as an aggregate in the order kind, status, contentType, body, so the order of
// the fields matters. Silent and HangUp send nothing and ignore the other fields.
struct Reply {
    // CutShort: half the body, then the connection closes; Stall: half the body, then nothing.
    enum Kind { Answer, Silent, HangUp, CutShort, Stall } kind = Answer;
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
};

// An HTTP/1.1 server on 127.0.0.1 that records each request and answers it with `reply`.
class LoopbackServer {
public:
    LoopbackServer() {
        // Port 0 lets the system pick a free port, so test runs don't compete for a fixed one;
        // url() asks the server which port it got.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // A request can arrive in several pieces, so each connection collects its bytes
                // here across readyRead signals. The lambda holds the shared pointer, and the
                // buffer goes away with the socket's connection.
                auto buffer = std::make_shared<std::string>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    QByteArray bytes = socket->readAll();
                    buffer->append(bytes.constData(), bytes.size());
                    // Until the request is complete parse() gives nothing, and the next piece
                    // triggers a new try on the whole buffer.
                    if (auto request = parse(*buffer)) respond(*socket, *request);
                });
            }
        });
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + path;
    }

    // Read when a request is complete, not when the connection opens, so set it before pumping. It
    // stays in force for later requests until it is changed.
    Reply reply;
    // In order of completion. Silent and HangUp requests are recorded too, so tests can wait on
    // the size to know that a request has reached the server.
    std::vector<Received> received;

private:
    // Reads the whole buffer from the start on each call. It gives nothing while the blank line
    // after the headers or part of the announced body is still to come.
    static std::optional<Received> parse(const std::string& buffer) {
        auto end = buffer.find("\r\n\r\n");
        if (end == std::string::npos) return std::nullopt;
        Received r;
        auto lineEnd = buffer.find("\r\n");
        std::string requestLine = buffer.substr(0, lineEnd);
        auto space = requestLine.find(' ');
        r.method = requestLine.substr(0, space);
        // The target lies between the first and the last space. In "POST /x HTTP/1.1" these are at
        // 4 and 7, so 7 - 4 - 1 = 2 characters are taken: "/x".
        r.target = requestLine.substr(space + 1, requestLine.rfind(' ') - space - 1);
        size_t length = 0;
        // The last header line ends at `end` itself, where the blank line's four characters begin.
        // After it `at` becomes end + 2, which stops the loop.
        for (size_t at = lineEnd + 2; at < end;) {
            auto next = buffer.find("\r\n", at);
            std::string line = buffer.substr(at, next - at);
            auto colon = line.find(':');
            std::string name = QByteArray::fromStdString(line.substr(0, colon)).toLower().toStdString();
            std::string value = line.substr(line.find_first_not_of(' ', colon + 1));
            if (name == "content-length") length = std::stoul(value);
            r.headers.emplace_back(name, value);
            at = next + 2;
        }
        // The 4 is the "\r\n\r\n" after the headers. Without a Content-Length the length stays 0
        // and the request is complete as soon as its headers are.
        if (buffer.size() < end + 4 + length) return std::nullopt;
        r.body = buffer.substr(end + 4, length);
        return r;
    }

    void respond(QTcpSocket& socket, Received request) {
        // Recorded before the kind is looked at, so a request counts as received even when no
        // answer follows.
        received.push_back(std::move(request));
        switch (reply.kind) {
            case Reply::Silent:
                return;
            case Reply::HangUp:
                socket.abort();
                return;
            case Reply::Answer:
            case Reply::CutShort:
            case Reply::Stall:
                break;
        }
        std::string body = reply.body;
        // The header below still announces the full size. For "0123456789" the client is promised
        // 10 bytes and gets 5, which is how it can tell that the answer is incomplete.
        if (reply.kind != Reply::Answer) body.resize(body.size() / 2);
        // The reason phrase is arbitrary on purpose, since clients go by the number. X-Reply is
        // there for a test to find among the answer's headers. Connection: close keeps to one
        // request per connection, which the buffer per socket relies on.
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Whatever\r\n" +
                           "Content-Type: " + reply.contentType + "\r\nX-Reply: yes\r\n" +
                           "Content-Length: " + std::to_string(reply.body.size()) +
                           "\r\nConnection: close\r\n\r\n";
        socket.write(QByteArray::fromStdString(head + body));
        // disconnectFromHost() closes only after the pending bytes are written, so the answer
        // isn't lost. A stalled connection stays open, which leaves the client's time-out as the
        // only way out.
        if (reply.kind != Reply::Stall) socket.disconnectFromHost();
    }

    QTcpServer m_server;
};

// Encodes a tiny picture in memory, so the download tests need no file from disk and can compare
// or cut the exact bytes.
std::string pngBytes() {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A port with no listener: one the system just gave out and took back.
std::string refusedUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    quint16 port = probe.serverPort();
    probe.close();
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

// Leaves the time-out at the request's default; the tests that need a short one build their
// request themselves.
DownloadRequest pictureDownload(std::string url, std::string destination) {
    DownloadRequest request;
    request.url = std::move(url);
    request.destination = std::move(destination);
    request.requirePicture = true;
    return request;
}

// Hidden files are listed too, so a leftover partial file with a dot name would also make a
// comparison fail.
QStringList filesIn(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
}

// Members are destroyed in reverse order, so the client goes before the server and before the
// runtime it was built on. Keep `client` declared after both.
class HttpTest : public testing::Test {
protected:
    // Lets Qt deliver I/O until `done` holds or maxRealMs of real time passed, with the
    // runtime's clock (which runs the time-outs) keeping pace with real time.
    bool pumpUntil(const std::function<bool()>& done, int maxRealMs = 5000) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < maxRealMs) {
            runtime.deliverIo();
            // Only the missing time is added: with 120 ms of real time passed and the clock at
            // 100, the frame is 20 ms long. When a test has advanced the clock past real time, the
            // difference is negative and no frame runs.
            int64_t behind = sinceStart.elapsed() - runtime.clock().nowMs();
            if (behind > 0) runtime.frame(behind);
        }
        // Asked again because the loop may have ended on the time limit, or the last round may
        // have met the condition.
        return done();
    }
    // Gives a late or second callback its chance to show up.
    void pumpBriefly() {
        pumpUntil([] { return false; }, 100);
    }

    // Sends `request` and waits for its answer; the callback count is checked by the caller.
    HttpResponse send(HttpRequest request) {
        HttpResponse answer;
        // Reset for each request, so a test that sends several can check for exactly one callback
        // after each.
        calls = 0;
        client->request(std::move(request), [&](const HttpResponse& r) {
            answer = r;
            calls += 1;
        });
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one. On failure the caller gets a default answer and a count of 0.
        EXPECT_TRUE(pumpUntil([&] { return calls > 0; }));
        // Runs on after the first callback, so that a second one would still be counted in
        // `calls`.
        pumpBriefly();
        return answer;
    }

    // Started in its initialiser and declared before the runtime, so real time is already being
    // measured when the runtime is built.
    QElapsedTimer sinceStart = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    Runtime runtime{RuntimeOptions{}};
    LoopbackServer server;
    std::unique_ptr<QtHttpClient> client = std::make_unique<QtHttpClient>(runtime);
    int calls = 0;
};

TEST_F(HttpTest, PostArrivesExactlyAndAnswerComesBack) {
    // Holds what a careless client would change: Thai text in UTF-8, bare = and & signs, and a
    // zero byte. The zero is added as a char because a string built from a literal would end
    // there.
    const std::string body = std::string("name=สมชาย ใจดี&note=a=b&c&nul=") + '\0' + "end&";
    server.reply = {Reply::Answer, 200, "application/json", R"({"Status":"success"})"};
    // The method is left unset; the check for "POST" below pins the default.
    HttpRequest request;
    request.url = server.url("/apis/frothlyv1.1/memberlogin");
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                       {"Accept-Language", "en-US"},
                       {"Authorization", "k3y"}};
    request.body = body;

    HttpResponse answer = send(request);

    ASSERT_EQ(server.received.size(), 1u);
    const Received& got = server.received[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/apis/frothlyv1.1/memberlogin");
    EXPECT_EQ(got.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(got.header("accept-language"), "en-US");
    EXPECT_EQ(got.header("authorization"), "k3y");
    EXPECT_EQ(got.body, body);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer.outcome, HttpOutcome::Answered);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"({"Status":"success"})");
    EXPECT_TRUE(answer.error.empty());
    // The answer carries other headers as well, so X-Reply is searched for instead of being
    // expected at a fixed place.
    bool tagged = false;
    for (const auto& h : answer.headers) tagged = tagged || (h.name == "X-Reply" && h.value == "yes");
    EXPECT_TRUE(tagged);
}

TEST_F(HttpTest, EveryStatusIsAnAnswerWithItsBody) {
    struct Case {
        std::string method;
        int status;
        std::string body;
    };
    // A status of 400 or above is still an answer and not a network error: the outcome stays
    // Answered, and status and body must come through unchanged. The 204 case covers an empty
    // body.
    const std::vector<Case> cases = {
        {"POST", 500, "Internal error"},
        {"POST", 502, "<html><body><h1>502 Bad Gateway</h1></body></html>"},
        {"GET", 404, "not here"},
        {"PATCH", 204, ""},
        {"POST", 400, "{\"object\":\"error\"}"},  // Qt calls these protocol errors
        {"POST", 422, "unprocessable"},
        {"POST", 429, "slow down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + std::to_string(c.status));
        // Without this the size check below would count the requests of earlier cases.
        server.received.clear();
        server.reply = {Reply::Answer, c.status, "text/html", c.body};
        HttpRequest request;
        request.method = c.method;
        request.url = server.url("/x");
        HttpResponse answer = send(request);
        ASSERT_EQ(server.received.size(), 1u);
        EXPECT_EQ(server.received[0].method, c.method);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(answer.outcome, HttpOutcome::Answered);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
    }
}

TEST_F(HttpTest, FailuresBeforeAnAnswerAreTellingAndReportedOnce) {
    struct Case {
        std::string name;
        Reply::Kind serverDoes;
        std::string url;  // empty: the loopback server
        HttpOutcome expected;
    };
    // These differ in how far the exchange gets: no connection, a connection closed without a
    // byte, half an answer and then a close, half an answer and then nothing, an unusable address,
    // and no reply at all. Only the two where the connection stays open end in Timeout.
    const std::vector<Case> cases = {
        {"refused", Reply::Answer, refusedUrl(), HttpOutcome::NetworkError},
        {"hung up", Reply::HangUp, "", HttpOutcome::NetworkError},
        {"cut short", Reply::CutShort, "", HttpOutcome::NetworkError},
        {"stalled", Reply::Stall, "", HttpOutcome::Timeout},
        {"bad address", Reply::Answer, "no such scheme://x", HttpOutcome::NetworkError},
        {"silent", Reply::Silent, "", HttpOutcome::Timeout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply = {c.serverDoes, 200, "text/plain", "0123456789"};
        HttpRequest request;
        request.url = c.url.empty() ? server.url("/slow") : c.url;
        // Short enough to keep the stalled and silent cases quick, and well inside the 5000 ms
        // that send() waits.
        request.timeoutMs = 300;
        HttpResponse answer = send(request);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(answer.outcome, c.expected);
        // Holds even for the cut-short and stalled cases, where the server did send a 200 status
        // line: a status is reported only with a complete answer.
        EXPECT_EQ(answer.status, 0);
        EXPECT_FALSE(answer.error.empty());
    }
}

TEST_F(HttpTest, TimeOutRunsOnTheRuntimeClock) {
    server.reply.kind = Reply::Silent;
    HttpRequest request;
    request.url = server.url("/wait");
    HttpResponse answer;
    // The time-out runs from the call; the pump below moves the clock on with real time.
    const int64_t sent = runtime.clock().nowMs();
    client->request(request, [&](const HttpResponse& r) {
        answer = r;
        calls += 1;
    });
    ASSERT_TRUE(pumpUntil([&] { return server.received.size() == 1; }));
    // Brings the clock to 17 ms before the limit, whatever the pump has already used up. With sent
    // = 0 and the clock at 40, it advances 89943 to reach 89983; the next 17 ms land exactly on
    // 90000, the default time-out.
    runtime.advance(sent + 90000 - runtime.clock().nowMs() - 17);
    EXPECT_EQ(calls, 0);
    runtime.advance(17);
    // One more round of I/O, in case the abort reaches the callback through Qt's event loop and
    // not inside advance().
    runtime.deliverIo();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer.outcome, HttpOutcome::Timeout);
}

TEST_F(HttpTest, CancelledRequestNeverCallsBack) {
    server.reply.kind = Reply::Silent;
    HttpRequest request;
    request.url = server.url("/wait");
    request.timeoutMs = 200;
    auto count = [this](const HttpResponse&) { calls += 1; };

    HttpHandle early = client->request(request, count);  // before it reached the wire
    early.cancel();
    HttpHandle late = client->request(request, count);
    // Waits until the server holds the second request, so that the cancel below hits one that is
    // really under way.
    ASSERT_TRUE(pumpUntil([&] { return server.received.size() == 1; }));
    EXPECT_TRUE(late.active());
    late.cancel();
    EXPECT_FALSE(late.active());
    late.cancel();                         // twice is harmless
    // Twice the request's 200 ms, so a time-out that survived the cancel would have fired by now.
    pumpUntil([] { return false; }, 400);  // past the time-out

    EXPECT_EQ(calls, 0);
}

TEST_F(HttpTest, DestroyedClientDropsItsCallbacks) {
    server.reply.kind = Reply::Silent;
    HttpRequest request;
    request.url = server.url("/wait");
    request.timeoutMs = 200;
    HttpHandle handle = client->request(request, [this](const HttpResponse&) { calls += 1; });
    ASSERT_TRUE(pumpUntil([&] { return server.received.size() == 1; }));

    client.reset();
    // The handle outlives its client here. It must notice that the client is gone, and cancelling
    // through it must do nothing.
    EXPECT_FALSE(handle.active());
    handle.cancel();
    pumpUntil([] { return false; }, 400);

    EXPECT_EQ(calls, 0);
}

TEST_F(HttpTest, ThrowingCallbackGoesToTheErrorHook) {
    std::vector<std::string> errors;
    runtime.system().setErrorListener([&](const std::string& message) {
        errors.push_back(message);
        return true;
    });
    server.reply.body = "ok";
    HttpRequest request;
    request.url = server.url("/x");
    client->request(request, [](const HttpResponse&) { throw std::runtime_error("screen broke"); });

    ASSERT_TRUE(pumpUntil([&] { return !errors.empty(); }));
    // Exactly one entry, holding the exception's own text: the throw is caught on the way out of
    // the callback and reported once.
    EXPECT_EQ(errors, std::vector<std::string>{"screen broke"});
}

TEST_F(HttpTest, DownloadLeavesAFileOnlyForAWantedAnswer) {
    const std::string png = pngBytes();
    struct Case {
        std::string name;
        Reply reply;
        bool requirePicture;
        bool saved;
    };
    // Each failing case isolates one check. The 404 carries a valid picture, so only its status
    // can reject it. The truncated picture is a complete answer of 40 bytes, so only decoding can.
    // "Cut short" and "stalled" send half of png + png, which is one whole valid picture, so only
    // the missing bytes can give them away.
    const std::vector<Case> cases = {
        {"picture", {Reply::Answer, 200, "image/png", png}, true, true},
        {"any bytes", {Reply::Answer, 200, "text/plain", "plain text"}, false, true},
        {"not a picture", {Reply::Answer, 200, "image/png", "<html>sorry</html>"}, true, false},
        {"truncated picture", {Reply::Answer, 200, "image/png", png.substr(0, 40)}, true, false},
        {"not found", {Reply::Answer, 404, "image/png", png}, true, false},
        {"server error", {Reply::Answer, 500, "text/plain", "oops"}, false, false},
        {"hung up", {Reply::HangUp, 200, "text/plain", ""}, false, false},
        {"cut short", {Reply::CutShort, 200, "image/png", png + png}, true, false},
        {"stalled", {Reply::Stall, 200, "image/png", png + png}, true, false},
        {"silent", {Reply::Silent, 200, "text/plain", ""}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so a file from an earlier case can't be mistaken for this
        // one's result.
        QTemporaryDir dir;
        server.reply = c.reply;
        DownloadRequest request;
        request.url = server.url("/media/pic.png");
        request.destination = dir.filePath("pic.png").toStdString();
        request.requirePicture = c.requirePicture;
        request.timeoutMs = 300;
        std::vector<std::pair<int64_t, int64_t>> progress;
        std::optional<DownloadResult> result;
        calls = 0;
        client->download(
            request, [&](int64_t done, int64_t total) { progress.emplace_back(done, total); },
            [&](const DownloadResult& r) {
                result = r;
                calls += 1;
                // At the callback the folder already shows the outcome.
                EXPECT_EQ(filesIn(dir), r.saved ? QStringList{"pic.png"} : QStringList{});
            });
        // ASSERT, because `result` is dereferenced below and is empty until the callback has run.
        ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
        pumpBriefly();

        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result->saved, c.saved);
        // The error text is empty exactly when the file was saved.
        EXPECT_EQ(result->error.empty(), c.saved);
        EXPECT_EQ(filesIn(dir), c.saved ? QStringList{"pic.png"} : QStringList{});
        if (c.saved) {
            QFile file(dir.filePath("pic.png"));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll().toStdString(), c.reply.body);
            ASSERT_FALSE(progress.empty());
            auto size = static_cast<int64_t>(c.reply.body.size());
            // The last report must show the full size both as done and as total, so a progress bar
            // ends full.
            EXPECT_EQ(progress.back(), std::make_pair(size, size));
        }
    }
}

TEST_F(HttpTest, DownloadReplacesAnOlderFileAndFailsSoftlyWithoutAFolder) {
    QTemporaryDir dir;
    const std::string destination = dir.filePath("pic.png").toStdString();
    {
        // The inner scope closes this file, which writes its content out before the download
        // replaces it.
        QFile old(QString::fromStdString(destination));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    server.reply = {Reply::Answer, 200, "image/png", pngBytes()};
    std::vector<DownloadResult> results;
    auto keep = [&](const DownloadResult& r) { results.push_back(r); };
    client->download(pictureDownload(server.url("/a.png"), destination), {}, keep);
    // The folder "missing" is not created, neither here nor by the client, as the file list below
    // shows.
    client->download(pictureDownload(server.url("/b.png"), dir.filePath("missing/pic.png").toStdString()), {},
                     keep);
    ASSERT_TRUE(pumpUntil([&] { return results.size() == 2; }));

    QFile file(QString::fromStdString(destination));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), server.reply.body);
    EXPECT_EQ(filesIn(dir), QStringList{"pic.png"});
    // The two downloads may finish in either order. If results[0] was saved, the failed one is at
    // index 1, otherwise at 0; 1 - missing is then the other.
    int missing = results[0].saved ? 1 : 0;
    EXPECT_TRUE(results[1 - missing].saved);
    EXPECT_FALSE(results[missing].saved);
    // The message has to name the path, so that the failure can be traced to its folder.
    EXPECT_NE(results[missing].error.find("missing"), std::string::npos);
}

// The parts of a multipart/form-data body: each one's header block and bytes.
std::vector<std::pair<std::string, std::string>> partsOf(const Received& got) {
    const std::string type = got.header("content-type");
    const std::string key = "boundary=";
    auto at = type.find(key);
    if (at == std::string::npos) return {};
    std::string boundary = type.substr(at + key.size());
    // The boundary may come in quotes, which are not part of it.
    if (boundary.size() > 1 && boundary.front() == '"') boundary = boundary.substr(1, boundary.size() - 2);
    const std::string delimiter = "\r\n--" + boundary;
    // Each delimiter starts with a line break except the one that opens the body. Adding one in
    // front lets a single search find them all, and keeps the break before a delimiter out of the
    // part's bytes.
    const std::string body = "\r\n" + got.body;
    std::vector<std::pair<std::string, std::string>> parts;
    for (size_t start = body.find(delimiter); start != std::string::npos;) {
        size_t headStart = start + delimiter.size();
        if (body.compare(headStart, 2, "--") == 0) break;  // the closing delimiter
        size_t headEnd = body.find("\r\n\r\n", headStart);
        size_t next = body.find(delimiter, headEnd);
        // A part without a blank line or a following delimiter makes the whole body invalid. The
        // empty list then fails the caller's count.
        if (headEnd == std::string::npos || next == std::string::npos) return {};
        // Skips the line break after the delimiter and the blank line after the headers. For
        // boundary b and "--b\r\nH: 1\r\n\r\nxy\r\n--b--", headStart is 5, headEnd 11 and next 17:
        // the header block is "H: 1" from 7 and the bytes are "xy" from 15.
        parts.emplace_back(body.substr(headStart + 2, headEnd - headStart - 2),
                           body.substr(headEnd + 4, next - headEnd - 4));
        start = next;
    }
    return parts;
}

TEST_F(HttpTest, UploadSendsNamedPartsAndReportsProgress) {
    // Bytes that are not valid UTF-8, a line that starts like a delimiter, and a zero byte: the
    // part must travel by length and unescaped to arrive intact.
    const std::string photo = std::string("\xFF\xD8\xFF\r\n--not-a-boundary\r\n") + '\0' + "\xFF\xD9";
    server.reply = {Reply::Answer, 200, "application/json", R"({"Status":"success"})"};
    UploadRequest request;
    request.url = server.url("/apis/frothlyv1.1/uploadfile");
    // The caller's Content-Type must lose to the multipart one, since the server can't split the
    // body without its boundary. The other headers go through.
    request.headers = {{"module", "1"}, {"Authorization", "k3y"}, {"Content-Type", "text/plain"}};
    request.parts = {{"fileupload", "avatar-1.jpg", "image/jpeg", photo},
                     {"odd\"name", "", "", "field value"}};
    request.timeoutMs = 5000;
    std::vector<std::pair<int64_t, int64_t>> progress;
    std::optional<HttpResponse> answer;
    client->upload(
        request, [&](int64_t sent, int64_t total) { progress.emplace_back(sent, total); },
        [&](const HttpResponse& r) {
            answer = r;
            calls += 1;
        });
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    pumpBriefly();

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, R"({"Status":"success"})");
    ASSERT_EQ(server.received.size(), 1u);
    const Received& got = server.received[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.header("module"), "1");
    EXPECT_EQ(got.header("authorization"), "k3y");
    // rfind() from position 0 can match only at the start, so this is a starts-with check.
    EXPECT_EQ(got.header("content-type").rfind("multipart/form-data; boundary=", 0), 0u);
    auto parts = partsOf(got);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_NE(parts[0].first.find("Content-Disposition: form-data; name=\"fileupload\"; "
                                  "filename=\"avatar-1.jpg\""),
              std::string::npos);
    EXPECT_NE(parts[0].first.find("Content-Type: image/jpeg"), std::string::npos);
    EXPECT_EQ(parts[0].second, photo);
    // Compared whole, so an empty file name or content type must leave no trace in the header
    // block. The quote is sent as %22, as a bare one would end the name early.
    EXPECT_EQ(parts[1].first, "Content-Disposition: form-data; name=\"odd%22name\"");
    EXPECT_EQ(parts[1].second, "field value");

    ASSERT_FALSE(progress.empty());
    bool knownTotal = false;
    for (const auto& [sent, total] : progress) {
        // Reports may come before the total is known, so the limit is checked only where there is
        // a total. At least one report must have it.
        if (total > 0) {
            knownTotal = true;
            EXPECT_LE(sent, total);
        }
    }
    EXPECT_TRUE(knownTotal);
    // Progress counts the whole multipart body, with delimiters and part headers, not just the
    // photo.
    EXPECT_EQ(progress.back().first, static_cast<int64_t>(got.body.size()));
}

// The fake answers on the frame clock of a headless runtime.
class FakeHttpTest : public testing::Test {
protected:
    // Keeps a reference to `answers`, so the list must outlive the request. Dropping the returned
    // handle doesn't cancel; most callers here ignore it.
    HttpHandle send(const std::string& url, std::vector<HttpResponse>& answers) {
        HttpRequest request;
        request.url = url;
        return http.request(request, [&answers](const HttpResponse& r) { answers.push_back(r); });
    }

    Runtime runtime{RuntimeOptions{}};
    FakeHttpClient http{runtime};
};

TEST_F(FakeHttpTest, RecordsRequestsAndAnswersOnALaterFrameInScriptOrder) {
    http.answer("u", httpAnswer(200, "first"));
    http.answer("u", httpAnswer(500, "second"));
    // Scripted answers go first: two "u" requests use them up, and only the third reaches the
    // handler.
    http.setHandler(
        [](const FakeHttpClient::Sent& sent) { return httpAnswer(201, "handled " + sent.request.body); });
    std::vector<HttpResponse> answers;
    HttpRequest request{"PUT", "u", {{"Authorization", "k"}}, "a=1&", 90000};
    http.request(request, [&](const HttpResponse& r) { answers.push_back(r); });
    send("u", answers);
    send("u", answers);
    // The third request still gets "handled ", so the fake picks its answer when the request is
    // made, not when it is delivered. "v" now has neither script nor handler and ends in a network
    // error that names its URL.
    http.setHandler({});
    send("v", answers);

    EXPECT_TRUE(answers.empty());  // never inside the call
    EXPECT_EQ(http.outstanding(), 4u);
    runtime.advance(17);

    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].body, "first");
    EXPECT_EQ(answers[1].status, 500);
    EXPECT_EQ(answers[2].body, "handled ");
    EXPECT_EQ(answers[3].outcome, HttpOutcome::NetworkError);
    EXPECT_NE(answers[3].error.find("v"), std::string::npos);
    ASSERT_EQ(http.sent().size(), 4u);
    const HttpRequest& first = http.sent()[0].request;
    EXPECT_EQ(first.method, "PUT");
    EXPECT_EQ(first.headers[0].value, "k");
    EXPECT_EQ(first.body, "a=1&");
    EXPECT_EQ(http.outstanding(), 0u);
    // Further frames must not deliver an answer twice.
    runtime.advance(100);
    EXPECT_EQ(answers.size(), 4u);
}

TEST_F(FakeHttpTest, DelayedAnswerArrivesAtItsTime) {
    // The 500 is the delay in milliseconds on the runtime clock: nothing at 499, the answer 1 ms
    // later.
    http.answer("u", {httpAnswer(200), 500});
    std::vector<HttpResponse> answers;
    send("u", answers);
    runtime.advance(499);
    EXPECT_TRUE(answers.empty());
    runtime.advance(1);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(FakeHttpTest, CancelOrDestructionDropsTheAnswer) {
    std::vector<HttpResponse> answers;
    http.answer("u", httpAnswer(200));
    HttpHandle handle = send("u", answers);
    handle.cancel();
    // Cancelling takes the request off the count at once, without waiting for a frame.
    EXPECT_EQ(http.outstanding(), 0u);
    {
        // Destroyed with its request still pending while the runtime runs on, so its scheduled
        // answer has to go with it.
        FakeHttpClient doomed(runtime);
        doomed.answer("u", httpAnswer(200));
        HttpRequest request;
        request.url = "u";
        doomed.request(request, [&](const HttpResponse& r) { answers.push_back(r); });
    }
    runtime.advance(100);
    EXPECT_TRUE(answers.empty());
}

TEST_F(FakeHttpTest, ProgressComesBeforeTheAnswerAndStopsWhenCancelled) {
    http.answer("up", {httpAnswer(200, "{}"), 1000, {{10, 100}, {100, 100}}});
    // A total of -1 means that it isn't known.
    http.answer("up", {httpAnswer(200, "{}"), 0, {{10, -1}, {20, -1}, {30, -1}}});
    std::vector<std::string> events;
    UploadRequest request;
    request.url = "up";
    request.parts = {{"fileupload", "a.jpg", "image/jpeg", "bytes"}};
    http.upload(
        request,
        [&](int64_t sent, int64_t total) {
            events.push_back(std::to_string(sent) + "/" + std::to_string(total));
        },
        [&](const HttpResponse&) { events.push_back("done"); });
    // Declared ahead of the call so that the progress callback can cancel its own request. The
    // assignment is done before any progress arrives, because that comes on a later frame.
    HttpHandle second;
    second = http.upload(
        request,
        [&](int64_t sent, int64_t) {
            events.push_back("second " + std::to_string(sent));
            second.cancel();
        },
        [&](const HttpResponse&) { events.push_back("second done"); });

    runtime.advance(17);
    // All progress is delivered on the first frame, although the first answer is still 1000 ms
    // away. The cancel inside the report of 10 stops the reports of 20 and 30 as well as the
    // answer.
    EXPECT_EQ(events, (std::vector<std::string>{"10/100", "100/100", "second 10"}));
    runtime.advance(1000);
    EXPECT_EQ(events.back(), "done");
    // The three progress events and one "done"; "second done" never comes.
    EXPECT_EQ(events.size(), 4u);
    ASSERT_EQ(http.sent().size(), 2u);
    EXPECT_EQ(http.sent()[0].parts[0].fileName, "a.jpg");
}

TEST_F(FakeHttpTest, DownloadSavesLikeTheRealClient) {
    QTemporaryDir dir;
    http.answer("pic", httpAnswer(200, pngBytes()));
    http.answer("page", httpAnswer(200, "<html/>"));
    std::vector<DownloadResult> results;
    auto keep = [&](const DownloadResult& r) { results.push_back(r); };
    http.download(pictureDownload("pic", dir.filePath("a.png").toStdString()), {}, keep);
    // A 200 answer that isn't a picture, so the fake has to check the content as the real client
    // does and leave no file.
    http.download(pictureDownload("page", dir.filePath("b.png").toStdString()), {}, keep);
    runtime.advance(17);

    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].saved);
    EXPECT_FALSE(results[1].saved);
    EXPECT_EQ(filesIn(dir), QStringList{"a.png"});
    // The fake also records where each download was meant to go, even for the one that failed.
    EXPECT_EQ(http.sent()[1].destination, dir.filePath("b.png").toStdString());
    EXPECT_TRUE(http.sent()[1].requirePicture);
}

}  // namespace
}  // namespace engine
