// PEM files checked as text: each certificate block must hold base64 of a DER structure. Parsing
// the certificates waits for their first use, so that a process that never speaks TLS does not
// load the TLS libraries at start; a block that is not a usable certificate then verifies nothing.
#include "engine/trusted_authorities.h"

#include <QByteArray>
#include <QFile>

namespace engine {

namespace {

constexpr char kBegin[] = "-----BEGIN CERTIFICATE-----";
constexpr char kEnd[] = "-----END CERTIFICATE-----";

// Whether the text between a block's markers is base64 of a DER sequence.
bool holdsDer(const QByteArray& body) {
    const auto decoded = QByteArray::fromBase64Encoding(body.simplified().replace(' ', ""),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() > 2 && static_cast<unsigned char>(decoded.decoded[0]) == 0x30;
}

// The certificate blocks of a PEM text, each from its first marker to the end of its last, with
// one line break after it; text between blocks is ignored, as PEM readers do.
std::vector<std::string> certificateBlocks(const QByteArray& text) {
    std::vector<std::string> blocks;
    for (qsizetype at = text.indexOf(kBegin); at >= 0; at = text.indexOf(kBegin, at)) {
        const qsizetype bodyStart = at + qsizetype(sizeof kBegin) - 1;
        const qsizetype end = text.indexOf(kEnd, bodyStart);
        if (end < 0) break;
        if (holdsDer(text.mid(bodyStart, end - bodyStart)))
            blocks.push_back(text.mid(at, end + qsizetype(sizeof kEnd) - 1 - at).toStdString() + "\n");
        at = end;
    }
    return blocks;
}

}  // namespace

bool TrustedAuthorities::addFile(const std::string& path, std::string& error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read the certificate authority file " + path;
        return false;
    }
    const std::vector<std::string> blocks = certificateBlocks(file.readAll());
    if (blocks.empty()) {
        error = "the certificate authority file " + path + " holds no PEM certificate";
        return false;
    }
    m_pem.insert(m_pem.end(), blocks.begin(), blocks.end());
    return true;
}

}  // namespace engine
