// One connection to an SQL engine, as small as the storage needs it: prepared statements with
// numbered parameters, rows of text or byte cells, transactions. SQLite and PostgreSQL sit behind
// it, so every query of the storage is written once and both engines run the same schema.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace hexlume::server {

// A parameter of a statement. Bytes are a blob (a replay), text a string column.
struct Bytes {
  std::string data;
};
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string, Bytes>;

// A result cell: nullopt for NULL, otherwise the engine's text form of the value (numbers as
// digits) or the raw bytes of a blob.
using SqlCell = std::optional<std::string>;

struct SqlRow {
  std::vector<SqlCell> cells;
  std::int64_t integer(std::size_t column) const;
  double real(std::size_t column) const;
  const std::string& text(std::size_t column) const;
  bool isNull(std::size_t column) const { return !cells.at(column); }
};

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The engines differ in a few words of their schema; the storage asks the connection for them.
struct SqlDialect {
  const char* autoIdPrimaryKey;  // a 64-bit id column that numbers itself
  const char* blobType;
  const char* lockRow;  // appended to a SELECT to lock its row until the transaction ends
  // Appended to a SELECT to lock its rows and pass over those another transaction holds.
  const char* lockRowsNotHeld;
};

class Database {
 public:
  virtual ~Database() = default;
  // Runs one statement, prepared once per connection and kept. Parameters are written $1, $2...
  virtual std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlValue>& parameters = {}) = 0;
  // Runs statements without parameters (schema changes) as they are, not prepared.
  virtual void runScript(const std::string& sql) = 0;
  // A write transaction: SQLite takes its write lock at the start, so that two writers never
  // deadlock upgrading a read lock.
  virtual void begin() = 0;
  // A read-only transaction that sees one snapshot: a page and the rank beside it agree.
  virtual void beginRead() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  // Serialises schema migrations between processes, inside a transaction.
  virtual void lockSchema() = 0;
  virtual SqlDialect dialect() const = 0;
};

// Rolls back unless committed, so that a failed request leaves nothing behind.
class Transaction {
 public:
  enum class Kind { write, read };
  explicit Transaction(Database& db, Kind kind = Kind::write) : db_(db) {
    if (kind == Kind::write) db_.begin();
    else db_.beginRead();
  }
  ~Transaction() {
    if (!done_) {
      try {
        db_.rollback();
      } catch (const DatabaseError&) {
        // The connection is gone; the engine has dropped the transaction with it.
      }
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit() {
    db_.commit();
    done_ = true;
  }

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace hexlume::server
