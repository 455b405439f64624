// SQLite calls with their errors turned into DatabaseError.
#include "sim/backend/database.h"
#include <sqlite3.h>

namespace sim::backend {
namespace {

// Wraps one SQLite connection so that failures surface as DatabaseError. Queries travel through
// Database::query, which prepares a Statement and binds its values; run and scalar are built on
// it, while exec takes plain SQL without parameters. A Statement must be destroyed before the
// Database it came from. Transaction uses exec on the same connection, so everything run there
// between its start and end belongs to it.
void check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

}  // namespace

Statement::Statement(sqlite3* db, const std::string& sql) : m_db(db) {
    check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr), "prepare");
}

// The source gives up its handle, so only one of the two finalizes it; finalizing null does
// nothing.
Statement::Statement(Statement&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt) {
    other.m_stmt = nullptr;
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

Statement& Statement::bind(int index, const Value& value) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(value)) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else if (const auto* i = std::get_if<int64_t>(&value)) {
        rc = sqlite3_bind_int64(m_stmt, index, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(m_stmt, index, *d);
    } else {
        const auto& s = std::get<std::string>(value);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the bound string may be gone by the
        // time the statement is stepped.
        rc = sqlite3_bind_text(m_stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    check(m_db, rc, "bind");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    check(m_db, rc, "step");
    // False means the statement finished; errors have already thrown in check().
    return rc == SQLITE_ROW;
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

double Statement::real(int column) const { return sqlite3_column_double(m_stmt, column); }

std::string Statement::text(int column) const {
    // The text is fetched before its byte count, because the fetch may convert the value and
    // change its length. NULL comes back as an empty string, so use isNull() to tell the two
    // apart.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return bytes ? std::string(bytes, sqlite3_column_bytes(m_stmt, column)) : std::string();
}

bool Statement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

Database::Database(const std::string& path) {
    const int rc = sqlite3_open_v2(path.c_str(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the message and has to be
        // closed. The text is copied first because closing frees it.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw DatabaseError("open " + path + ": " + message);
    }
    // Waits up to two seconds for another connection's lock before reporting busy.
    sqlite3_busy_timeout(m_db, 2000);
    exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

Database::~Database() { sqlite3_close(m_db); }

void Database::exec(const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError("exec: " + message);
    }
}

Statement Database::query(const std::string& sql, const std::vector<Value>& params) {
    Statement statement(m_db, sql);
    // SQLite numbers parameters from 1, so params[0] goes to the first question mark.
    for (size_t i = 0; i < params.size(); ++i) statement.bind(static_cast<int>(i + 1), params[i]);
    return statement;
}

int Database::run(const std::string& sql, const std::vector<Value>& params) {
    Statement statement = query(sql, params);
    while (statement.step()) {}
    return sqlite3_changes(m_db);
}

std::optional<int64_t> Database::scalar(const std::string& sql, const std::vector<Value>& params) {
    Statement statement = query(sql, params);
    // No row and a NULL value both give nullopt: MAX over an empty table returns one row holding
    // NULL.
    if (!statement.step() || statement.isNull(0)) return std::nullopt;
    return statement.integer(0);
}

int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

// IMMEDIATE takes the write lock at once, so no other connection can write between a check made
// inside the transaction and the change that depends on it.
Transaction::Transaction(Database& db) : m_db(db) { m_db.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    if (!m_done) {
        // This may run while a Refusal is unwinding, and an exception escaping a destructor would
        // end the program.
        try {
            m_db.exec("ROLLBACK");
        } catch (const DatabaseError&) {
            // The connection already ended the transaction (for example after a failed COMMIT).
        }
    }
}

void Transaction::commit() {
    m_db.exec("COMMIT");
    // Set only after COMMIT succeeds; if it throws, the destructor still attempts the rollback.
    m_done = true;
}

}  // namespace sim::backend
