// The authorities file the app is configured with: every PEM certificate in it is kept; a file
// that cannot be read or holds no certificate is refused with a reason naming it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "engine/trusted_authorities.h"
#include "sim/tls/certificates.h"

namespace engine {
namespace {

// Feeds files to one TrustedAuthorities object and checks what it keeps and what it refuses. Tests
// write their inputs into a temporary folder, with certificates generated on the spot, and judge
// the result by the return value, the shared error string and the list of kept certificates.
class TrustedAuthoritiesTest : public ::testing::Test {
protected:
    std::string write(const char* name, const std::string& text) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        // The file is closed, and so flushed, when this function returns, before a test reads it
        // by the returned path.
        return file.fileName().toStdString();
    }
    std::string authorityPem(const char* name) {
        // Hides the fixture's error, which the tests inspect.
        std::string error;
        return sim::tls::makeAuthority(name, error).value().certificate;
    }

    QTemporaryDir folder;
    TrustedAuthorities trusted;
    std::string error;
};

TEST_F(TrustedAuthoritiesTest, EveryCertificateOfTheFileIsKept) {
    const std::string first = authorityPem("First"), second = authorityPem("Second");
    ASSERT_TRUE(trusted.addFile(write("two.pem", "a comment\n" + first + "\n" + second), error)) << error;
    EXPECT_EQ(trusted.pem(), (std::vector<std::string>{first, second}));
}

TEST_F(TrustedAuthoritiesTest, AnUnreadableOrEmptyFileIsRefusedWithItsName) {
    const std::string pem = authorityPem("Cut");
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"missing", folder.filePath("missing.pem").toStdString()},
        {"a folder", folder.path().toStdString()},
        {"empty", write("empty.pem", "")},
        {"not PEM", write("noise.pem", "not a certificate\n")},
        {"cut short", write("cut.pem", pem.substr(0, pem.size() / 2))},
        {"not base64", write("garbled.pem", "-----BEGIN CERTIFICATE-----\n!!*!!\n-----END CERTIFICATE-----\n")},
        {"not DER", write("text.pem", "-----BEGIN CERTIFICATE-----\naGVsbG8gd29ybGQ=\n-----END CERTIFICATE-----\n")},
    };
    for (const Case& c : cases) {
        // The folder's path is the start of the missing file's path, so a reason left from the
        // first case would satisfy the second.
        error.clear();
        EXPECT_FALSE(trusted.addFile(c.path, error)) << c.what;
        EXPECT_NE(error.find(c.path), std::string::npos) << c.what << ": " << error;
    }
    // One object took every attempt, so a refused file leaves nothing behind in it.
    EXPECT_TRUE(trusted.pem().empty());
}

}  // namespace
}  // namespace engine
