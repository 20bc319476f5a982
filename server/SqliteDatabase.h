// The embedded engine: one SQLite file in WAL mode, so that readers never wait for the writer,
// with a busy timeout for the writers of the other connections and processes.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hexlume::server {

class SqliteDatabase : public Database {
 public:
  // writers is shared by the connections of one process to the file: write transactions wait
  // on it in turn instead of in SQLite's busy handler, which sleeps and lets a writer starve.
  SqliteDatabase(const std::string& path, std::shared_ptr<std::mutex> writers);
  ~SqliteDatabase() override;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlValue>& parameters) override;
  void runScript(const std::string& sql) override;
  void begin() override;
  void beginRead() override;
  void commit() override;
  void rollback() override;
  void lockSchema() override {}  // BEGIN IMMEDIATE already holds the only write lock
  SqlDialect dialect() const override { return {"INTEGER PRIMARY KEY", "BLOB", "", ""}; }  // one writer at a time anyway

 private:
  sqlite3_stmt* prepared(const std::string& sql);
  [[noreturn]] void fail(const std::string& what) const;

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
  std::shared_ptr<std::mutex> writers_;
  std::unique_lock<std::mutex> writing_;
};

}  // namespace hexlume::server
