// The name of a request method as it travels on the wire ("GET", "POST", ...).
#pragma once
#include <QByteArray>
#include <QHttpServerRequest>

namespace sim::http {

QByteArray methodName(QHttpServerRequest::Method method);

}  // namespace sim::http
