/*
 * Runs the storage's SQL on one SQLite connection and hands rows back as text cells, whatever
 * their column type. Each SQL text is compiled once and kept in statements_ until the connection
 * closes. A write transaction holds two locks from begin to commit or rollback: the mutex shared
 * within the process, then SQLite's own write lock on the file. SQLite errors met while opening,
 * preparing, binding or stepping become DatabaseError.
 */
#include "SqliteDatabase.h"

#include <sqlite3.h>

namespace hexlume::server {

namespace {

constexpr int kBusyTimeoutMs = 10000;

// The storage writes $1, $2 as PostgreSQL does; SQLite reads the same numbers as ?1, ?2.
std::string sqliteParameters(const std::string& sql) {
  // Every '$' is replaced, even inside a quoted literal, so SQL passed to run must keep that
  // character for parameters.
  std::string out = sql;
  for (char& c : out)
    if (c == '$') c = '?';
  return out;
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path, std::shared_ptr<std::mutex> writers)
    : writers_(std::move(writers)) {
  // NOMUTEX leaves out SQLite's lock around the connection, so two threads must not use one object
  // at the same time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and has to be closed.
    // The text is copied first, because closing frees it.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError("cannot open SQLite database \"" + path + "\": " + message);
  }
  // Set before the script, so that the switch to WAL can already wait for a lock.
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // FULL: an acknowledged score is on the disk, not only in the operating system's cache.
  runScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
}

SqliteDatabase::~SqliteDatabase() {
  // sqlite3_close refuses to close a connection that still has unfinalized statements, so they go
  // first.
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

void SqliteDatabase::fail(const std::string& what) const {
  throw DatabaseError(what + ": " + sqlite3_errmsg(db_));
}

sqlite3_stmt* SqliteDatabase::prepared(const std::string& sql) {
  auto found = statements_.find(sql);
  if (found != statements_.end()) return found->second;
  sqlite3_stmt* statement = nullptr;
  std::string text = sqliteParameters(sql);
  if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                         nullptr) != SQLITE_OK)
    fail("cannot prepare \"" + sql + "\"");
  statements_.emplace(sql, statement);
  return statement;
}

std::vector<SqlRow> SqliteDatabase::run(const std::string& sql, const std::vector<SqlValue>& parameters) {
  sqlite3_stmt* statement = prepared(sql);
  sqlite3_reset(statement);
  // A reset keeps the old bindings; without this, a parameter left out would silently reuse the
  // previous call's value.
  sqlite3_clear_bindings(statement);
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    // SQLite counts parameters from 1: parameters[0] is bound to ?1, written $1 by the caller.
    int index = static_cast<int>(i + 1);
    const SqlValue& p = parameters[i];
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(p)) rc = sqlite3_bind_null(statement, index);
    else if (auto* n = std::get_if<std::int64_t>(&p)) rc = sqlite3_bind_int64(statement, index, *n);
    else if (auto* d = std::get_if<double>(&p)) rc = sqlite3_bind_double(statement, index, *d);
    else if (auto* s = std::get_if<std::string>(&p))
      rc = sqlite3_bind_text64(statement, index, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    else {
      const std::string& b = std::get<Bytes>(p).data;
      rc = sqlite3_bind_blob64(statement, index, b.data(), b.size(), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) fail("cannot bind parameter " + std::to_string(index));
  }
  std::vector<SqlRow> rows;
  for (;;) {
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      // Copied before the reset, since a later call on the connection may overwrite SQLite's
      // message.
      std::string message = sqlite3_errmsg(db_);
      sqlite3_reset(statement);
      throw DatabaseError("\"" + sql + "\" failed: " + message);
    }
    SqlRow row;
    int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) {
      // Asked before the value is read, because a conversion to text makes the reported type
      // undefined.
      int type = sqlite3_column_type(statement, c);
      if (type == SQLITE_NULL) {
        row.cells.emplace_back(std::nullopt);
      } else if (type == SQLITE_BLOB) {
        const void* data = sqlite3_column_blob(statement, c);
        row.cells.emplace_back(std::string(static_cast<const char*>(data), sqlite3_column_bytes(statement, c)));
      } else {
        // Numbers are converted to text here, an integer 42 to "42". The byte count is taken after
        // the conversion, so it fits the converted text.
        const unsigned char* data = sqlite3_column_text(statement, c);
        row.cells.emplace_back(std::string(reinterpret_cast<const char*>(data), sqlite3_column_bytes(statement, c)));
      }
    }
    rows.push_back(std::move(row));
  }
  sqlite3_reset(statement);
  return rows;
}

// Takes several statements separated by semicolons and stops at the first that fails; those before
// it stay done unless a transaction is open. Parameters are not translated and result rows are
// dropped.
void SqliteDatabase::runScript(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw DatabaseError("\"" + sql + "\" failed: " + message);
  }
}

void SqliteDatabase::begin() {
  // The mutex comes first, so that writers of this process queue here and not inside SQLite. It is
  // not recursive: begin must not be called again before commit or rollback.
  writing_ = std::unique_lock(*writers_);
  try {
    run("BEGIN IMMEDIATE", {});
  } catch (...) {
    writing_.unlock();
    throw;
  }
}
// Takes neither the mutex nor the write lock, which is why commit and rollback ask owns_lock
// first.
void SqliteDatabase::beginRead() { run("BEGIN", {}); }
void SqliteDatabase::commit() {
  // If COMMIT throws, the mutex stays held until rollback releases it.
  run("COMMIT", {});
  if (writing_.owns_lock()) writing_.unlock();
}
void SqliteDatabase::rollback() {
  // SQLite ends a transaction by itself after some errors, such as a full disk, and a ROLLBACK
  // would then fail for want of one.
  if (!sqlite3_get_autocommit(db_)) runScript("ROLLBACK");
  if (writing_.owns_lock()) writing_.unlock();
}

}  // namespace hexlume::server
