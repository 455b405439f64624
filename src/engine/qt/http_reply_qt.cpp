// Translation of Qt's reply errors and contents into HttpResponse.
#include "engine/qt/http_reply_qt.h"

namespace engine {

// Turns a finished Qt reply into the engine's outcome, status, headers, body and error text.
// outcomeOf() sorts Qt's error codes by whether the server answered, time ran out, the request was
// cancelled or the network failed. responseOf() uses it only after ruling out two cases the code
// alone would misreport: the client's own time-out and a 400 answer.
HttpOutcome outcomeOf(QNetworkReply::NetworkError error) {
    using E = QNetworkReply::NetworkError;
    // There is no default label, so compilers that check enum switches can point out a code that a
    // newer Qt adds.
    switch (error) {
        case E::NoError:
        // Qt names HTTP error statuses as errors; the server did answer.
        case E::ContentAccessDenied:
        case E::ContentOperationNotPermittedError:
        case E::ContentNotFoundError:
        case E::AuthenticationRequiredError:
        case E::ContentReSendError:
        case E::ContentConflictError:
        case E::ContentGoneError:
        case E::UnknownContentError:
        case E::InternalServerError:
        case E::OperationNotImplementedError:
        case E::ServiceUnavailableError:
        case E::UnknownServerError:
            return HttpOutcome::Answered;
        case E::TimeoutError:
        case E::ProxyTimeoutError:
            return HttpOutcome::Timeout;
        case E::OperationCanceledError:
            return HttpOutcome::Cancelled;
        case E::ConnectionRefusedError:
        case E::RemoteHostClosedError:
        case E::HostNotFoundError:
        case E::SslHandshakeFailedError:
        case E::TemporaryNetworkFailureError:
        case E::NetworkSessionFailedError:
        case E::BackgroundRequestNotAllowedError:
        // Redirect failures count as network errors although a server replied, because the final
        // answer was never reached.
        case E::TooManyRedirectsError:
        case E::InsecureRedirectError:
        case E::UnknownNetworkError:
        case E::ProxyConnectionRefusedError:
        case E::ProxyConnectionClosedError:
        case E::ProxyNotFoundError:
        case E::ProxyAuthenticationRequiredError:
        case E::UnknownProxyError:
        case E::ProtocolUnknownError:
        case E::ProtocolInvalidOperationError:
        case E::ProtocolFailure:
            return HttpOutcome::NetworkError;
    }
    return HttpOutcome::NetworkError;  // a value this Qt does not name
}

HttpResponse responseOf(QNetworkReply& reply, int timedOutAfterMs) {
    HttpResponse response;
    // Qt names a 400 answer with a protocol error; with a status the server did answer it.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool badRequest = reply.error() == QNetworkReply::ProtocolInvalidOperationError && status > 0;
    // The time-out is tested first: aborting a reply makes Qt report OperationCanceledError, which
    // outcomeOf() would turn into Cancelled.
    response.outcome = timedOutAfterMs > 0 ? HttpOutcome::Timeout
                       : badRequest        ? HttpOutcome::Answered
                                           : outcomeOf(reply.error());
    // A reply that broke off after its headers may carry a 200; leaving it out keeps that from
    // passing for a complete answer.
    if (response.outcome == HttpOutcome::Answered) response.status = status;
    for (const auto& [name, value] : reply.rawHeaderPairs())
        response.headers.push_back({name.toStdString(), value.toStdString()});
    QByteArray body = reply.isOpen() ? reply.readAll() : QByteArray();  // closed when aborted
    // Copied by length, so zero bytes in binary content don't cut the body short.
    response.body.assign(body.constData(), static_cast<size_t>(body.size()));
    // Names the limit, such as "no answer within 5000 ms", where Qt's text would speak of a
    // cancelled operation. An answered request gets no error text here, even for a 404; callers go
    // by the status.
    if (timedOutAfterMs > 0) response.error = "no answer within " + std::to_string(timedOutAfterMs) + " ms";
    else if (response.outcome != HttpOutcome::Answered) response.error = reply.errorString().toStdString();
    return response;
}

}  // namespace engine
