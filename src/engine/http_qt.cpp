// Requests, downloads and uploads over QNetworkAccessManager, one tracked call per reply.
#include "engine/http_qt.h"

#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <algorithm>
#include <map>
#include <optional>

#include "engine/qt/http_download_file.h"
#include "engine/qt/http_multipart_qt.h"
#include "engine/qt/http_reply_qt.h"
#include "engine/qt/trusted_certificates.h"
#include "engine/runtime.h"

namespace engine {

namespace {

// A call can end inside a signal of one of its own objects, so they are deleted from the loop.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

bool isContentType(const std::string& headerName) {
    return QByteArray::fromStdString(headerName).compare("content-type", Qt::CaseInsensitive) == 0;
}

int statusOf(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

}  // namespace

// One reply in flight: its time-out, its connections, and whatever its kind keeps while it runs.
class QtCall final : public HttpCall {
public:
    QtCall(std::map<const QtCall*, std::shared_ptr<QtCall>>& calls, QNetworkReply* reply, int timeoutMs,
           bool longPoll)
        : reply(reply), timeoutMs(timeoutMs), longPoll(longPoll), m_calls(calls) {}
    ~QtCall() override {
        // Disconnect first: an abort here must not report.
        QObject::disconnect(reply, nullptr, receiver.get(), nullptr);
        deadline.cancel();
        if (reply->isRunning()) reply->abort();
        reply->deleteLater();
    }
    void cancel() override { m_calls.erase(this); }

    QNetworkReply* const reply;
    const int timeoutMs;
    const bool longPoll;
    // Every connection of the call ends with this object.
    std::unique_ptr<QObject, DeleteLater> receiver{new QObject};
    Timer deadline;  // on the runtime's clock, so a virtual time-out takes no real time
    bool timedOut = false;
    std::unique_ptr<DownloadFile> file;  // downloads: where the bytes go

private:
    std::map<const QtCall*, std::shared_ptr<QtCall>>& m_calls;
};

struct QtHttpClient::Impl {
    explicit Impl(Runtime& runtime) : runtime(runtime) {}
    ~Impl() { calls.clear(); }  // before the manager, which owns the replies

    // Tracks a started reply: its time-out, and `onFinished` once when it ends uncancelled.
    std::shared_ptr<QtCall> track(QNetworkReply* reply, int timeoutMs, bool longPoll,
                                  std::function<void(QtCall&, HttpResponse)> onFinished);
    // Hands the response to onDone through the runtime.
    std::function<void(QtCall&, HttpResponse)> answering(HttpDone onDone);
    // Reports transfer progress of `signal` to onProgress through the runtime.
    void reportProgress(QtCall& call, void (QNetworkReply::*signal)(qint64, qint64), HttpProgress onProgress);
    QNetworkRequest networkRequest(const std::string& url, const HttpHeaders& headers);
    const QSslConfiguration& tlsConfiguration();

    Runtime& runtime;
    QNetworkAccessManager manager;
    // Peers verified against the system's authorities and the runtime's trusted ones; made at the
    // first HTTPS request (reading the system's authorities and loading the TLS back-end is costly
    // at start, and plain HTTP needs neither) and again when the runtime trusts more.
    std::optional<QSslConfiguration> tls;
    size_t tlsTrusted = 0;
    std::map<const QtCall*, std::shared_ptr<QtCall>> calls;
};

std::shared_ptr<QtCall> QtHttpClient::Impl::track(QNetworkReply* reply, int timeoutMs, bool longPoll,
                                                  std::function<void(QtCall&, HttpResponse)> onFinished) {
    auto call = std::make_shared<QtCall>(calls, reply, timeoutMs, longPoll);
    calls[call.get()] = call;
    QtCall* raw = call.get();
    QObject::connect(reply, &QNetworkReply::finished, raw->receiver.get(),
                     [this, raw, onFinished = std::move(onFinished)] {
                         auto node = calls.extract(raw);
                         if (node.empty()) return;
                         auto ended = std::move(node.mapped());  // alive to the end of this call
                         onFinished(*ended,
                                    responseOf(*ended->reply, ended->timedOut ? ended->timeoutMs : 0));
                     });
    if (timeoutMs > 0) {
        // The call owns its deadline and cancels it when it ends, so raw is alive when it fires.
        raw->deadline = runtime.timers().performWithDelay(timeoutMs, [raw](const TimerEvent&) {
            raw->timedOut = true;
            raw->reply->abort();  // reports through finished, which ends the call
        });
    }
    return call;
}

std::function<void(QtCall&, HttpResponse)> QtHttpClient::Impl::answering(HttpDone onDone) {
    return [this, onDone = std::move(onDone)](QtCall&, HttpResponse response) {
        if (onDone) runtime.guard([&] { onDone(response); });
    };
}

void QtHttpClient::Impl::reportProgress(QtCall& call, void (QNetworkReply::*signal)(qint64, qint64),
                                        HttpProgress onProgress) {
    if (!onProgress) return;
    QObject::connect(call.reply, signal, call.receiver.get(),
                     [this, onProgress = std::move(onProgress)](qint64 done, qint64 total) {
                         // Qt ends an upload with (0, 0), which says nothing.
                         if (done == 0 && total <= 0) return;
                         auto report = onProgress;  // the call may end inside it
                         runtime.guard([&] { report(done, total); });
                     });
}

const QSslConfiguration& QtHttpClient::Impl::tlsConfiguration() {
    const TrustedAuthorities& trusted = runtime.trustedAuthorities();
    if (!tls || trusted.pem().size() != tlsTrusted) {
        tls = QSslConfiguration::defaultConfiguration();
        tls->setCaCertificates(QSslConfiguration::systemCaCertificates() + trustedCertificates(trusted));
        tlsTrusted = trusted.pem().size();
    }
    return *tls;
}

QNetworkRequest QtHttpClient::Impl::networkRequest(const std::string& url, const HttpHeaders& headers) {
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    if (request.url().scheme() == QLatin1String("https")) request.setSslConfiguration(tlsConfiguration());
    for (const auto& header : headers)
        request.setRawHeader(QByteArray::fromStdString(header.name), QByteArray::fromStdString(header.value));
    return request;
}

QtHttpClient::QtHttpClient(Runtime& runtime) : m_impl(std::make_unique<Impl>(runtime)) {}
QtHttpClient::~QtHttpClient() = default;

HttpHandle QtHttpClient::request(HttpRequest request, HttpDone onDone) {
    QNetworkReply* reply = m_impl->manager.sendCustomRequest(
        m_impl->networkRequest(request.url, request.headers), QByteArray::fromStdString(request.method),
        QByteArray::fromStdString(request.body));
    auto call =
        m_impl->track(reply, request.timeoutMs, request.longPoll, m_impl->answering(std::move(onDone)));
    return HttpHandle(call);
}

HttpHandle QtHttpClient::download(DownloadRequest request, HttpProgress onProgress, DownloadDone onDone) {
    QNetworkReply* reply = m_impl->manager.get(m_impl->networkRequest(request.url, {}));
    auto finished = [this, requirePicture = request.requirePicture, onDone = std::move(onDone)](
                        QtCall& call, HttpResponse response) {
        DownloadResult result = finishDownload(*call.file, response, requirePicture);
        if (onDone) m_impl->runtime.guard([&] { onDone(result); });
    };
    auto call = m_impl->track(reply, request.timeoutMs, false, std::move(finished));
    call->file = std::make_unique<DownloadFile>(request.destination);
    // Bytes go to the file as they come, only those of a successful answer.
    QObject::connect(reply, &QNetworkReply::readyRead, call->receiver.get(), [raw = call.get()] {
        QByteArray bytes = raw->reply->readAll();
        if (isSuccessStatus(statusOf(*raw->reply))) raw->file->append(bytes);
    });
    m_impl->reportProgress(*call, &QNetworkReply::downloadProgress, std::move(onProgress));
    return HttpHandle(call);
}

HttpHandle QtHttpClient::upload(UploadRequest request, HttpProgress onProgress, HttpDone onDone) {
    HttpHeaders headers;
    for (auto& header : request.headers)
        if (!isContentType(header.name)) headers.push_back(std::move(header));
    auto body = multipartOf(request.parts);
    QNetworkReply* reply = m_impl->manager.post(m_impl->networkRequest(request.url, headers), body.get());
    body.release()->setParent(reply);  // the reply reads it until it is deleted
    auto call = m_impl->track(reply, request.timeoutMs, false, m_impl->answering(std::move(onDone)));
    m_impl->reportProgress(*call, &QNetworkReply::uploadProgress, std::move(onProgress));
    return HttpHandle(call);
}

size_t QtHttpClient::pendingCount() const { return m_impl->calls.size(); }

size_t QtHttpClient::longPollCount() const {
    return static_cast<size_t>(std::count_if(m_impl->calls.begin(), m_impl->calls.end(),
                                             [](const auto& entry) { return entry.second->longPoll; }));
}

}  // namespace engine
