/*
 * Reads a database address into an engine and a target, and opens connections from it. parse only
 * judges the form of the text and touches neither disk nor network; that work waits for connect,
 * so a well-formed address can still fail there.
 */
#include "DatabaseAddress.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>

#include "PostgresDatabase.h"
#include "SqliteDatabase.h"

namespace hexlume::server {

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// libpq's own parser decides whether a "key=value" string is a connection string.
bool isConninfo(const std::string& text, std::string& problem) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(text.c_str(), &error);
  if (!options) {
    // libpq may leave error null when it runs out of memory, hence the fallback text.
    problem = error ? error : "not a PostgreSQL connection string";
    while (!problem.empty() && problem.back() == '\n') problem.pop_back();
    PQfreemem(error);
    return false;
  }
  PQconninfoFree(options);
  return true;
}

}  // namespace

std::optional<DatabaseAddress> DatabaseAddress::parse(const std::string& text, std::string& problem) {
  if (startsWith(text, "sqlite:")) {
    std::string path = text.substr(7);
    if (path.empty()) {
      problem = "sqlite: needs a file, e.g. sqlite:/var/lib/hexlume/scores.sqlite3";
      return std::nullopt;
    }
    return DatabaseAddress{Engine::sqlite, path};
  }
  bool address = startsWith(text, "postgresql://") || startsWith(text, "postgres://");
  // Both URL schemes and key=value text are kept whole as the target, since libpq reads either
  // form; the sqlite: prefix is cut off above.
  if (address || text.find('=') != std::string::npos) {
    if (!isConninfo(text, problem)) return std::nullopt;
    return DatabaseAddress{Engine::postgresql, text};
  }
  problem = "a database is sqlite:PATH, postgresql://... or a libpq key=value string";
  return std::nullopt;
}

DatabaseAddress DatabaseAddress::defaultSqlite() {
  std::filesystem::path base;
  // A relative XDG_DATA_HOME is passed over, as if unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::filesystem::path(home) / ".local/share";
  else base = ".";
  return {Engine::sqlite, (base / "hexlume-server" / "scores.sqlite3").string()};
}

std::unique_ptr<Database> DatabaseAddress::connect(std::shared_ptr<std::mutex> sqliteWriters) const {
  if (engine == Engine::postgresql) return std::make_unique<PostgresDatabase>(target);
  std::filesystem::path folder = std::filesystem::path(target).parent_path();
  std::error_code ignored;
  // A bare file name such as scores.sqlite3 has no parent folder to create. A failure here isn't
  // thrown; it goes into ignored.
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  return std::make_unique<SqliteDatabase>(target, std::move(sqliteWriters));
}

}  // namespace hexlume::server
