// Secure storage: the in-memory store, and the keychain store against the real secret service
// when one is reachable (scripts/test.sh runs the tests inside one) or an unreachable one.
#include <unistd.h>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/console.h"
#include "services/secure_store.h"

namespace fs = std::filesystem;

namespace {

TEST(MemorySecureStore, KeepsReplacesAndRemoves) {
    services::MemorySecureStore store;
    EXPECT_TRUE(store.available());
    EXPECT_EQ(store.read("member_pass"), std::nullopt);
    EXPECT_TRUE(store.write("member_pass", "one"));
    EXPECT_EQ(store.read("member_pass"), "one");
    EXPECT_TRUE(store.write("member_pass", "two"));
    EXPECT_EQ(store.read("member_pass"), "two");
    store.remove("member_pass");
    EXPECT_EQ(store.read("member_pass"), std::nullopt);
    store.remove("member_pass");  // absent: not an error
    EXPECT_EQ(store.read("other"), std::nullopt);
}

// A data folder of its own for each test, so no two tests share a keychain entry.
class KeychainStoreTest : public ::testing::Test {
protected:
    // The temporary folder is what tells one test's keychain entries from another's, because
    // makeKeychainStore gets it as an argument. mkdtemp writes the chosen name over the six X's in
    // the buffer it is given, which is why the pattern is a modifiable string.
    void SetUp() override {
        console.setEcho(false);
        std::string pattern = (fs::temp_directory_path() / "frothly-kc-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
    }
    // Keychain entries outlive both the store and the folder, so they are removed through a newly
    // opened store. That store goes out of scope, and so finishes its removals, before the folder
    // is deleted. The two names are the ones the tests write; a test that uses another name has to
    // remove it here too.
    void TearDown() override {
        if (!skipped) {
            auto store = services::makeKeychainStore(folder, console);
            store->remove("member_pass");
            store->remove("other");
        }
        std::error_code ignored;
        // The error_code form reports a failed delete through its argument instead of throwing, so
        // leftovers on disk do not fail the test.
        fs::remove_all(folder, ignored);
    }
    // The store, or nothing (and the test skipped) when no secret service answers.
    std::unique_ptr<services::SecureStore> makeStore() {
        auto store = services::makeKeychainStore(folder, console);
        // Only the flag is set here. GTEST_SKIP returns from the function it stands in and needs
        // that function to return void, so each test asks available() itself and skips in its own
        // body. The flag tells TearDown not to try the removals.
        if (!store->available()) skipped = true;
        return store;
    }
    // Ends the store (which waits for its writes); the line of a secret service that answered
    // reads but refused a write, or "".
    std::string finish(std::unique_ptr<services::SecureStore>& store) {
        // The order matters: a refusal is known only after the pending writes have ended, so the
        // console is searched after the store is gone.
        store.reset();
        return refusal();
    }
    // Lines read on the way are kept in the lines member, where a test can still search them for
    // leaked text.
    std::string refusal() {
        for (auto& line : console.drain()) {
            lines.push_back(line);
            if (line.find("Secure storage unavailable") != std::string::npos) return line;
        }
        return "";
    }

    engine::Console console;
    std::vector<std::string> lines;
    std::string folder;
    bool skipped = false;
};

constexpr const char* kNoSecretService =
    "no secret service reachable (run the tests through scripts/test.sh, which starts "
    "dbus-run-session and an unlocked gnome-keyring-daemon)";
constexpr const char* kRefused = "the secret service answers but refused a write: ";

// The Thai half checks that bytes outside ASCII survive the round trip; the ASCII half is what the
// leak checks search for.
const std::string kSecret = "s3cr3t-ทดสอบ";

TEST_F(KeychainStoreTest, WrittenSecretIsReadAtOnceAndByTheNextStore) {
    auto store = makeStore();
    if (!store->available()) GTEST_SKIP() << kNoSecretService;
    EXPECT_EQ(store->read("member_pass"), std::nullopt);
    EXPECT_TRUE(store->write("member_pass", kSecret));
    EXPECT_EQ(store->read("member_pass"), kSecret);  // from memory: no event loop ran since
    // A refused write says something about the machine and not about the store, so the test is
    // skipped and not failed. Once the first store is destroyed, the next one has no memory to
    // read from and must get the value from the secret service.
    if (auto line = finish(store); !line.empty()) GTEST_SKIP() << kRefused << line;

    auto next = makeStore();
    EXPECT_EQ(next->read("member_pass"), kSecret);
    // Called for its side effect: it moves the console's new lines into lines before they are
    // searched.
    refusal();
    for (auto& line : lines) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

TEST_F(KeychainStoreTest, RemovedSecretIsGoneFromTheKeychain) {
    auto store = makeStore();
    if (!store->available()) GTEST_SKIP() << kNoSecretService;
    store->write("member_pass", kSecret);
    // The second entry is a control. Since the next store still reads "x", the missing member_pass
    // was really removed and is not just the result of a failed read.
    store->write("other", "x");
    store->remove("member_pass");
    EXPECT_EQ(store->read("member_pass"), std::nullopt);
    if (auto line = finish(store); !line.empty()) GTEST_SKIP() << kRefused << line;

    auto next = makeStore();
    EXPECT_EQ(next->read("member_pass"), std::nullopt);
    EXPECT_EQ(next->read("other"), "x");
}

TEST_F(KeychainStoreTest, WritesAndRemovalsLandInTheirOrder) {
    auto store = makeStore();
    if (!store->available()) GTEST_SKIP() << kNoSecretService;
    // Three operations on one name are queued without waiting. If the removal landed last, the
    // next store would find nothing; if the first write did, it would find "first".
    store->write("member_pass", "first");
    store->remove("member_pass");
    store->write("member_pass", "last");
    if (auto line = finish(store); !line.empty()) GTEST_SKIP() << kRefused << line;
    // The temporary store is destroyed at the end of this statement, before the next one is
    // opened.
    EXPECT_EQ(makeStore()->read("member_pass"), "last");

    // The same check with the opposite ending: now the removal comes last and has to win over the
    // write before it.
    auto again = makeStore();
    again->write("member_pass", "gone");
    again->remove("member_pass");
    // The first round has shown that the service accepts writes, so a refusal here is a failure
    // and no reason to skip.
    EXPECT_EQ(finish(again), "");
    EXPECT_EQ(makeStore()->read("member_pass"), std::nullopt);
}

TEST_F(KeychainStoreTest, TwoDataFoldersNeverShareAnEntry) {
    auto store = makeStore();
    if (!store->available()) GTEST_SKIP() << kNoSecretService;
    store->write("member_pass", kSecret);
    if (auto line = finish(store); !line.empty()) GTEST_SKIP() << kRefused << line;

    // Both stores use the entry name member_pass, so only the folder can keep them apart. The
    // second store just reads and leaves nothing in the keychain to clean up.
    std::string pattern = (fs::temp_directory_path() / "frothly-kc-XXXXXX").string();
    std::string otherFolder = ::mkdtemp(pattern.data());
    auto other = services::makeKeychainStore(otherFolder, console);
    EXPECT_EQ(other->read("member_pass"), std::nullopt);
    other.reset();
    fs::remove_all(otherFolder);
}

// Runs in a child process of its own (a session bus, once reached, stays reached), with a
// session bus address that leads nowhere.
TEST(KeychainStoreUnavailable, SaysSoOnceAtItsFirstUseThenReadsAndKeepsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/frothly-test-bus", 1);
            std::string pattern = (fs::temp_directory_path() / "frothly-kc-XXXXXX").string();
            std::string folder = ::mkdtemp(pattern.data());
            engine::Console console;
            console.setEcho(false);
            auto store = services::makeKeychainStore(folder, console);
            // Made is not used: nothing has asked the secret service yet.
            bool ok = console.drain().empty();
            ok = ok && !store->read("member_pass") && !store->available() &&
                 !store->write("member_pass", kSecret) && !store->read("member_pass");
            store->remove("member_pass");
            store.reset();
            fs::remove_all(folder);
            auto lines = console.drain();
            ok = ok && lines.size() == 1 && lines[0].find("Secure storage unavailable") == 0 &&
                 lines[0].find("s3cr3t") == std::string::npos;
            for (auto& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "Secure storage unavailable");
}

TEST(KeychainStoreUnavailable, NothingOfTheSecretReachesAFile) {
    // QtKeychain's insecure fallback would write the secret to a settings file under HOME.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The data folder lies under the temporary home, so one recursive walk covers both it and the
    // settings location. Directories may be created; a single regular file makes the child exit
    // with 1. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
            std::string pattern = (fs::temp_directory_path() / "frothly-kc-home-XXXXXX").string();
            std::string home = ::mkdtemp(pattern.data());
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
            ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/frothly-test-bus", 1);
            engine::Console console;
            console.setEcho(false);
            auto store = services::makeKeychainStore(home + "/data", console);
            store->write("member_pass", kSecret);
            store.reset();
            bool found = false;
            for (auto& entry : fs::recursive_directory_iterator(home))
                found = found || entry.is_regular_file();
            fs::remove_all(home);
            std::_Exit(found ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
