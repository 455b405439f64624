// Request methods by their wire names.
#include "sim/http/method_name.h"

namespace sim::http {

// Maps Qt's method values to the upper-case names that handlers compare against, such as "GET" in
// the gateway.
QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
        case QHttpServerRequest::Method::Get:
            return "GET";
        case QHttpServerRequest::Method::Put:
            return "PUT";
        case QHttpServerRequest::Method::Delete:
            return "DELETE";
        case QHttpServerRequest::Method::Post:
            return "POST";
        case QHttpServerRequest::Method::Head:
            return "HEAD";
        case QHttpServerRequest::Method::Options:
            return "OPTIONS";
        case QHttpServerRequest::Method::Patch:
            return "PATCH";
        case QHttpServerRequest::Method::Connect:
            return "CONNECT";
        case QHttpServerRequest::Method::Trace:
            return "TRACE";
        // These two stand for no single method, so they fall through to "UNKNOWN". Without a
        // default label, a compiler that checks enum switches can report a value missing here.
        case QHttpServerRequest::Method::Unknown:
        case QHttpServerRequest::Method::AnyKnown:
            break;
    }
    return "UNKNOWN";
}

}  // namespace sim::http
