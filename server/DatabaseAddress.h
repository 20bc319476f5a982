// Where the scores live, as the --db option names it: sqlite:PATH, a postgresql:// address, or a
// libpq "key=value" connection string (host=/socket/dir dbname=...).
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Database.h"

namespace hexlume::server {

struct DatabaseAddress {
  enum class Engine { sqlite, postgresql };
  Engine engine = Engine::sqlite;
  std::string target;  // the file of SQLite, the connection string of PostgreSQL

  // nullopt and a reason when the text names no engine this server has.
  static std::optional<DatabaseAddress> parse(const std::string& text, std::string& problem);
  // The embedded default: $XDG_DATA_HOME/hexlume-server/scores.sqlite3 (~/.local/share without it).
  static DatabaseAddress defaultSqlite();

  // Opens a new connection (and for SQLite the folders of its file). The connections of one
  // pool share sqliteWriters, the turn of SQLite's writers.
  std::unique_ptr<Database> connect(std::shared_ptr<std::mutex> sqliteWriters) const;
};

}  // namespace hexlume::server
