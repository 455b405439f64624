// multipart/form-data bodies: the parts with their field name, file name, type and bytes.
#pragma once
#include <QByteArray>
#include <optional>
#include <vector>

namespace sim::http {

struct Part {
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray data;
};

// The boundary from a Content-Type header value, empty when it is not multipart/form-data.
QByteArray multipartBoundary(const QByteArray& contentType);

// The parts of a body; absent when the body is not framed by the boundary.
std::optional<std::vector<Part>> parseMultipart(const QByteArray& body, const QByteArray& boundary);

}  // namespace sim::http
