// Private to the desktop front end: the browser views of web pages as the browser module makes
// them. Only Qt widget types cross this boundary, so the engine builds and runs without Qt
// WebEngine; the module (desktop/webengine) brings it in when the first web view appears.
#pragma once
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace engine {

// What a browser view reports about its page.
struct BrowserEvents {
    std::function<void(const QUrl& url)> urlChanged;
    std::function<void(const QUrl& url, bool ok, const QString& error)> loadFinished;
    // The authorities the runtime trusts, asked when a page's server presents a certificate whose
    // authority the browser does not know: the browser accepts it only once the whole chain
    // verifies for the page's host against them (engine/qt/certificate_chain.h, which the module
    // links, so the program does not load OpenSSL for it). Any other certificate error refuses
    // the page.
    std::function<QList<QSslCertificate>()> trustedAuthorities;
};

// One browser view, a child widget of the window. Destroying it removes the widget.
class Browser {
public:
    virtual ~Browser() = default;
    // Null once the parent has deleted the widget.
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void stop() = 0;
};

// Makes the browser views of one window. It owns what they share (the browsing profile), so the
// views it made must be destroyed before it.
class BrowserMaker {
public:
    virtual ~BrowserMaker() = default;
    virtual std::unique_ptr<Browser> make(QWidget& parent, BrowserEvents events) = 0;
};

// The module's one export, `extern "C"`: a new maker the caller owns.
using MakeBrowserMakerFn = BrowserMaker* (*)();
inline constexpr char kMakeBrowserMakerSymbol[] = "frothly_make_browser_maker";

}  // namespace engine
