// The HTTP client over Qt's networking, TLS on and verified against the system's authorities and
// the runtime's trusted ones (a certificate that does not verify fails the exchange as a
// network error). The app's start-up makes one for the life of the runtime; destroying it aborts what is
// still out without calling back (destroy it from outside its own callbacks).
#pragma once
#include <memory>

#include "engine/forward.h"
#include "engine/http.h"

namespace engine {

class QtHttpClient final : public HttpClient {
public:
    // Callbacks run through runtime.guard: a throwing one reaches the unhandled-error hook.
    explicit QtHttpClient(Runtime& runtime);
    ~QtHttpClient() override;
    QtHttpClient(const QtHttpClient&) = delete;
    QtHttpClient& operator=(const QtHttpClient&) = delete;

    HttpHandle request(HttpRequest request, HttpDone onDone) override;
    HttpHandle download(DownloadRequest request, HttpProgress onProgress, DownloadDone onDone) override;
    HttpHandle upload(UploadRequest request, HttpProgress onProgress, HttpDone onDone) override;

    // Exchanges still out whose answers the app has not read: all of them, and the long polls
    // among them.
    size_t pendingCount() const;
    size_t longPollCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
