// The world's card authorization page, answered from outside the app as its form does.
#pragma once
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <string>

// Presses a button of the page at `link` ("confirm" or "cancel"); the address it leads to.
inline std::string submitAuthorizationPage(const std::string& link, const std::string& decision) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QString::fromStdString(link)));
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
