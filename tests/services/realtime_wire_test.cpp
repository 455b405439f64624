// Percent-encoding and request signatures of the real-time client, against the published
// vectors of PubNub's SDK test suites; our own two vectors guard the publish and subscribe
// requests we build.
#include <gtest/gtest.h>

#include "services/realtime_wire.h"

namespace services {
namespace {

// Checks the string building behind a signed request: percentEncode escapes a value,
// canonicalQuery sorts and joins the parameters, and signatureV2 signs the method, publish key,
// path, query and body with the secret. The queries in the signature table are already sorted and
// escaped, in the form canonicalQuery returns, because a signature holds only for the exact text
// that was signed. The last test covers the keyed hash by itself, whose output format differs from
// a signature's.
TEST(RealtimeWire, PercentEncodingLeavesOnlyLettersDigitsAndDashUnderscoreDotRaw) {
    // RFC 3986 lets "~" stand unescaped, so a standard URI encoder would give a different string
    // here; this one must produce %7E.
    EXPECT_EQ(percentEncode("~user/1_2.3-4"), "%7Euser%2F1_2.3-4");
    // A space becomes %20 and not "+", and a real "+" becomes %2B, so the two can't be confused.
    EXPECT_EQ(percentEncode("a b+c,d"), "a%20b%2Bc%2Cd");
    EXPECT_EQ(percentEncode("{\"state\":\"running\"}"), "%7B%22state%22%3A%22running%22%7D");
    // Escaping goes by UTF-8 byte, not by character: three Thai characters of three bytes each
    // give nine escapes, with upper-case hex digits.
    EXPECT_EQ(percentEncode("ซัก"), "%E0%B8%8B%E0%B8%B1%E0%B8%81");
    EXPECT_EQ(percentEncode("!*'()[]"), "%21%2A%27%28%29%5B%5D");
}

TEST(RealtimeWire, CanonicalQuerySortsByKeyAndEncodesValues) {
    // The pairs are given in the reverse of the expected order, so passing them through unsorted
    // would fail.
    EXPECT_EQ(canonicalQuery({{"uuid", "app-user-1"},
                              {"timestamp", "1700000000"},
                              {"seqn", "1"},
                              {"pnsdk", "Laundry-CPP/0.1"}}),
              "pnsdk=Laundry-CPP%2F0.1&seqn=1&timestamp=1700000000&uuid=app-user-1");
    // The "=" signs inside the filter value turn into %3D, which leaves the one after the key as
    // the only raw separator of that pair.
    EXPECT_EQ(canonicalQuery({{"filter", "name=='newnamemodified'"}, {"count", "true"}}),
              "count=true&filter=name%3D%3D%27newnamemodified%27");
    EXPECT_EQ(canonicalQuery({}), "");
}

// One row of the signature table. The source only labels a failure; the other inputs go to
// signatureV2 in the order they are declared, and the body is an empty string where the request
// has none.
struct SignatureCase {
    const char* source;
    const char* secret;
    const char* method;
    const char* publishKey;
    const char* path;
    const char* query;
    const char* body;
    const char* expected;
};

TEST(RealtimeWire, SignatureV2MatchesTheSdkVectors) {
    // The POST row is the one that signs a body. In the last row the comma between the two
    // channels stays raw in the path, although percentEncode would make it %2C: the path is signed
    // as given.
    const SignatureCase cases[] = {
        {"JS access audit channels", "mySecretKey", "GET", "myPublishKey",
         "/v2/auth/audit/sub-key/mySubscribeKey",
         "channel=ch1&pnsdk=PubNub-JS-Nodejs%2FsuchJavascript&timestamp=1317427200&uuid=myUUID", "",
         "v2.I7AFqanrAAtwVfvLHyKECTWw7UcZmwbRnwENpXdGB9E"},
        {"JS access audit groups", "mySecretKey", "GET", "myPublishKey",
         "/v2/auth/audit/sub-key/mySubscribeKey",
         "channel-group=cg1&pnsdk=PubNub-JS-Nodejs%2FsuchJavascript&timestamp=1317427200&uuid=myUUID", "",
         "v2.2hdDeYpF_Hoo4XLK2CMlZApcLin5lJxh6vsKMQnTet8"},
        {"GO TestSignatureV2_1", "sec-c-MmUxNTZjMmYtNzFkNS00OAkzLWE2YjctNmQ4YzE5NWNmZDA3", "GET",
         "pub-c-03f156ea-a2e9-4c35-a733-9535824be897",
         "/v1/objects/sub-c-d7da9e59-c997-11e9-a139-dab2c75acd6f/spaces/pandu-ut-sid/users",
         "l_obj=0.4545555556&l_pam=1.145&pnsdk=PubNubCSharp4.0.34.0&requestid=19e1dee9-2f87-45d6-97e5-"
         "3f4d3f9779a2"
         "&timestamp=1568724043&uuid=mytestuuid",
         "", "v2.TcZdUURiXAnxJgN4OLPczxzH4MQO87l-yKfE4fyUHGc"},
        {"GO TestSignatureV2_2", "sec-c-ZDkzZTBkOTEtNTQxZS00VmQ3LTljMWUtMTNiNGZjNWUwMTVk", "GET",
         "pub-c-38994634-9e06-4967-bc66-2ac2cef65ed9",
         "/v1/objects/sub-c-c9710929-1b7a-11e3-a0c8-02ee2ddab7fe/users",
         "count=true&filter=name%3D%3D%27newnamemodified%27&include=custom&pnsdk=NET461CSharp4.5.0.0"
         "&timestamp=1577364610&uuid=pn-856feea0-5ba3-4c6d-85a2-a67efa1f4e20",
         "", "v2.w39EWDHc0ibDCxOD2jiJEutjpc_1VJ1SDyGaABEljSs"},
        {"GO TestSignatureV2_granttoken", "sec-c-YTYxNzVjYzctNDY2MS00N2NmLTg2NjYtNGRlNWY1NjMxMDBm", "POST",
         "pub-c-cdea0ef1-c571-4b72-b43f-ff1dc8aa4c5d",
         "/v3/pam/sub-c-4757f09c-c3f2-11e9-9d00-8a58a5558306/grant",
         "pnsdk=PubNub-Go%2F4.6.5&timestamp=1583755527&uuid=pn-f1df31f1-6ba9-49e1-ae72-084c15404302",
         R"({"ttl":10,"permissions":{"resources":{"channels":{},"groups":{},"users":{"u1":7,"u2":7},"spaces":{"s1":31,"s2":31}},"patterns":{"channels":{},"groups":{},"users":{"^u-[0-9a-f]*$":15},"spaces":{"^s-[0-9a-f]*$":27}},"meta":{}}})",
         "v2.Dd2YCsd-Ds_fFpGyuHIetndf2UrgZ-FTwcLggcPfx98"},
        // Our own, for regression only: the publish and subscribe requests this client builds.
        {"own publish", "demo-secret", "GET", "demo-pub",
         "/publish/demo-pub/demo-sub/0/machine-42/0/%7B%22state%22%3A%22running%22%2C%22left_s%22%3A300%7D",
         "pnsdk=Laundry-CPP%2F0.1&seqn=1&timestamp=1700000000&uuid=app-user-1", "",
         "v2.kHLzziImRJ0Q34JxLz49g-ooxRU7MYK-ZvErKce8zoc"},
        {"own subscribe", "demo-secret", "GET", "demo-pub", "/v2/subscribe/demo-sub/machine-42,machine-43/0",
         "heartbeat=300&pnsdk=Laundry-CPP%2F0.1&timestamp=1700000000&tt=0&uuid=app-user-1", "",
         "v2.k2DVV0XPVUr_kz6N9a04Q4Tl2K2Z1Xzh4h0fOo8l4Yc"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run shows every row that fails, each
    // under its source label.
    for (const auto& c : cases)
        EXPECT_EQ(signatureV2(c.secret, c.method, c.publishKey, c.path, c.query, c.body), c.expected)
            << c.source;
}

// A SHA-256 digest has 32 bytes, which base64 writes as 43 characters and one "=". The v2
// signatures above end after the 43rd character, so the two forms are not interchangeable.
TEST(RealtimeWire, HmacPrimitiveKeepsItsPaddingAsTheSdksDo) {
    // This result contains both "-" and "_", the URL-safe replacements for "+" and "/", so the
    // standard base64 alphabet would fail.
    EXPECT_EQ(hmacSha256UrlBase64("key", "data"), "UDH-PZicbRU3oBP6bnOdojRj_a7DtwE32Cjjas4iG9A=");
    // The "%252F" in the message is a slash escaped twice. It is hashed as it stands; decoding it
    // first would change the digest.
    EXPECT_EQ(hmacSha256UrlBase64(
                  "my_key",
                  "sub-c-7ba2ac4c-4836-11e6-85a4-0619f8945a4f\npub-c-98863562-19a6-4760-bf0b-d537d1f5c582\n"
                  "grant\nchannel=asyncio-pam-FI2FCS0A&pnsdk=PubNub-Python-Asyncio%252F4.0.4&r=1&"
                  "timestamp=1468409553&uuid=a4dbf92e-e5cb-428f-b6e6-35cce03500a2&w=1"),
              "zXtkplNSczgpsfhaYajoEfQnIgRTUCgE9AE6Y0mS_J8=");
}

}  // namespace
}  // namespace services
