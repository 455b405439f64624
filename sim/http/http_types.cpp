// Request header look-up and the reply shapes the services use.
#include "sim/http/http_types.h"

namespace sim::http {

// Finds request headers and builds replies with their status and content type filled in. The
// look-up ignores case and returns the first match, so later duplicates are not seen.
QByteArray Request::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

Reply Reply::json(const std::string& text, int status) {
    // The braces fill Reply by position: status, content type, body, extra headers. Reordering its
    // fields would break these builders.
    return {status, "application/json; charset=utf-8", QByteArray::fromStdString(text), {}};
}

Reply Reply::html(const QString& text, int status) {
    return {status, "text/html; charset=utf-8", text.toUtf8(), {}};
}

Reply Reply::png(QByteArray bytes) { return {200, "image/png", std::move(bytes), {}}; }

Reply Reply::file(QByteArray bytes, QByteArray contentType) {
    return {200, std::move(contentType), std::move(bytes), {}};
}

Reply Reply::redirect(const QString& location) {
    // The target travels in the Location header; the body is just a short text.
    return {302, "text/plain; charset=utf-8", "Found", {{"Location", location.toUtf8()}}};
}

Reply Reply::plain(const QString& text, int status) {
    return {status, "text/plain; charset=utf-8", text.toUtf8(), {}};
}

}  // namespace sim::http
