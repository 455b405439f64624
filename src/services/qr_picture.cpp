// QR decoding of picture files with ZXing-cpp over a grey copy of the picture.
#include "services/qr_picture.h"

#include <ZXing/ReadBarcode.h>
#include <QImage>
#include <QString>

namespace services {

// Loads the picture, converts it to 8-bit grey and has ZXing search it for QR codes alone,
// returning the text or a reason in error, which is left untouched on success.
std::optional<std::string> decodeQrPicture(const std::string& path, std::string& error) {
    QImage picture(QString::fromStdString(path));
    if (picture.isNull()) {
        error = "the file is not a picture that can be read";
        return std::nullopt;
    }
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // The view borrows the pixels, so grey must outlive it. Rows are padded to 4 bytes: a width of
    // 101 takes 104, hence the explicit row length.
    ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                          static_cast<int>(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        error = "no QR code was found in the picture";
        return std::nullopt;
    }
    return result.text();
}

}  // namespace services
