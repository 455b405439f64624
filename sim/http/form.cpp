// Form decoding by hand, because QUrlQuery leaves '+' as it is.
#include "sim/http/form.h"
#include <QList>
#include "sim/util/utf8.h"

namespace sim::http {
namespace {

// Splits form text into pairs and decodes each side, or encodes one piece for sending. Plus signs
// are replaced before percent-decoding, so "a+b%2Bc" becomes "a b+c".
std::optional<std::string> decodePiece(QByteArray piece) {
    piece.replace('+', ' ');
    std::string bytes = QByteArray::fromPercentEncoding(piece).toStdString();
    if (!isUtf8(bytes)) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<Form> parseForm(const QByteArray& encoded) {
    Form form;
    for (const QByteArray& pair : encoded.split('&')) {
        if (pair.isEmpty()) continue;
        // Only the first equals sign separates, so "a=b=c" gives the value "b=c"; a piece without
        // one gets an empty value.
        const qsizetype eq = pair.indexOf('=');
        auto name = decodePiece(eq < 0 ? pair : pair.left(eq));
        auto value = decodePiece(eq < 0 ? QByteArray() : pair.mid(eq + 1));
        if (!name || !value) return std::nullopt;
        form[*name] = *value;
    }
    return form;
}

QByteArray formEncode(const std::string& text) { return QByteArray::fromStdString(text).toPercentEncoding(); }

}  // namespace sim::http
