// HTTP as the app sees it: requests, file downloads and multipart uploads whose answers arrive
// later on the event thread, each callback exactly once, none for a cancelled request.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// How an exchange ended. Any answer with an HTTP status is Answered, whatever the status.
enum class HttpOutcome {
    Answered,
    NetworkError,  // refused, unreachable, closed early, TLS failure, bad address
    Timeout,       // no complete answer within the request's time-out
    Cancelled,     // aborted under the client by the network stack (never by a handle)
};

struct HttpHeader {
    std::string name, value;
};
using HttpHeaders = std::vector<HttpHeader>;

// The limit a phone's networking puts on a request that sets none of its own: a request that
// leaves its time-out to the platform still ends when the server never answers.
inline constexpr int kPlatformTimeoutMs = 60000;

struct HttpRequest {
    std::string method = "POST";  // any verb, sent as written
    std::string url;
    HttpHeaders headers;    // sent in order; a repeated name keeps its last value
    std::string body;       // bytes
    int timeoutMs = 90000;  // for the whole exchange, on the runtime's clock; 0: none of our own
    bool longPoll = false;  // the server may hold the answer until it has news
};

struct HttpResponse {
    HttpOutcome outcome = HttpOutcome::NetworkError;
    int status = 0;  // the HTTP status when Answered
    HttpHeaders headers;
    std::string body;   // bytes, also of error statuses
    std::string error;  // what went wrong, for the console; empty when Answered
};

inline bool isSuccessStatus(int status) { return status >= 200 && status < 300; }

struct DownloadRequest {
    std::string url;              // fetched with GET
    std::string destination;      // the file written, only on a 2xx answer
    bool requirePicture = false;  // refuse bytes that do not decode as a picture
    int timeoutMs = 90000;
};

struct DownloadResult {
    HttpOutcome outcome = HttpOutcome::NetworkError;
    int status = 0;
    bool saved = false;  // the destination now holds the answer; when false no file was left
    std::string error;   // why it was not saved, for the console
};

// One part of a multipart/form-data body.
struct MultipartPart {
    std::string name;         // form field name
    std::string fileName;     // empty: a plain field
    std::string contentType;  // empty: none sent
    std::string bytes;
};

struct UploadRequest {
    std::string url;      // sent with POST
    HttpHeaders headers;  // Content-Type is set by the client (it carries the boundary)
    std::vector<MultipartPart> parts;
    int timeoutMs = 90000;
};

// Bytes moved so far and the expected total; a total <= 0 is unknown.
using HttpProgress = std::function<void(int64_t done, int64_t total)>;
using HttpDone = std::function<void(const HttpResponse&)>;
using DownloadDone = std::function<void(const DownloadResult&)>;

// A request in flight, as its handle reaches it.
class HttpCall {
public:
    virtual ~HttpCall() = default;
    virtual void cancel() = 0;
};

// Refers to a request; a default handle refers to none. Copies refer to the same request.
class HttpHandle {
public:
    HttpHandle() = default;
    explicit HttpHandle(std::weak_ptr<HttpCall> call) : m_call(std::move(call)) {}
    // Still waiting for its answer.
    bool active() const { return !m_call.expired(); }
    // Stops the request; none of its callbacks runs after this. Nothing when it already ended.
    void cancel() {
        if (auto call = m_call.lock()) call->cancel();
    }

private:
    std::weak_ptr<HttpCall> m_call;
};

// Callbacks run on the event thread, never inside the call that started the request, and each
// callback of a request is dropped when its client is destroyed.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpHandle request(HttpRequest request, HttpDone onDone) = 0;
    virtual HttpHandle download(DownloadRequest request, HttpProgress onProgress, DownloadDone onDone) = 0;
    virtual HttpHandle upload(UploadRequest request, HttpProgress onProgress, HttpDone onDone) = 0;
};

}  // namespace engine
