// The local store `db`: small values kept across runs in "data.db" (table `data`),
// with "member_pass" held in secure storage instead. Failures never reach the caller.
#pragma once
#include <array>
#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/forward.h"
#include "services/forward.h"

struct sqlite3;
struct sqlite3_stmt;

namespace app {

// The sign-in keys, removed together at sign-out and after a failed automatic sign-in.
inline constexpr std::array<std::string_view, 7> kSignInKeys{
    "member_username", "member_pass", "username", "email", "avatar", "facebook_id", "member_token"};

// The one key kept in secure storage rather than in the table.
inline constexpr std::string_view kSecureKey = "member_pass";

class Db {
public:
    // Opens or creates "data.db" in documentsFolder ("DB Connect.." on the console). A damaged
    // file is set aside as "data.db.damaged" and the store starts empty, with one console line
    // saying so. A file that cannot be used otherwise leaves the store without a connection:
    // reads are absent, writes are lost, and one console line says why and what to do.
    Db(engine::Console& console, services::SecureStore& secure, const std::string& documentsFolder);
    // A closed store: every read is absent, every write is lost, nothing is printed.
    Db();
    ~Db();  // closes the connection without a console line
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void SET_DATA(const std::string& key, std::string_view value);
    void SET_DATA(const std::string& key, const char* value) { SET_DATA(key, std::string_view(value)); }
    // A number is stored as its decimal text: 5 -> "5", 2.5 -> "2.5" (shortest exact text).
    void SET_DATA(const std::string& key, double value);
    template <std::integral T>
    requires(!std::same_as<T, bool>) void SET_DATA(const std::string& key, T value) {
        SET_DATA(key, std::to_string(value));
    }
    template <std::same_as<bool> T>
    void SET_DATA(const std::string& key, T value) = delete;  // say "1" or "true" explicitly

    std::optional<std::string> GET_DATA(const std::string& key);
    void DEL_DATA(const std::string& key);

    // Removes every key of kSignInKeys.
    void removeSignInKeys();

    // Closes the connection ("DB Closed" on the console, once). Afterwards the store is closed.
    void close();
    // True while the table can be read (false once closed or when the file could not be used).
    bool isOpen() const { return m_db != nullptr; }

private:
    bool open(const std::string& path);
    int connect(const std::string& path, std::string& error);
    int checkPages(std::string& error);
    static bool damaged(int code);
    static bool setAside(const std::string& path);
    void releaseConnection();
    void reportTrouble(int code, std::string_view what);

    engine::Console* m_console = nullptr;
    services::SecureStore* m_secure = nullptr;
    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_set = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_del = nullptr;
    bool m_closed = false;
    bool m_reported = false;
};

// The process-wide store. Before start-up installs one, a closed store.
Db& db();
// Installs the store (nullptr puts the closed store back); the previous one is destroyed.
void setDb(std::unique_ptr<Db> store);
// db().removeSignInKeys().
void removeSignInKeys();

}  // namespace app
