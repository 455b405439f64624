// The plain request and reply that every simulated service handles: one request in, one reply
// out, no Qt server types beyond the edge.
#pragma once
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace sim::http {

struct Request {
    QByteArray method;  // upper case: "GET", "POST", ...
    QString path;       // decoded path, e.g. "/apis/frothlyv1.1/memberlogin"
    QString query;      // query as sent (still percent-encoded), without "?"
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Header value by case-insensitive name, empty when absent.
    QByteArray header(const QByteArray& name) const;
};

struct Reply {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;

    static Reply json(const std::string& text, int status = 200);
    static Reply html(const QString& text, int status = 200);
    static Reply png(QByteArray bytes);
    static Reply file(QByteArray bytes, QByteArray contentType);
    static Reply redirect(const QString& location);
    static Reply plain(const QString& text, int status);
};

}  // namespace sim::http
