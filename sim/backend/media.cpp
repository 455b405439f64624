// The media folder over HTTP: files under the data folder's media/, never outside it. A seed
// file is drawn into it the first time it is asked for.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "sim/backend/routes.h"
#include "sim/backend/seed_media.h"

namespace sim::backend {
namespace {

// The suffix is lowered first, so "A.JPG" counts as JPEG. An unknown or missing suffix falls
// through to plain binary.
QByteArray contentTypeFor(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "html") return "text/html; charset=utf-8";
    if (suffix == "png") return "image/png";
    if (suffix == "jpg" || suffix == "jpeg") return "image/jpeg";
    if (suffix == "avi") return "video/x-msvideo";
    if (suffix == "css") return "text/css; charset=utf-8";
    return "application/octet-stream";
}

}  // namespace

http::Reply serveMedia(const Context& ctx, const http::Request& request, const QString& path) {
    if (request.method != "GET" && request.method != "HEAD") {
        http::Reply reply = http::Reply::plain("Only GET is accepted here.", 405);
        reply.headers.emplace_back("Allow", "GET, HEAD");
        return reply;
    }
    const QString folder = ctx.mediaDir();
    if (!QFileInfo::exists(folder + "/" + path)) writeSeedMedia(folder, path);
    const QString root = QDir(folder).canonicalPath();
    const QString wanted = QFileInfo(root + "/" + path).canonicalFilePath();
    if (root.isEmpty() || wanted.isEmpty() || !wanted.startsWith(root + "/") || !QFileInfo(wanted).isFile()) {
        return http::Reply::plain("Not found", 404);
    }
    QFile file(wanted);
    if (!file.open(QIODevice::ReadOnly)) return http::Reply::plain("Not found", 404);
    return http::Reply::file(file.readAll(), contentTypeFor(wanted));
}

}  // namespace sim::backend
