// A scripted HTTP client for tests of app code: it records every request and answers it from a
// script on a later frame of the runtime (never inside the call), as the network would.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/forward.h"
#include "engine/http.h"

namespace engine {

// An answer with an HTTP status, and a failure before any answer.
HttpResponse httpAnswer(int status, std::string body = {}, HttpHeaders headers = {});
HttpResponse httpFailure(HttpOutcome outcome, std::string error = "scripted failure");

class FakeHttpClient final : public HttpClient {
public:
    explicit FakeHttpClient(Runtime& runtime);
    ~FakeHttpClient() override;  // drops what is still waiting, without calling back
    FakeHttpClient(const FakeHttpClient&) = delete;
    FakeHttpClient& operator=(const FakeHttpClient&) = delete;

    // What a request was sent with.
    struct Sent {
        HttpRequest request;               // downloads: a GET of the url; uploads: a POST with their headers
        std::vector<MultipartPart> parts;  // uploads
        std::string destination;           // downloads
        bool requirePicture = false;       // downloads
    };
    // How a request is answered. Downloads save the body of a 2xx answer as the real client does.
    struct Script {
        Script() = default;
        Script(HttpResponse response, int64_t delayMs = 0,
               std::vector<std::pair<int64_t, int64_t>> progress = {})
            : response(std::move(response)), delayMs(delayMs), progress(std::move(progress)) {}

        HttpResponse response;
        int64_t delayMs = 0;  // frame-clock time until the answer; 0: the next frame
        std::vector<std::pair<int64_t, int64_t>> progress;  // (done, total) reports, next frame
    };
    using Handler = std::function<Script(const Sent&)>;

    // Queues the answer to the next request for `url`; answers to one URL are used in order.
    void answer(const std::string& url, Script script);
    // Answers requests that find nothing queued; without it they fail with a NetworkError that
    // names the URL.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Every request so far, oldest first, cancelled ones included.
    const std::vector<Sent>& sent() const { return m_sent; }
    // Requests still waiting for their answer.
    size_t outstanding() const { return m_calls.size(); }

    HttpHandle request(HttpRequest request, HttpDone onDone) override;
    HttpHandle download(DownloadRequest request, HttpProgress onProgress, DownloadDone onDone) override;
    HttpHandle upload(UploadRequest request, HttpProgress onProgress, HttpDone onDone) override;

private:
    struct Call;
    HttpHandle start(Sent sent, HttpProgress onProgress, std::function<void(const HttpResponse&)> onAnswer);
    Script scriptFor(const Sent& sent);

    Runtime& m_runtime;
    std::map<std::string, std::deque<Script>> m_scripts;
    Handler m_handler;
    std::vector<Sent> m_sent;
    std::map<const Call*, std::shared_ptr<Call>> m_calls;
};

}  // namespace engine
