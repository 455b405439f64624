// A thin layer over the SQLite C API: one connection, prepared statements with bound
// parameters, and transactions that roll back unless committed.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sim::backend {

struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Value = std::variant<std::nullptr_t, int64_t, double, std::string>;

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const Value& value);  // 1-based, as SQLite counts
    bool step();                                     // true while a row is available
    int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

class Database {
public:
    // Opens or creates the file, in WAL mode with foreign keys on.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const std::string& sql);
    // A statement with its parameters bound, ready to step through its rows.
    Statement query(const std::string& sql, const std::vector<Value>& params = {});
    // Runs a statement with parameters to its end; returns the number of rows changed.
    int run(const std::string& sql, const std::vector<Value>& params = {});
    // The first column of the first row, if any.
    std::optional<int64_t> scalar(const std::string& sql, const std::vector<Value>& params = {});
    int64_t lastInsertId() const;

private:
    sqlite3* m_db = nullptr;
};

// BEGIN IMMEDIATE on construction; ROLLBACK in the destructor unless commit() ran, so an
// exception anywhere inside leaves nothing half-written.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

}  // namespace sim::backend
