// The scripted HTTP client: answers on the runtime's frame clock.
#include "engine/http_fake.h"

#include "engine/qt/http_download_file.h"
#include "engine/runtime.h"

namespace engine {

// Plays scripted HTTP exchanges on the runtime's timers. The three public calls each build a Sent
// record and pass it to start(), which records it, picks a script and sets up the timers that
// deliver progress and the answer. A request is waiting for as long as its Call is in m_calls, so
// answering, cancelling and destroying the client all work by taking it out of that map.
HttpResponse httpAnswer(int status, std::string body, HttpHeaders headers) {
    return {HttpOutcome::Answered, status, std::move(headers), std::move(body), {}};
}

HttpResponse httpFailure(HttpOutcome outcome, std::string error) {
    return {outcome, 0, {}, {}, std::move(error)};
}

// A request waiting for its timers; leaving the client's map ends it.
struct FakeHttpClient::Call final : HttpCall {
    explicit Call(std::map<const Call*, std::shared_ptr<Call>>& calls) : calls(calls) {}
    ~Call() override {
        // The answer timer captures a raw pointer to this call, and both timers capture the
        // client, so neither may stay armed once the call is gone.
        progressTimer.cancel();
        answerTimer.cancel();
    }
    // This can drop the last owner; HttpHandle::cancel holds a lock meanwhile, so destruction
    // waits until the call returns.
    void cancel() override { calls.erase(this); }
    bool waiting() const { return calls.count(this) > 0; }

    std::map<const Call*, std::shared_ptr<Call>>& calls;
    Timer progressTimer, answerTimer;
};

FakeHttpClient::FakeHttpClient(Runtime& runtime) : m_runtime(runtime) {}
// Destroying the waiting calls cancels their timers, so their callbacks never run.
FakeHttpClient::~FakeHttpClient() { m_calls.clear(); }

void FakeHttpClient::answer(const std::string& url, Script script) {
    m_scripts[url].push_back(std::move(script));
}

FakeHttpClient::Script FakeHttpClient::scriptFor(const Sent& sent) {
    auto queued = m_scripts.find(sent.request.url);
    if (queued != m_scripts.end() && !queued->second.empty()) {
        // Moved out before the pop destroys the queue's front element.
        Script script = std::move(queued->second.front());
        queued->second.pop_front();
        return script;
    }
    if (m_handler) return m_handler(sent);
    return httpFailure(HttpOutcome::NetworkError, "no answer scripted for " + sent.request.url);
}

HttpHandle FakeHttpClient::start(Sent sent, HttpProgress onProgress,
                                 std::function<void(const HttpResponse&)> onAnswer) {
    // Recorded before a script is chosen, so a handler already finds this request in sent().
    m_sent.push_back(std::move(sent));
    Script script = scriptFor(m_sent.back());
    auto call = std::make_shared<Call>(m_calls);
    // The map's entry is the lasting owner; the handle holds only a weak pointer, so active()
    // turns false once the call is released.
    m_calls[call.get()] = call;
    Call* raw = call.get();
    if (onProgress && !script.progress.empty()) {
        raw->progressTimer = m_runtime.timers().performWithDelay(
            0,
            [this, weak = std::weak_ptr<Call>(call), onProgress, steps = script.progress](const TimerEvent&) {
                for (const auto& [done, total] : steps) {
                    // Locked afresh for each step, because onProgress runs app code that may
                    // cancel the request between two reports.
                    auto alive = weak.lock();
                    if (!alive || !alive->waiting()) return;  // cancelled by a report
                    m_runtime.guard([&] { onProgress(done, total); });
                }
            });
    }
    // With progress (5, 10) and (10, 10) and delayMs 50, both reports come from the zero-delay
    // timer and the answer is timed separately for 50 ms.
    raw->answerTimer = m_runtime.timers().performWithDelay(
        script.delayMs, [this, raw, onAnswer = std::move(onAnswer),
                         response = std::move(script.response)](const TimerEvent&) {
            // Leaves the map before the callback runs, so outstanding() no longer counts it and a
            // cancel() from inside onAnswer finds nothing to erase. Here raw serves only as a key.
            auto node = m_calls.extract(raw);
            if (node.empty()) return;
            auto ended = std::move(node.mapped());  // alive to the end of this call
            m_runtime.guard([&] { onAnswer(response); });
        });
    return HttpHandle(call);
}

HttpHandle FakeHttpClient::request(HttpRequest request, HttpDone onDone) {
    Sent sent;
    sent.request = std::move(request);
    return start(std::move(sent), {}, [onDone = std::move(onDone)](const HttpResponse& r) {
        if (onDone) onDone(r);
    });
}

HttpHandle FakeHttpClient::download(DownloadRequest request, HttpProgress onProgress, DownloadDone onDone) {
    Sent sent;
    sent.request = {"GET", request.url, {}, {}, request.timeoutMs};
    sent.destination = request.destination;
    sent.requirePicture = request.requirePicture;
    return start(std::move(sent), std::move(onProgress),
                 [request, onDone = std::move(onDone)](const HttpResponse& response) {
                     // Created only when the answer arrives, so a cancelled download never reaches
                     // the file step. Saving happens even without an onDone.
                     DownloadFile file(request.destination);
                     DownloadResult result = finishDownload(file, response, request.requirePicture);
                     if (onDone) onDone(result);
                 });
}

HttpHandle FakeHttpClient::upload(UploadRequest request, HttpProgress onProgress, HttpDone onDone) {
    Sent sent;
    // The body stays empty; a handler looks at the parts instead.
    sent.request = {"POST", request.url, std::move(request.headers), {}, request.timeoutMs};
    sent.parts = std::move(request.parts);
    return start(std::move(sent), std::move(onProgress), [onDone = std::move(onDone)](const HttpResponse& r) {
        if (onDone) onDone(r);
    });
}

}  // namespace engine
