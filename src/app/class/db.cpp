// The local store over SQLite's C library; "member_pass" goes to the secure store.
#include "class/db.h"

#include <sqlite3.h>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/console.h"
#include "services/secure_store.h"

namespace app {
namespace {

// Shortest decimal text that reads back as the same number; whole numbers without a point.
std::string storedNumberText(double value) {
    // The largest finite double needs 309 digits and a sign in fixed notation, so 400 characters
    // hold every whole number.
    char buffer[400];
    std::to_chars_result result;
    // Without the fixed format, 100000 would come out as "1e+05", the shorter spelling. Infinity
    // equals its own truncation, so the finite test is what keeps it out of this branch.
    if (std::isfinite(value) && value == std::trunc(value))
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    else result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// What to do about a database that SQLite refuses, by its error code.
std::string_view fixFor(int code) {
    // The low byte of an extended code is its primary code: 517 (a kind of SQLITE_BUSY) & 0xff
    // gives 5, SQLITE_BUSY itself.
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return "delete the file so that the app can make a new one";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_AUTH:
            return "make sure it is a file (not a folder) and that it and its folder are writable";
        case SQLITE_FULL:
            return "free some space on the disk";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "close the other program that holds it";
        default:
            return "check the file and its folder";
    }
}

// SQLite sets 20 pages (87 KB) aside for every page cache it opens, the file's and the one of the
// temporary database that the quick check opens; the store is a few pages, so pages are taken
// as they are read. It holds for the process and only before SQLite's first use.
void takeCachePagesAsRead() {
    static const int configured = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    (void)configured;
}

constexpr int kBusyTimeoutMs = 500;
// A damaged store is kept beside the new one under its name and this ending.
constexpr const char* kDamagedSuffix = ".damaged";

}  // namespace

Db::Db() : m_closed(true) {}

Db::Db(engine::Console& console, services::SecureStore& secure, const std::string& documentsFolder)
    : m_console(&console), m_secure(&secure) {
    // Set before open(), because reportTrouble() quotes the path. The result of open() is not
    // needed here: after a failure m_db is null, which the other methods test, while m_closed
    // stays false.
    m_path = (std::filesystem::path(documentsFolder) / "data.db").string();
    m_console->print("DB Connect..");
    open(m_path);
}

Db::~Db() { releaseConnection(); }

bool Db::open(const std::string& path) {
    std::string error;
    int rc = connect(path, error);
    if (damaged(rc)) {
        const std::string what = error;
        releaseConnection();
        if (setAside(path)) {
            rc = connect(path, error);
            if (rc == SQLITE_OK && m_console)
                m_console->print("DB Error: " + path + ": " + what +
                                 ". The store was reset; the damaged file is kept as " +
                                 std::filesystem::path(path + kDamagedSuffix).filename().string() + ".");
        }
    }
    if (rc != SQLITE_OK) {
        reportTrouble(rc, error);
        releaseConnection();
        return false;
    }
    if (sqlite3_db_readonly(m_db, "main") == 1) reportTrouble(SQLITE_READONLY, "the file is read-only");
    // It holds the member token: readable by its owner only (SQLite gives its journals the same mode).
    std::error_code ignored;
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ignored);
    return true;
}

int Db::connect(const std::string& path, std::string& error) {
    std::error_code ignored;
    const bool made = !std::filesystem::exists(path, ignored);
    takeCachePagesAsRead();
    int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        return rc;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // Neither column has a declared type. A file made just now holds nothing a power cut could
    // lose, so its table is made without waiting for the disk; every write after it does.
    char* message = nullptr;
    rc = sqlite3_exec(
        m_db,
        made ? "PRAGMA synchronous = OFF; CREATE TABLE IF NOT EXISTS data (key PRIMARY KEY, value); "
               "PRAGMA synchronous = FULL"
             : "CREATE TABLE IF NOT EXISTS data (key PRIMARY KEY, value)",
        nullptr, nullptr, &message);
    if (rc == SQLITE_OK) rc = checkPages(error);
    if (rc == SQLITE_OK &&
        (sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO data (key, value) VALUES (?1, ?2)", -1, &m_set,
                            nullptr) != SQLITE_OK ||
         sqlite3_prepare_v2(m_db, "SELECT value FROM data WHERE key = ?1", -1, &m_get, nullptr) !=
             SQLITE_OK ||
         sqlite3_prepare_v2(m_db, "DELETE FROM data WHERE key = ?1", -1, &m_del, nullptr) != SQLITE_OK))
        rc = sqlite3_extended_errcode(m_db);
    if (rc != SQLITE_OK && error.empty()) error = message ? message : sqlite3_errmsg(m_db);
    sqlite3_free(message);
    return rc;
}

// A file cut short or overwritten in places still opens; SQLite's quick check reads every page.
int Db::checkPages(std::string& error) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        const std::string verdict = text ? text : "";
        rc = verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
        if (rc != SQLITE_OK) error = "the file is damaged (" + verdict + ")";
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    } else if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(m_db);
    }
    sqlite3_finalize(check);
    return rc;
}

bool Db::damaged(int code) { return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT; }

// Moves the damaged file and its journal out of the way, keeping them for whoever looks into it.
bool Db::setAside(const std::string& path) {
    std::error_code error;
    std::filesystem::rename(path, path + kDamagedSuffix, error);
    if (error) return false;
    std::error_code ignored;
    if (std::filesystem::exists(path + "-journal", ignored))
        std::filesystem::rename(path + "-journal", path + kDamagedSuffix + "-journal", ignored);
    return true;
}

// Statements go before the connection they belong to. Finalizing null does nothing and each
// pointer is nulled, so this may run again, as it does when the destructor follows close().
void Db::releaseConnection() {
    sqlite3_finalize(m_set);
    sqlite3_finalize(m_get);
    sqlite3_finalize(m_del);
    m_set = m_get = m_del = nullptr;
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void Db::reportTrouble(int code, std::string_view what) {
    // One line per store: m_reported is not reset, so later failures of the same store are silent.
    if (m_reported || !m_console) return;
    m_reported = true;
    std::string line = "DB Error: " + m_path + ": " + std::string(what) +
                       ". Settings are not kept until you " + std::string(fixFor(code)) + ".";
    m_console->print(line);
}

void Db::SET_DATA(const std::string& key, std::string_view value) {
    // This test comes before the key is looked at, so without a connection a "member_pass" write
    // is dropped as well.
    if (!m_db) return;
    if (key == kSecureKey) {
        m_secure->write(key, std::string(value));
        return;
    }
    sqlite3_bind_text(m_set, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(m_set, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(m_set);
    if (rc != SQLITE_DONE) reportTrouble(rc, sqlite3_errmsg(m_db));
    // The statement is shared by all calls: it must be reset before it can be bound again, and
    // clearing drops the copies SQLite made of the key and value.
    sqlite3_reset(m_set);
    sqlite3_clear_bindings(m_set);
}

void Db::SET_DATA(const std::string& key, double value) { SET_DATA(key, storedNumberText(value)); }

// A missing key, a NULL value and a failed read all come back as nullopt; a stored empty text
// comes back as a present, empty string.
std::optional<std::string> Db::GET_DATA(const std::string& key) {
    if (!m_db) return std::nullopt;
    if (key == kSecureKey) return m_secure->read(key);
    sqlite3_bind_text(m_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> value;
    int rc = sqlite3_step(m_get);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(m_get, 0) != SQLITE_NULL) {
            // The text is fetched before its byte count, since the conversion to text can change
            // the count. Both are copied into `value` before the reset below, which ends the
            // pointer's validity.
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(m_get, 0));
            value.emplace(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(m_get, 0)));
        }
    } else if (rc != SQLITE_DONE) {
        reportTrouble(rc, sqlite3_errmsg(m_db));
    }
    sqlite3_reset(m_get);
    sqlite3_clear_bindings(m_get);
    return value;
}

void Db::DEL_DATA(const std::string& key) {
    if (key == kSecureKey) {
        // Removing a secret is always safe, so it happens even when the table is unusable.
        if (!m_closed && m_secure) m_secure->remove(key);
        return;
    }
    if (!m_db) return;
    sqlite3_bind_text(m_del, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Deleting a key that is not in the table also ends in SQLITE_DONE, so it is not reported.
    int rc = sqlite3_step(m_del);
    if (rc != SQLITE_DONE) reportTrouble(rc, sqlite3_errmsg(m_db));
    sqlite3_reset(m_del);
    sqlite3_clear_bindings(m_del);
}

// Each key is deleted by its own statement, so one failure does not stop the rest; "member_pass"
// is routed to the secure store by DEL_DATA.
void Db::removeSignInKeys() {
    for (std::string_view key : kSignInKeys) DEL_DATA(std::string(key));
}

void Db::close() {
    if (m_closed) return;
    m_closed = true;
    releaseConnection();
    if (m_console) m_console->print("DB Closed");
}

namespace {

std::unique_ptr<Db>& installedDb() {
    static std::unique_ptr<Db> store;
    return store;
}

}  // namespace

// The reference is good only until the next setDb(), which destroys the installed store, so fetch
// it anew instead of keeping it.
Db& db() {
    static Db closedStore;
    auto& store = installedDb();
    return store ? *store : closedStore;
}

void setDb(std::unique_ptr<Db> store) { installedDb() = std::move(store); }

void removeSignInKeys() { db().removeSignInKeys(); }

}  // namespace app
