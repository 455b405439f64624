// Picture uploads: JPEG only, at most 5 MB, stored under a new random name.
#include "sim/backend/uploads.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include "sim/backend/endpoints.h"
#include "sim/util/random_text.h"

namespace sim::backend {
namespace {

// Takes the parts of a multipart request through a row of checks, then writes the picture to disk
// and answers with its name and address. The checks on header and size come before isJpeg(), which
// decodes the whole image after comparing the declared type and leading bytes.
bool isJpeg(const http::Part& part) {
    const QByteArray type = part.contentType.toLower();
    if (type != "image/jpeg" && type != "image/jpg") return false;
    if (!part.data.startsWith("\xFF\xD8\xFF")) return false;
    return !QImage::fromData(part.data, "JPEG").isNull();
}

}  // namespace

json uploadFile(Call& call, const Upload& upload) {
    if (upload.module.isEmpty()) refuse(Text::MissingParameter, "module");
    if (upload.module.trimmed() != "1") refuse(Text::BadParameter, "module");
    const http::Part* file = nullptr;
    for (const http::Part& part : upload.parts) {
        // No break here: when several parts carry this name, the last one wins.
        if (part.name == "fileupload") file = &part;
    }
    // The lines below read through file, so refuse() must not return.
    if (!file || file->data.isEmpty()) refuse(Text::NoFile);
    if (file->data.size() > kMaxPictureBytes) refuse(Text::FileTooLarge);
    if (!isJpeg(*file)) refuse(Text::NotJpeg);

    const std::string name = randomText(32, kHex) + ".jpg";
    const QString folder = call.ctx.mediaDir() + "/prd/member";
    QFile out(folder + "/" + QString::fromStdString(name));
    // Stops at the first failure: folder, open, then a short write, whose partial file remove()
    // deletes.
    if (!QDir().mkpath(folder) || !out.open(QIODevice::WriteOnly) ||
        out.write(file->data) != file->data.size()) {
        out.remove();
        throw std::runtime_error("could not store the uploaded picture");
    }
    return call.success(
        Text::Uploaded,
        json::array({{{"imagefile", name}, {"url", call.ctx.mediaUrl("prd/member/" + name)}}}));
}

}  // namespace sim::backend
