// The phrase dictionary: both languages, the fall-back to the key, the table's rows.
#include <set>

#include <gtest/gtest.h>

#include <functional>

#include "class/myapp.h"
#include "engine/console.h"
#include "lib_console.h"
#include "lib_language.h"
#include "lib_language_phrases.h"
#include "lib_util_text.h"

namespace {

// Fixture for the dictionary tests. dict() takes its language from the global app::myapp.lang and
// reports missing keys to the installed console, so each test gets a console of its own whose
// lines it reads with drain(), and the global language is put back afterwards so that one test's
// choice can't leak into the next.
class DictTest : public ::testing::Test {
protected:
    void SetUp() override {
        console.setEcho(false);
        app::setConsole(&console);
        savedLang = app::myapp.lang;
    }
    void TearDown() override {
        app::myapp.lang = savedLang;
        // The console is a member and dies with the fixture right after TearDown, so the pointer
        // given to app::setConsole must be withdrawn here or it would dangle.
        app::setConsole(nullptr);
    }
    engine::Console console;
    std::string savedLang;
};

// Linear scan with an exact, case-sensitive comparison that returns the first match, or nullptr
// when no row has the key. The pointer refers to the table's own row, so phraseTable() must expose
// storage that outlives this call.
const app::Phrase* findRow(const std::string& key) {
    for (const auto& row : app::phraseTable())
        if (key == row.phase) return &row;
    return nullptr;
}

TEST_F(DictTest, BahtInEnglishAndThai) {
    app::myapp.lang = "en";
    EXPECT_EQ(app::dict("baht"), "THB");
    app::myapp.lang = "th";
    EXPECT_EQ(app::dict("baht"), "บาท");
    // One drain after both lookups is enough: a key that has a row must log nothing in either
    // language.
    EXPECT_TRUE(console.drain().empty());
}

// Phrases the screens join with others read as one phrase in each language.
TEST_F(DictTest, JoinedPhrasesReadNaturally) {
    struct Case {
        const char* lang;
        std::string joined, expected;
    };
    // Takes a function instead of a finished string because dict() reads the language when it is
    // called. The language has to be set first; a string built by the caller would still carry the
    // previous language.
    auto joined = [](const char* lang, const std::function<std::string()>& join) {
        app::myapp.lang = lang;
        return join();
    };
    // Only this phrase gets its space from the code. The other two are glued together directly, so
    // the time_unit row itself must hold the leading space of " น." and be empty in English,
    // giving "14:30 น." and "14:30".
    auto scanToPay = [] { return app::dict("scanqr") + " " + app::dict("pay"); };
    auto clock = [] { return "14:30" + app::dict("time_unit"); };
    auto fill = [] { return app::dict("please_fill_data") + app::dict("username"); };
    // Elements of a braced list are evaluated from left to right, so each joined() call sets its
    // language and finishes its lookups before the next call changes the language again.
    const Case cases[] = {
        {"en", joined("en", scanToPay), "Scan to Pay"}, {"th", joined("th", scanToPay), "สแกน QR ชำระ"},
        {"en", joined("en", clock), "14:30"},           {"th", joined("th", clock), "14:30 น."},
        {"th", joined("th", fill), "กรุณากรอกชื่อผู้ใช้งาน"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.joined, c.expected) << c.lang;
}

// Keys are case-sensitive: "baht" has a row but "Baht" doesn't, so it comes back unchanged with
// one "Lang = Baht" line. Draining after each lookup empties the console, which lets every
// comparison expect exactly one line.
TEST_F(DictTest, KeyWithoutRowReturnsItselfAndSaysSo) {
    for (const char* lang : {"en", "th"}) {
        app::myapp.lang = lang;
        EXPECT_EQ(app::dict("Baht"), "Baht");
        EXPECT_EQ(console.drain(), std::vector<std::string>{"Lang = Baht"});
        EXPECT_EQ(app::dict("FROTHLY"), "FROTHLY");
        EXPECT_EQ(console.drain(), std::vector<std::string>{"Lang = FROTHLY"});
    }
}

// The empty key is an exception to the missing-row rule: it also comes back as itself, but without
// a "Lang = " line.
TEST_F(DictTest, EmptyKeyReturnsEmptyTextQuietly) {
    EXPECT_EQ(app::dict(""), "");
    EXPECT_TRUE(console.drain().empty());
}

// The lookup returns a row's text only for "en" and "th"; any other language falls
// through to the key itself.
TEST_F(DictTest, OtherLanguageFallsBackToTheKey) {
    app::myapp.lang = "fr";
    EXPECT_EQ(app::dict("baht"), "baht");
    // The line is the same as for a key without a row, so the log alone doesn't tell an
    // unsupported language from a missing phrase.
    EXPECT_EQ(console.drain(), std::vector<std::string>{"Lang = baht"});
}

// Guards against caching a text per key: the same key must give "Jul" and then "ก.ค." once the
// language changes, with no reload in between.
TEST_F(DictTest, LookupFollowsTheLanguageAtEachCall) {
    app::myapp.lang = "en";
    EXPECT_EQ(app::dict("m07"), "Jul");
    app::myapp.lang = "th";
    EXPECT_EQ(app::dict("m07"), "ก.ค.");
}

TEST(PhraseTable, FirstRowsAreTheTwentySevenBasicPhrasesInOrder) {
    // Columns are key, English text, Thai text. Position counts here, so a new phrase has to go
    // after these rows; inserting one among them shifts the rest and fails every later row.
    const std::vector<std::array<const char*, 3>> expected = {
        {"back", "Back", "ย้อนกลับ"},
        {"username", "Username", "ชื่อผู้ใช้งาน"},
        {"password", "Password", "รหัสผ่าน"},
        {"fgpassword", "Forgot password", "จำรหัสผ่านไม่ได้"},
        {"signin", "Sign in", "ลงชื่อเข้าใช้"},
        {"signup", "Sign up", "ลงทะเบียน"},
        {"scan", "Scan", "สแกน"},
        {"topup", "Topup", "เติมเงิน"},
        {"history", "History", "ประวัติ"},
        {"baht", "THB", "บาท"},
        {"yourbalance", "Total Balance", "ยอดคงเหลือ"},
        {"paymentmethod", "Payment Method", "ช่องทางการเติมเงิน"},
        {"PromtPay", "QR PromtPay", "QR พร้อมเพย์"},
        {"credit_card", "Credit Card", "บัตรเครดิต"},
        {"counterservice", "Counter", "เคาน์เตอร์เซอร์วิส"},
        {"LinePay", "LINEPay", "LINEPay"},
        {"pay", "Pay", "ชำระ"},
        {"chooseprice", "Choose your price", "เลือกจำนวนที่คุณต้องการ"},
        {"close", "Close", "ปิด"},
        {"dashboard", "Home", "หน้าหลัก"},
        {"profile", "User Profile", "ข้อมูลส่วนตัว"},
        {"change_password", "Change Password", "เปลี่ยนรหัสผ่าน"},
        {"message", "Message", "ข้อความ"},
        {"logout", "Logout", "ออกจากระบบ"},
        {"creditH", "Credit", "เครดิต"},
        {"bonusH", "Bonus", "โบนัส"},
        {"pointH", "Point", "คะแนนสะสม"},
    };
    auto table = app::phraseTable();
    // Further rows are allowed, but a shorter table must stop the test here, because the loop
    // below would index past its end.
    ASSERT_GE(table.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // EXPECT_STREQ compares characters; a plain equality check on these const char* values
        // would compare addresses.
        EXPECT_STREQ(table[i].phase, expected[i][0]) << "row " << i + 1;
        EXPECT_STREQ(table[i].en, expected[i][1]) << expected[i][0];
        EXPECT_STREQ(table[i].th, expected[i][2]) << expected[i][0];
    }
}

// Every key the screens look up: the fixed keys, the bar titles, the keys built at run
// time and the form field names.
std::vector<std::string> requiredKeys() {
    // Some keys stand in more than one group, such as "email", "manager" and "card_number". That
    // does no harm, since the caller only looks each one up, and it lets every group stay complete
    // by itself.
    std::vector<std::string> keys = {
        "accept", "add_photo", "addfav", "alert", "annouce", "busy", "cancel", "card_holder_name",
        "card_number", "cash_balance", "change_password_success_please_login_again", "choose_from_library",
        "complete_payment", "confirm", "confirm_delete_card", "confirm_newpassword", "confirm_password",
        "connecting", "contact_callcenter", "countercon", "countermed", "counterservicetopup",
        "credit_balance", "credit_card_comment", "current_password", "cvc_explain", "day_ago", "days_ago",
        "deal_item", "delete_this_card", "done", "email", "english", "enter_your_register_username", "error",
        "fail", "fee20", "first_name", "hour_ago", "hours_ago", "idle", "invalid_email_format", "km",
        "last_name", "lpay", "manager", "meter", "minute_ago", "minutes_ago", "more_than_one_week",
        "near_you", "network_error", "new_password", "new_password_explain",
        "new_password_must_be_more_than_6", "new_password_will_be_send_to_your_email", "no_record_found",
        "non_password", "non_username", "nonfee", "nonselectmed", "nonselectprice", "not_connect",
        "now_you_can_buy", "offline", "ok", "order_complete", "outofservice", "password_miss_match",
        "password_must_be_more_than_6", "password_must_be_morthan_6_charactor", "payment_status",
        "paysuccess", "please_fill_data", "please_take_photo", "please_update_version", "process_incomplete",
        "promtpaycon", "promtpaymed", "qdrycon", "qr_code_not_match", "qrscan", "quickdrywarnh",
        "quickwashwarnh", "qwashcon", "register", "reset_your_password", "save", "savebtn", "scanbarcode",
        "scanqr", "seconds_ago", "secure_transaction_by_omise", "select_lang", "session_ended", "sorry",
        "sorry_not_enough_deal", "status_busy", "success", "take_from_camera", "thai", "this_moment",
        "time_unit", "topup_creditcard", "topupconH", "topupmethod", "topupnotice", "topuppromtpay", "tranid",
        "tryagain1", "upload_photo_fail", "usedmachine", "user_language", "user_name", "user_type",
        "usingcon", "warning", "yes", "you_can_remember_card", "you_must_select_at_least_one_itme",
        "your_card_has_been_removed",
        // Navigation-bar titles.
        "addwashlist", "history", "topup", "counterH", "creditdebit", "qrpromtpay",
        // Member types the back-end sends as `user_type`.
        "member", "agent", "manager",
        // Form field names.
        "username", "firstName", "lastName", "email", "password", "confirmpass", "card_holder_name",
        "card_number", "expire_month", "expire_year", "cvc", "current_password"};
    for (int type = 1; type <= 4; ++type) keys.push_back("zeltype" + std::to_string(type));
    // Months below ten are padded to two digits: 7 gives "m07" and 12 gives "m12". The rows must
    // use the same spelling.
    for (int month = 1; month <= 12; ++month)
        keys.push_back((month < 10 ? "m0" : "m") + std::to_string(month));
    return keys;
}

TEST(PhraseTable, EveryKeyTheScreensLookUpHasARowInBothLanguages) {
    for (const auto& key : requiredKeys()) {
        const app::Phrase* row = findRow(key);
        // Must be an ASSERT, as the next lines dereference row. The test therefore ends at the
        // first missing key, and further missing keys only show up once that one has a row.
        ASSERT_NE(row, nullptr) << key;
        EXPECT_STRNE(row->th, "") << key;
        if (key != "time_unit") {  // "09:05" needs no English unit
            EXPECT_STRNE(row->en, "") << key;
        }
    }
}

// Texts that are already in their final form must not be keys, so that dict() hands them back
// unchanged in both languages.
TEST(PhraseTable, FinishedTextsHaveNoRow) {
    EXPECT_EQ(findRow("FROTHLY"), nullptr);
    EXPECT_EQ(findRow("Baht"), nullptr);
}

TEST(PhraseTable, KeysAreUniqueAsciiAndTextsAreWholeUtf8) {
    std::set<std::string> seen;
    for (const auto& row : app::phraseTable()) {
        std::string key = row.phase;
        // insert().second is false when the key was already present. A duplicate matters because a
        // first-match search such as findRow never reaches the later row.
        EXPECT_TRUE(seen.insert(key).second) << "duplicate " << key;
        // Allows the printable ASCII characters except the space. The unsigned type makes bytes
        // from 0x80 up compare as 128 or more, not as negative numbers.
        for (unsigned char c : key) EXPECT_TRUE(c > 32 && c < 127) << key;
        for (const char* text : {row.en, row.th}) {
            std::string_view view(text);
            // charbytes gives at least 1 for a position inside the text, even on a broken byte, so
            // the loop always advances and pos always stands where a character should begin.
            for (size_t pos = 0; pos < view.size(); pos += app::utf8::charbytes(view, pos)) {
                // charbytes answers 1 both for ASCII and for a byte that starts no complete
                // sequence. A high byte with length 1 therefore means broken text, while a sound
                // "ก" gives 3.
                if (static_cast<unsigned char>(view[pos]) >= 0x80) {
                    EXPECT_GT(app::utf8::charbytes(view, pos), 1) << key << " byte " << pos;
                }
            }
        }
    }
}

// The word "callcenter" has to stand untranslated in the Thai text as well, since the search is
// for these exact letters in both languages.
TEST(PhraseTable, CardNoteKeepsThePlaceOfTheTelephoneNumber) {
    const app::Phrase* row = findRow("credit_card_comment");
    ASSERT_NE(row, nullptr);
    EXPECT_NE(std::string(row->en).find("callcenter"), std::string::npos);
    EXPECT_NE(std::string(row->th).find("callcenter"), std::string::npos);
}

}  // namespace
