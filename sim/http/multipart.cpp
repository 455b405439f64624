// A small multipart reader: enough framing rules for browsers, Qt and curl.
#include "sim/http/multipart.h"
#include <QList>

namespace sim::http {
namespace {

// Splits a multipart body into parts by walking from one delimiter to the next. The boundary comes
// from the Content-Type header through the same parameter reader that later extracts each part's
// name and file name. Bad framing, or a part without a blank line after its headers, rejects the
// whole body.
QByteArray parameter(const QByteArray& headerValue, const QByteArray& name) {
    for (QByteArray item : headerValue.split(';')) {
        item = item.trimmed();
        // Matching from the start of the item keeps "filename=" from answering a search for
        // "name". Case is ignored in the parameter name but kept in the value.
        if (!item.toLower().startsWith(name.toLower() + "=")) continue;
        QByteArray value = item.mid(name.size() + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
            value = value.mid(1, value.size() - 2);
        }
        return value;
    }
    return {};
}

std::optional<Part> parsePart(const QByteArray& raw) {
    const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
    if (headerEnd < 0) return std::nullopt;
    Part part;
    // Splitting at the line feed leaves a carriage return on the line, which trimmed removes
    // below.
    for (const QByteArray& line : raw.left(headerEnd).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) continue;
        const QByteArray key = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (key == "content-disposition") {
            part.name = parameter(value, "name");
            part.fileName = parameter(value, "filename");
        } else if (key == "content-type") {
            part.contentType = value;
        }
    }
    part.data = raw.mid(headerEnd + 4);
    return part;
}

// The next delimiter line at or after from: "\r\n--boundary" followed by "\r\n" or "--" (so a
// longer boundary-like text inside a part does not end it); -1 when there is none.
qsizetype nextDelimiter(const QByteArray& body, const QByteArray& delimiter, qsizetype from) {
    const QByteArray line = "\r\n" + delimiter;
    for (qsizetype at = body.indexOf(line, from); at >= 0; at = body.indexOf(line, at + 1)) {
        const QByteArray after = body.mid(at + line.size(), 2);
        if (after == "\r\n" || after == "--") return at;
    }
    return -1;
}

}  // namespace

QByteArray multipartBoundary(const QByteArray& contentType) {
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data")) return {};
    // Passes the original header, not the lower-cased copy, because boundaries are case-sensitive.
    return parameter(contentType, "boundary");
}

std::optional<std::vector<Part>> parseMultipart(const QByteArray& body, const QByteArray& boundary) {
    if (boundary.isEmpty()) return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    if (at < 0) return std::nullopt;
    std::vector<Part> parts;
    while (true) {
        // With boundary AB and a body of "--AB", CRLF, "X: y", two CRLFs, "hi", CRLF, "--AB--", at
        // goes from 0 to 4 and then 6. The next delimiter is at 16, so the part is the 10 bytes
        // between them and its data is "hi".
        at += delimiter.size();
        if (body.mid(at, 2) == "--") return parts;  // closing delimiter
        if (body.mid(at, 2) != "\r\n") return std::nullopt;
        at += 2;
        const qsizetype next = nextDelimiter(body, delimiter, at);
        if (next < 0) return std::nullopt;
        auto part = parsePart(body.mid(at, next - at));
        if (!part) return std::nullopt;
        parts.push_back(std::move(*part));
        // Skips the CRLF before the delimiter, so that at again points to its dashes as the loop
        // expects.
        at = next + 2;
    }
}

}  // namespace sim::http
