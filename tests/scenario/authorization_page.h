// The world's card authorization page, answered from outside the app as its form does.
#pragma once
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>
#include <string>

// Presses a button of the page at `link` ("confirm" or "cancel") as a browser that trusts the
// world's certificate authority `caFile`; the address it leads to.
inline std::string submitAuthorizationPage(const std::string& link, const std::string& decision,
                                           const std::string& caFile) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QString::fromStdString(link)));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QString::fromStdString(caFile));
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply* reply = manager.post(request, QByteArray::fromStdString("decision=" + decision));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const std::string landed = reply->url().toString().toStdString();
    reply->deleteLater();
    return landed;
}
