// Picture upload (multipart, JPEG only, at most 5 MB) and the profile picture it becomes.
#include <QBuffer>
#include <QImage>
#include "sim_support.h"

using namespace simtest;

namespace {

// Uploads pictures to the world's back-end and checks which are stored, which are refused and how
// a stored one becomes a profile picture. jpeg() makes a valid picture in memory, and upload()
// wraps bytes in a hand-built multipart body whose type, field name and module header a case can
// change one at a time. A successful upload answers with a file name; updateprofile takes that
// name, and getmemberinfo then gives the address that serves the picture.
QByteArray jpeg(int size = 64) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(0x26, 0xB5, 0xE8));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

}  // namespace

class UploadsTest : public WorldTest {
protected:
    HttpResult upload(const QByteArray& data, const QByteArray& type = "image/jpeg",
                      const QByteArray& field = "fileupload", const QByteArray& module = "1") {
        const QByteArray boundary = "----frothly-test-boundary";
        // Inside the body the boundary is preceded by two dashes, and the closing one is followed
        // by two more. The client's file name is the same for each upload.
        QByteArray body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field +
                          "\"; filename=\"avatar_photo.jpg\"\r\nContent-Type: " + type + "\r\n\r\n" + data +
                          "\r\n--" + boundary + "--\r\n";
        std::map<QByteArray, QByteArray> headers = {
            {"Authorization", QByteArray::fromStdString(setting("backend.auth_key"))},
            {"Content-Type", "multipart/form-data; boundary=" + boundary}};
        // An empty module leaves the header out altogether.
        if (!module.isEmpty()) headers["module"] = module;
        return http("POST", apiUrl("uploadfile"), body, headers);
    }
};

TEST_F(UploadsTest, AJpegIsStoredUnderANewNameAndBecomesTheProfilePicture) {
    const json answer = upload(jpeg()).asJson();
    ASSERT_EQ(answer["Status"], "success") << answer.dump();
    const std::string name = answer["ResultValues"][0]["imagefile"];
    EXPECT_NE(name, "avatar_photo.jpg");
    // The same bytes uploaded again must get another name.
    EXPECT_NE(upload(jpeg()).asJson()["ResultValues"][0]["imagefile"], name);

    const auto demo = signIn("demo", "demo1234");
    ASSERT_EQ(memberApi(demo, "updateprofile", {{"mem_type", "1"}, {"imagefile", name}})["Status"],
              "success");
    const std::string pict = memberInfo(demo)["pict"];
    EXPECT_NE(pict.find(name), std::string::npos);
    const HttpResult picture = http("GET", pict);
    EXPECT_EQ(picture.status, 200);
    // Encoding the same picture again gives the same bytes, so this shows that the upload is
    // served unchanged.
    EXPECT_EQ(picture.body, jpeg());
}

TEST_F(UploadsTest, AnythingButAJpegIsRefused) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
    struct Case {
        HttpResult result;
        const char* message;
    };
    // The uploads run while this table is built; the loop just reads their answers. Declared type
    // and content are both checked, and the third case has the first three bytes of a JPEG but no
    // picture behind them.
    const Case cases[] = {
        {upload(png, "image/jpeg"), "Please upload a JPEG picture."},
        {upload(jpeg(), "image/png"), "Please upload a JPEG picture."},
        {upload("\xFF\xD8\xFF not really", "image/jpeg"), "Please upload a JPEG picture."},
        {upload(jpeg(), "image/jpeg", "otherfield"), "No picture was received."},
        {upload(jpeg(), "image/jpeg", "fileupload", ""), "Missing parameter: module"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.asJson()["Status"], "fail");
        EXPECT_EQ(c.result.asJson()["Message"], c.message);
    }
}

TEST_F(UploadsTest, APictureOverFiveMegabytesIsRefused) {
    QByteArray big = jpeg();
    // 5 * 1024 * 1024 zero bytes on top of a small JPEG put the total just over the limit.
    big.append(QByteArray(5 * 1024 * 1024, '\0'));  // still a JPEG start, but too large
    const json answer = upload(big).asJson();
    EXPECT_EQ(answer["Status"], "fail");
    EXPECT_EQ(answer["Message"], "The picture must not be larger than 5 MB.");
    // At 7 MB the request is refused with an HTTP status instead of the Status and Message fields.
    EXPECT_EQ(upload(QByteArray(7 * 1024 * 1024, 'x')).status, 413);
}

TEST_F(UploadsTest, OnlyAStoredUploadCanBecomeTheProfilePicture) {
    const auto demo = signIn("demo", "demo1234");
    // A path leading out of the folder, a well-formed name that was not uploaded, a name with
    // another extension, and no name.
    for (const char* name : {"../keys.json", "0123456789abcdef0123456789abcdef.jpg", "demo.png", ""}) {
        EXPECT_EQ(memberApi(demo, "updateprofile", {{"imagefile", name}})["Status"], "fail") << name;
    }
}
