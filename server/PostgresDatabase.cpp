/*
 * Runs SQL over one libpq connection, opened in the constructor and closed in the destructor.
 * Prepared statements go through run and plain text through runScript; both first reopen a broken
 * session and end in rows, which turns a failed status into DatabaseError and copies the cells
 * out. Transaction commands and the migration lock are plain scripts. The statement names belong
 * to the current session, so they must be forgotten whenever it is replaced.
 */
#include "PostgresDatabase.h"

#include <libpq-fe.h>

#include <array>
#include <charconv>
#include <memory>

namespace hexlume::server {

namespace {

constexpr unsigned kByteaType = 17;  // pg_type oid of bytea
// Any constant shared by every server process: the key of the migration lock.
constexpr const char* kSchemaLockKey = "4841584c554d45";

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// to_chars writes the shortest digits that read back as the same double, whatever the locale, and
// no terminating NUL, hence the end pointer.
std::string numberText(double value) {
  std::array<char, 64> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), end);
}

std::string errorOf(PGconn* connection) {
  std::string message = PQerrorMessage(connection);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

}  // namespace

PostgresDatabase::PostgresDatabase(const std::string& conninfo) {
  connection_ = PQconnectdb(conninfo.c_str());
  if (PQstatus(connection_) != CONNECTION_OK) {
    // PQconnectdb hands back an object even on failure; its message must be copied before PQfinish
    // frees it, and the destructor won't run after a throwing constructor.
    std::string message = errorOf(connection_);
    PQfinish(connection_);
    connection_ = nullptr;
    throw DatabaseError("cannot connect to PostgreSQL: " + message);
  }
  configureSession();
}

// Every statement is prepared once and run with many values, each a few index lookups. Planned
// again for every run, as PostgreSQL does by default when the values might matter, a leaderboard
// page spends more time planning than reading; one plan kept per statement serves every value.
// A parallel plan never pays for its workers on statements this small.
void PostgresDatabase::configureSession() {
  runScript("SET client_min_messages = warning; SET plan_cache_mode = force_generic_plan;"
            " SET max_parallel_workers_per_gather = 0");
}

PostgresDatabase::~PostgresDatabase() { PQfinish(connection_); }

// libpq reports a lost connection only after a call has met it, so that call throws and a later
// one reconnects here.
void PostgresDatabase::reconnectIfBroken() {
  if (PQstatus(connection_) == CONNECTION_OK) return;
  PQreset(connection_);
  statements_.clear();  // prepared statements and settings die with their session
  // configureSession comes back here through runScript, which returns at once because the status
  // is good.
  if (PQstatus(connection_) == CONNECTION_OK) configureSession();
}

const std::string& PostgresDatabase::statementName(const std::string& sql) {
  auto found = statements_.find(sql);
  if (found != statements_.end()) return found->second;
  // Entries are only ever cleared together, so the count gives a name unused in this session.
  std::string name = "s" + std::to_string(statements_.size() + 1);
  Result prepared(PQprepare(connection_, name.c_str(), sql.c_str(), 0, nullptr));
  if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
    throw DatabaseError("cannot prepare \"" + sql + "\": " + errorOf(connection_));
  return statements_.emplace(sql, name).first->second;
}

std::vector<SqlRow> PostgresDatabase::run(const std::string& sql, const std::vector<SqlValue>& parameters) {
  reconnectIfBroken();
  const std::string& name = statementName(sql);
  std::vector<std::string> texts(parameters.size());
  std::vector<const char*> values(parameters.size(), nullptr);
  std::vector<int> lengths(parameters.size(), 0), formats(parameters.size(), 0);
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const SqlValue& p = parameters[i];
    // The value pointer stays null, which libpq sends as SQL NULL.
    if (std::holds_alternative<std::nullptr_t>(p)) continue;
    if (auto* n = std::get_if<std::int64_t>(&p)) texts[i] = std::to_string(*n);
    else if (auto* d = std::get_if<double>(&p)) texts[i] = numberText(*d);
    else if (auto* s = std::get_if<std::string>(&p)) texts[i] = *s;
    else {
      texts[i] = std::get<Bytes>(p).data;
      formats[i] = 1;  // bytes go as they are, never through an escaped text form
    }
    // texts was sized beforehand and this string is final, so the pointer holds until the call.
    values[i] = texts[i].data();
    lengths[i] = static_cast<int>(texts[i].size());
  }
  Result result(PQexecPrepared(connection_, name.c_str(), static_cast<int>(parameters.size()), values.data(),
                               lengths.data(), formats.data(), 0));
  return rows(result.get(), sql);
}

std::vector<SqlRow> PostgresDatabase::rows(PGresult* result, const std::string& sql) {
  ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
    throw DatabaseError("\"" + sql + "\" failed: " + errorOf(connection_));
  std::vector<SqlRow> out;
  int columns = PQnfields(result);
  for (int r = 0; r < PQntuples(result); ++r) {
    SqlRow row;
    for (int c = 0; c < columns; ++c) {
      // Tested first because PQgetvalue gives an empty string for NULL too.
      if (PQgetisnull(result, r, c)) {
        row.cells.emplace_back(std::nullopt);
      } else if (PQftype(result, c) == kByteaType) {
        std::size_t length = 0;
        // Results are asked for in text form, so a bytea cell arrives escaped; the length is
        // needed because the blob may hold zero bytes.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result, r, c)), &length);
        if (!bytes) throw DatabaseError("cannot read a bytea column");
        row.cells.emplace_back(std::string(reinterpret_cast<char*>(bytes), length));
        PQfreemem(bytes);
      } else {
        row.cells.emplace_back(std::string(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
      }
    }
    out.push_back(std::move(row));
  }
  return out;
}

void PostgresDatabase::runScript(const std::string& sql) {
  reconnectIfBroken();
  Result result(PQexec(connection_, sql.c_str()));
  rows(result.get(), sql);
}

void PostgresDatabase::begin() { runScript("BEGIN"); }
void PostgresDatabase::beginRead() { runScript("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); }
void PostgresDatabase::commit() { runScript("COMMIT"); }
void PostgresDatabase::rollback() {
  // Without the status test runScript would reconnect and send ROLLBACK to a new session; after a
  // failed COMMIT the transaction may already be over.
  if (PQstatus(connection_) == CONNECTION_OK && PQtransactionStatus(connection_) != PQTRANS_IDLE) runScript("ROLLBACK");
}
void PostgresDatabase::lockSchema() {
  // The lock belongs to the transaction and is released when it ends, so there is no unlock.
  runScript(std::string("SELECT pg_advisory_xact_lock(x'") + kSchemaLockKey + "'::bigint)");
}

}  // namespace hexlume::server
