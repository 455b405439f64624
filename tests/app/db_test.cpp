// The local store: round trips, the secure key, the sign-in keys, damaged files.
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "class/db.h"
#include "engine/console.h"
#include "services/secure_store.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
public:
    // mkdtemp makes the folder for its owner alone, so the mode is widened to 0755. Otherwise a
    // child process that has become "nobody" could not enter it or read a store in it.
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "frothly-db-XXXXXX").string();
        // mkdtemp writes the chosen letters over the six X's in the buffer itself, which is why
        // the pattern is a mutable string. The path is copied into m_path before that buffer goes
        // away.
        m_path = ::mkdtemp(pattern.data());
        fs::permissions(m_path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    }
    // Some tests take the write permission away, and removing an entry needs it on the folder that
    // holds the entry. So the folder gets its permissions back first, then what is in it, and only
    // then is the tree removed. Errors go into `ignored`, since a destructor must not throw.
    ~TempFolder() {
        std::error_code ignored;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (auto& entry : fs::recursive_directory_iterator(m_path, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }

private:
    fs::path m_path;
};

// A secure store that records what reached it.
class RecordingSecureStore final : public services::SecureStore {
public:
    std::optional<std::string> read(const std::string& key) override { return m_inner.read(key); }
    bool write(const std::string& key, const std::string& value) override {
        ++writes;
        return m_inner.write(key, value);
    }
    // Counts the call before passing it on, so a key that is not there counts too. A test can thus
    // tell "not asked to remove" from "nothing to remove".
    void remove(const std::string& key) override {
        ++removes;
        m_inner.remove(key);
    }
    bool available() override { return true; }
    int writes = 0;
    int removes = 0;

private:
    services::MemorySecureStore m_inner;
};

// Reads byte for byte, without line-end conversion, so that two results can be compared as file
// contents. A file that cannot be opened gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The console lines after "DB Connect.." that tell of trouble.
std::vector<std::string> troubleLines(engine::Console& console) {
    std::vector<std::string> lines;
    // Draining empties the console, so each call tells only of what was written since the last
    // drain.
    for (auto& line : console.drain())
        if (line != "DB Connect.." && line != "DB Closed") lines.push_back(line);
    return lines;
}

// Each test gets its own folder, console and secure store. A test's local Db is destroyed when its
// body ends, before these members, which it uses, are.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override { console.setEcho(false); }
    // Every call opens the same data.db with the same secure store, so a second call in a test
    // plays the part of the app's next run.
    std::unique_ptr<app::Db> openDb() { return std::make_unique<app::Db>(console, secure, folder.str()); }

    TempFolder folder;
    engine::Console console;
    RecordingSecureStore secure;
};

TEST_F(DbTest, OpeningCreatesTheFileAndSaysSo) {
    auto db = openDb();
    EXPECT_TRUE(db->isOpen());
    EXPECT_TRUE(fs::is_regular_file(folder.path() / "data.db"));
    EXPECT_EQ(console.drain(), std::vector<std::string>{"DB Connect.."});
}

TEST_F(DbTest, SchemaIsOneUntypedKeyValueTable) {
    // Destroys the Db at once, so that the raw connection below looks at a file nobody else has
    // open.
    openDb().reset();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() / "data.db").c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // sqlite_master keeps the CREATE statement as it was written, so the comparison below pins its
    // exact wording. With no declared types, SQLite stores each value in the type it was bound
    // with.
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT sql FROM sqlite_master WHERE type='table'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The text belongs to the statement and lasts only until its next step, so it is compared
    // before the step below.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                 "CREATE TABLE data (key PRIMARY KEY, value)");
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);  // no other table
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}

TEST_F(DbTest, ValueWithQuotesIsStoredUnchanged) {
    auto db = openDb();
    // All values go under one key, so each also replaces the one before. The third would end the
    // literal and drop the table if it were pasted into the SQL text. The empty string must come
    // back as an empty value, not as an absent one.
    for (std::string value :
         {"O'Neil", "\"double\"", "x'); DROP TABLE data; --", "", "ภาษาไทย ✓", "line\nbreak"}) {
        db->SET_DATA("username", value);
        EXPECT_EQ(db->GET_DATA("username"), value);
    }
    db->SET_DATA("it's a key", "v");
    EXPECT_EQ(db->GET_DATA("it's a key"), "v");
}

TEST_F(DbTest, NumbersAreStoredAsTheirDecimalText) {
    auto db = openDb();
    struct Case {
        double number;
        const char* text;
    };
    // Whole doubles lose their fraction (5 gives "5", not "5.0"), and 0.1 comes back short,
    // without the digits of its binary rounding. 1e20 is beyond a 64-bit integer, whose limit is
    // about 9.2e18, so a detour through one would spoil it.
    for (Case c : {Case{5, "5"},
                   {1, "1"},
                   {0, "0"},
                   {-3, "-3"},
                   {2.5, "2.5"},
                   {0.1, "0.1"},
                   {1e20, "100000000000000000000"}}) {
        db->SET_DATA("newopen", c.number);
        EXPECT_EQ(db->GET_DATA("newopen"), c.text) << c.number;
    }
    // The same with integer arguments. 1234567890123 does not fit in 32 bits, so a narrowing on
    // the way would change the digits.
    db->SET_DATA("newopen", 5);
    EXPECT_EQ(db->GET_DATA("newopen"), "5");
    db->SET_DATA("newopen", 1234567890123LL);
    EXPECT_EQ(db->GET_DATA("newopen"), "1234567890123");
}

TEST_F(DbTest, NumbersAreTextInTheTable) {
    auto db = openDb();
    db->SET_DATA("newopen", 5);
    db.reset();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() / "data.db").c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // Asks SQLite for the stored type, because GET_DATA returns text and could not show the
    // difference. The column has no declared type, so "text" means the number was converted before
    // it was stored.
    sqlite3_prepare_v2(raw, "SELECT typeof(value) FROM data WHERE key='newopen'", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "text");
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}

TEST_F(DbTest, KeyNeverWrittenIsAbsentAndDeletingItDoesNothing) {
    auto db = openDb();
    // Absent is nullopt, distinct from a stored empty string.
    EXPECT_EQ(db->GET_DATA("policy"), std::nullopt);
    db->DEL_DATA("policy");
    EXPECT_EQ(db->GET_DATA("policy"), std::nullopt);
    EXPECT_TRUE(troubleLines(console).empty());
}

TEST_F(DbTest, WritingAKeyAgainReplacesItsRow) {
    auto db = openDb();
    db->SET_DATA("lang", "th");
    db->SET_DATA("lang", "en");
    EXPECT_EQ(db->GET_DATA("lang"), "en");
    db->DEL_DATA("lang");
    // Were the older row still there beside the new one, a delete that took only one of them would
    // leave a value to read here.
    EXPECT_EQ(db->GET_DATA("lang"), std::nullopt);
}

TEST_F(DbTest, ValuesLastAcrossRuns) {
    // The temporary Db is destroyed at the end of this statement, so the value has to come from
    // the file when the next line opens it.
    openDb()->SET_DATA("policy", "accept");
    EXPECT_EQ(openDb()->GET_DATA("policy"), "accept");
}

TEST_F(DbTest, MemberPassGoesToSecureStorageOnly) {
    auto db = openDb();
    const std::string password = "s3cr3t-ทดสอบ'";
    db->SET_DATA("member_pass", password);
    EXPECT_EQ(secure.read("member_pass"), password);
    EXPECT_EQ(db->GET_DATA("member_pass"), password);
    // Closed before its bytes are searched, so that the search covers what the store leaves on
    // disk. The plain-letter start of the password is enough to find it, whatever became of the
    // rest.
    db->close();
    EXPECT_EQ(readFile(folder.path() / "data.db").find("s3cr3t"), std::string::npos);
    for (auto& line : console.drain()) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

TEST_F(DbTest, DeletingMemberPassRemovesItFromSecureStorage) {
    auto db = openDb();
    db->SET_DATA("member_pass", "secret1");
    db->DEL_DATA("member_pass");
    EXPECT_EQ(db->GET_DATA("member_pass"), std::nullopt);
    EXPECT_EQ(secure.read("member_pass"), std::nullopt);
}

TEST_F(DbTest, SignOutRemovesTheSignInKeysAndKeepsTheOthers) {
    auto db = openDb();
    // member_pass is one of these keys and lives in secure storage, so signing out has to clear
    // two places. The last check of this test looks at the second one directly.
    for (auto key : app::kSignInKeys) db->SET_DATA(std::string(key), "x");
    const std::vector<std::string> kept = {"lang", "member_type", "fname", "lname", "newopen", "policy"};
    for (auto& key : kept) db->SET_DATA(key, "kept");
    db->removeSignInKeys();
    for (auto key : app::kSignInKeys) EXPECT_EQ(db->GET_DATA(std::string(key)), std::nullopt) << key;
    for (auto& key : kept) EXPECT_EQ(db->GET_DATA(key), "kept") << key;
    EXPECT_EQ(secure.read("member_pass"), std::nullopt);
}

TEST_F(DbTest, SignInKeysAreTheSevenThatSignOutRemoves) {
    std::vector<std::string_view> keys(app::kSignInKeys.begin(), app::kSignInKeys.end());
    // Compares number and order as well, so a change to the list of keys has to be repeated here.
    EXPECT_EQ(keys, (std::vector<std::string_view>{"member_username", "member_pass", "username", "email",
                                                   "avatar", "facebook_id", "member_token"}));
}

TEST_F(DbTest, CloseSaysSoOnceAndLeavesAClosedStore) {
    auto db = openDb();
    db->SET_DATA("lang", "en");
    // Takes the opening line away, so that the next drain holds only what close writes.
    console.drain();
    db->close();
    EXPECT_EQ(console.drain(), std::vector<std::string>{"DB Closed"});
    db->close();
    EXPECT_TRUE(console.drain().empty());
    EXPECT_FALSE(db->isOpen());
    EXPECT_EQ(db->GET_DATA("lang"), std::nullopt);
    db->SET_DATA("lang", "th");  // lost, no crash
    db->DEL_DATA("member_pass");
    // On a closed store the delete above must not get through to secure storage either, although
    // that storage still works.
    EXPECT_EQ(secure.removes, 0);
    // Opens the file anew: the value from before close is there, and the "th" written after it is
    // not.
    EXPECT_EQ(openDb()->GET_DATA("lang"), "en");
}

TEST(DbProcessWide, BeforeInstallingTheStoreIsClosedAndSilent) {
    // The installed store is shared by the whole process, so this puts it into the uninstalled
    // state whatever ran before. db() must still return a usable object then.
    app::setDb(nullptr);
    EXPECT_FALSE(app::db().isOpen());
    EXPECT_EQ(app::db().GET_DATA("lang"), std::nullopt);
    app::db().SET_DATA("lang", "en");
    EXPECT_EQ(app::db().GET_DATA("lang"), std::nullopt);
    app::db().DEL_DATA("member_pass");
    app::removeSignInKeys();
    app::db().close();
}

TEST(DbProcessWide, InstalledStoreIsTheOneEveryModuleReaches) {
    TempFolder folder;
    engine::Console console;
    console.setEcho(false);
    services::MemorySecureStore secure;
    app::setDb(std::make_unique<app::Db>(console, secure, folder.str()));
    app::db().SET_DATA("member_token", "t");
    app::db().SET_DATA("lang", "en");
    app::removeSignInKeys();
    EXPECT_EQ(app::db().GET_DATA("member_token"), std::nullopt);
    EXPECT_EQ(app::db().GET_DATA("lang"), "en");
    // The installed store uses this test's local console and secure store, so it is taken out
    // before they are destroyed.
    app::setDb(nullptr);
    EXPECT_EQ(app::db().GET_DATA("lang"), std::nullopt);
}

// A store that cannot use its file: reads absent, writes lost (the password too), one line.
// Returns what went wrong, or "" when all is as it should be.
std::string checkUnusableStore(const std::string& folder) {
    // Problems are returned as text and not raised as gtest failures, because this also runs in a
    // child process, whose failures the parent would not see.
    engine::Console console;
    console.setEcho(false);
    services::MemorySecureStore secure;
    app::Db db(console, secure, folder);
    if (db.isOpen()) return "the store says it is open";
    db.SET_DATA("lang", "en");
    db.SET_DATA("member_pass", "pw");
    db.SET_DATA("newopen", 5);
    if (db.GET_DATA("lang") || db.GET_DATA("member_pass") || db.GET_DATA("newopen"))
        return "a read was not absent";
    // This secure storage works, yet the password must be lost with the rest, or it would be kept
    // without the other sign-in values.
    if (secure.read("member_pass")) return "the password reached secure storage";
    db.DEL_DATA("lang");
    db.close();
    auto lines = console.drain();
    // Three writes, three reads and a delete failed in between, and together they may add only one
    // line. The size is tested first, so that the indexing stays in range.
    if (lines.size() != 3 || lines[0] != "DB Connect.." || lines[2] != "DB Closed")
        return "expected DB Connect.., one line and DB Closed; got " + std::to_string(lines.size());
    if (lines[1].find("data.db") == std::string::npos) return "the line does not name the file: " + lines[1];
    return "";
}

// Ways a store file gets damaged: by what replaces its bytes.
struct Damage {
    const char* name;
    // A plain function pointer: the lambdas in the table below convert to it as long as they
    // capture nothing.
    void (*apply)(const fs::path& file);
};

const Damage kDamages[] = {
    {"random bytes",
     [](const fs::path& file) {
         std::string noise(4096, '\0');
         // The standard fixes this generator's output, so seed 7 gives the same noise in every
         // run.
         std::mt19937 random(7);
         for (char& c : noise) c = static_cast<char>(random());
         // The temporary stream is closed at the end of the statement, so the bytes are in the
         // file when the caller reads it back.
         std::ofstream(file, std::ios::binary | std::ios::trunc) << noise;
     }},
    {"cut in half", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
    {"pages overwritten",
     [](const fs::path& file) {
         // Opening for reading as well keeps the content; opening for writing alone would empty
         // the file first.
         std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
         out.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2));
         out << std::string(4096, '\x5a');
     }},
};

TEST_F(DbTest, DamagedFileIsSetAsideAndTheStoreStartsAnewWithOneLine) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        // Removes what the previous round set aside, so that the comparison below sees this
        // round's file.
        fs::remove(folder.path() / "data.db.damaged");
        openDb().reset();
        // Enough rows for several pages, so that a cut or an overwrite meets some of them.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((folder.path() / "data.db").c_str(), &raw), SQLITE_OK);
        // i runs from 0 to 199, which gives 200 rows of 100 characters each. That is 20,000 bytes
        // of values alone, more than four pages of 4096 bytes.
        ASSERT_EQ(
            sqlite3_exec(raw,
                         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199) "
                         "INSERT INTO data SELECT 'key' || i, printf('%.100c', 'v') FROM n",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(raw);
        damage.apply(folder.path() / "data.db");
        // Taken before the store opens, to show below that the file is set aside byte for byte,
        // without an attempt to mend it.
        const std::string damagedBytes = readFile(folder.path() / "data.db");
        console.drain();

        auto db = openDb();
        EXPECT_TRUE(db->isOpen());
        const auto lines = troubleLines(console);
        // An ASSERT, because the lines below index into the vector.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("data.db"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("The store was reset"), std::string::npos) << lines[0];
        EXPECT_EQ(db->GET_DATA("key0"), std::nullopt);
        db->SET_DATA("lang", "en");
        EXPECT_EQ(db->GET_DATA("lang"), "en");
        EXPECT_EQ(readFile(folder.path() / "data.db.damaged"), damagedBytes);
        // Closed so that the next line is a fresh start on the new file, which must open without a
        // word: the reset is reported once, not at every start.
        db.reset();
        EXPECT_EQ(openDb()->GET_DATA("lang"), "en");
        EXPECT_TRUE(troubleLines(console).empty());
        fs::remove(folder.path() / "data.db");
    }
}

TEST_F(DbTest, FolderInPlaceOfTheFileGivesAbsentReadsAndLostWrites) {
    // SQLite cannot open a folder as a database. Unlike a damaged file, this leaves the store
    // closed.
    fs::create_directory(folder.path() / "data.db");
    EXPECT_EQ(checkUnusableStore(folder.str()), "");
}

TEST_F(DbTest, MissingDocumentsFolderGivesAbsentReadsAndLostWrites) {
    // SQLite creates a missing file but not a missing folder, so the open fails.
    EXPECT_EQ(checkUnusableStore((folder.path() / "nowhere").string()), "");
}

// Root ignores file permissions, so the read-only cases run as "nobody" in a child process.
bool runningAsRoot() { return ::geteuid() == 0; }
void becomeNobody() {
    // The group goes first: once the user is no longer root, the process may not change its group.
    // Exit code 2 keeps a failure here apart from a failed check, which gives 1.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(2);
}

TEST_F(DbTest, ReadOnlyFolderGivesAbsentReadsAndLostWrites) {
    // 0755 becomes 0555, and without write permission on the folder data.db cannot be created in
    // it.
    fs::permissions(folder.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (!runningAsRoot()) {
        EXPECT_EQ(checkUnusableStore(folder.str()), "");
        return;
    }
    // The fast style forks right at the statement, so the child works on this test's folder as it
    // stands. Giving up root cannot be undone, hence a child and not this process.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Passes only for exit code 0 with nothing on stderr. A problem is printed there, so it shows
    // up in the failure message.
    EXPECT_EXIT(
        {
            becomeNobody();
            std::string problem = checkUnusableStore(folder.str());
            std::fputs(problem.c_str(), stderr);
            std::_Exit(problem.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
}

// An existing store on a read-only disk: what it holds can be read; new values are lost.
std::string checkReadOnlyStore(const std::string& folder) {
    engine::Console console;
    console.setEcho(false);
    services::MemorySecureStore secure;
    app::Db db(console, secure, folder);
    if (db.GET_DATA("lang") != "en") return "the stored value cannot be read";
    db.SET_DATA("lang", "th");
    db.SET_DATA("policy", "accept");
    // Covers both kinds of lost write: a key that was there keeps its old value, and a new key
    // stays absent.
    if (db.GET_DATA("lang") != "en" || db.GET_DATA("policy")) return "a write was kept";
    auto lines = troubleLines(console);
    if (lines.size() != 1) return "expected one line, got " + std::to_string(lines.size());
    if (lines[0].find("data.db") == std::string::npos) return "the line does not name the file";
    return "";
}

TEST_F(DbTest, ReadOnlyStoreKeepsItsValuesAndLosesNewOnes) {
    openDb()->SET_DATA("lang", "en");
    // Replaces the file's mode with 0444. The folder is closed to writing as well, as on a
    // read-only disk, since SQLite puts its journal beside the database.
    fs::permissions(folder.path() / "data.db",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (!runningAsRoot()) {
        EXPECT_EQ(checkReadOnlyStore(folder.str()), "");
        return;
    }
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            becomeNobody();
            std::string problem = checkReadOnlyStore(folder.str());
            std::fputs(problem.c_str(), stderr);
            std::_Exit(problem.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
