// Multipart bodies: one form-data part per MultipartPart.
#include "engine/qt/http_multipart_qt.h"

namespace engine {

namespace {
// A name inside a quoted header parameter: quotes and line breaks percent-encoded, as browsers
// send them, so a name can never end the header early.
QByteArray quoted(const std::string& text) {
    QByteArray out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "%22";
                break;
            case '\r':
                out += "%0D";
                break;
            case '\n':
                out += "%0A";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}
}  // namespace

std::unique_ptr<QHttpMultiPart> multipartOf(const std::vector<MultipartPart>& parts) {
    auto body = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const auto& part : parts) {
        QHttpPart http;
        QByteArray disposition = "form-data; name=" + quoted(part.name);
        if (!part.fileName.empty()) disposition += "; filename=" + quoted(part.fileName);
        http.setRawHeader("Content-Disposition", disposition);
        if (!part.contentType.empty())
            http.setRawHeader("Content-Type", QByteArray::fromStdString(part.contentType).simplified());
        http.setBody(QByteArray::fromStdString(part.bytes));
        body->append(http);
    }
    return body;
}

}  // namespace engine
