// Form bodies and multipart framing as clients write them.
#include "sim/http/form.h"
#include <gtest/gtest.h>
#include "sim/http/multipart.h"

using namespace sim::http;

TEST(Form, DecodesPlusPercentAndThaiAndSkipsEmptyPieces) {
    const auto form =
        parseForm("name=Somchai+K&note=%E0%B8%97%E0%B8%94%E0%B8%AA%E0%B8%AD%E0%B8%9A&amp=a%26b%3Dc&&empty=&");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->at("name"), "Somchai K");
    EXPECT_EQ(form->at("note"), "ทดสอบ");
    EXPECT_EQ(form->at("amp"), "a&b=c");
    EXPECT_EQ(form->at("empty"), "");
    // Four and not more: the double && and the & at the end add no field, while "empty=" counts as
    // a field with an empty value.
    EXPECT_EQ(form->size(), 4u);
}

TEST(Form, EncodingRoundTrips) {
    // Holds the characters that mean something in a form body. A plus sign left unescaped, for
    // instance, would come back as a space.
    const std::string text = "a & b = c + ด่วน\r\n";
    const auto form = parseForm("x=" + formEncode(text));
    EXPECT_EQ(form->at("x"), text);
}

// %C3 opens a two-byte sequence, and %28 is not a continuation byte.
TEST(Form, RefusesBytesThatAreNotUtf8) { EXPECT_FALSE(parseForm("x=%C3%28")); }

TEST(Multipart, ReadsPartsWithNamesFileNamesAndTypes) {
    // The line --b0x inside the file starts like the boundary but goes on after it, so it belongs
    // to the data and must not split the part.
    const QByteArray body =
        "--b0\r\nContent-Disposition: form-data; name=\"mod\"\r\n\r\n1\r\n"
        "--b0\r\nContent-Disposition: form-data; name=\"fileupload\"; filename=\"a.jpg\"\r\n"
        "Content-Type: image/jpeg\r\n\r\n\xFF\xD8\r\n--b0x\r\n--b0--\r\n";
    // The boundary is quoted in the header, and the quotes are not part of it.
    const auto parts = parseMultipart(body, multipartBoundary("multipart/form-data; boundary=\"b0\""));
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 2u);
    EXPECT_EQ((*parts)[0].name, "mod");
    EXPECT_EQ((*parts)[0].data, "1");
    EXPECT_EQ((*parts)[1].fileName, "a.jpg");
    EXPECT_EQ((*parts)[1].contentType, "image/jpeg");
    EXPECT_EQ((*parts)[1].data, QByteArray("\xFF\xD8\r\n--b0x"));
}

TEST(Multipart, RefusesBodiesNotFramedByTheBoundary) {
    EXPECT_FALSE(parseMultipart("no framing here", "b0"));
    // The second body starts correctly but has no closing boundary, so a cut-off upload is refused
    // and not read as far as it goes.
    EXPECT_FALSE(parseMultipart("--b0\r\nContent-Disposition: form-data\r\n\r\nnever closed", "b0"));
    EXPECT_EQ(multipartBoundary("application/x-www-form-urlencoded"), "");
}
