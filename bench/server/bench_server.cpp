// bench_server SERVER [SCORES] [SECONDS]: on SQLite and on PostgreSQL (private clusters), fills
// the Classic board with SCORES stored scores (10^6 by default, from a tenth as many players),
// then measures submissions a second and the p50/p99 of a submission and of a leaderboard page
// with the player's rank, once through hexlume-server over loopback HTTP and once as the same
// storage calls straight on the database. Each phase stops at its count or after SECONDS.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "PostgresCluster.h"
#include "Storage.h"

using namespace hexlume::server;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kBoard = "com.korvani.lumHD";
constexpr int kThreads = 8, kSubmissions = 20000, kPages = 2000;
constexpr std::int64_t kHighest = 1000003;

struct Figures {
  double perSecond = 0, p50 = 0, p99 = 0;  // latencies in ms
  std::size_t count = 0;
};

Figures figuresOf(std::vector<double> ms, double seconds) {
  Figures f;
  f.count = ms.size();
  if (ms.empty()) return f;
  std::sort(ms.begin(), ms.end());
  f.perSecond = static_cast<double>(ms.size()) / seconds;
  f.p50 = ms[ms.size() / 2];
  f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  return f;
}

// Runs task(thread, n) on kThreads threads until `count` calls in all or the time is up.
Figures measure(int threads, int count, double seconds, const std::function<void(int, int)>& task) {
  std::atomic<int> next{0};
  std::mutex lock;
  std::vector<double> all;
  auto start = Clock::now();
  auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::vector<double> mine;
      for (int n; (n = next++) < count && Clock::now() < deadline;) {
        auto before = Clock::now();
        task(t, n);
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
      }
      std::lock_guard guard(lock);
      all.insert(all.end(), mine.begin(), mine.end());
    });
  }
  for (auto& w : workers) w.join();
  return figuresOf(all, std::chrono::duration<double>(Clock::now() - start).count());
}

std::int64_t valueOf(std::int64_t n) { return (n * 2654435761LL) % kHighest; }

// Stored scores made by the database itself: one statement per table instead of a round trip
// per row, so that 10^6 scores take seconds. The best rows follow the storage's rules (best
// value, then the earlier score, per UTC day, ISO week and all time).
void fill(Database& db, std::int64_t scores, std::int64_t now) {
  std::int64_t players = std::max<std::int64_t>(1, scores / 10);
  auto numbers = [](std::int64_t n) {
    return "WITH RECURSIVE n(i) AS (SELECT CAST(1 AS BIGINT) UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(n) + ") ";
  };
  db.runScript(numbers(players) + "INSERT INTO players (id, token_hash, alias, created_at) SELECT 'b' || i, 'x', 'BENCH', 0 FROM n");
  db.runScript(numbers(scores) +
               "INSERT INTO scores (player_id, category, value, idempotency_key, submitted_at, verification)"
               " SELECT 'b' || (i % " + std::to_string(players) + " + 1), '" + kBoard + "', (i * 2654435761) % " +
               std::to_string(kHighest) + ", 'fill' || i, " + std::to_string(now) + " - (i * 7919) % 2592000, 'none' FROM n");
  const std::string day = "(submitted_at / 86400)";
  const std::pair<int, std::string> periods[] = {{0, day}, {1, day + " - ((" + day + " + 3) % 7)"}, {2, "0"}};
  for (const auto& [scope, period] : periods) {
    db.runScript("INSERT INTO best_scores (category, scope, period, player_id, minus_value, submitted_at, score_id)"
                 " SELECT category, " + std::to_string(scope) + ", period, player_id, -value, submitted_at, id FROM"
                 " (SELECT s.*, " + period + " AS period, ROW_NUMBER() OVER (PARTITION BY player_id, " + period +
                 " ORDER BY value DESC, submitted_at, id) AS place FROM scores s) ranked WHERE place = 1");
  }
  db.runScript("ANALYZE");
}

void print(const char* engine, const char* path, const char* what, const Figures& f) {
  std::printf("%-10s %-8s %-26s %8zu done  %9.0f /s  p50 %7.3f ms  p99 %7.3f ms\n", engine, path, what, f.count,
              f.perSecond, f.p50, f.p99);
}

struct EngineResult {
  Figures engineSubmit, engineBoard, httpSubmit, httpBoard;
};

EngineResult benchEngine(const char* name, const DatabaseAddress& address, const std::string& dbArgument,
                         const std::string& serverBinary, std::int64_t scores, double seconds) {
  EngineResult r;
  std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  ConnectionPool pool(address, kThreads);
  Storage storage(pool);
  auto filling = Clock::now();
  fill(*pool.borrow(), scores, now);
  storage.recountRanks();
  // As autovacuum would have done by now: PostgreSQL counts from the index alone only over
  // pages it knows to be visible to all.
  if (address.engine == DatabaseAddress::Engine::postgresql) pool.borrow()->runScript("VACUUM");
  std::printf("%-10s filled with %lld scores in %.1f s\n", name, static_cast<long long>(scores),
              std::chrono::duration<double>(Clock::now() - filling).count());

  // Straight on the engine: the storage's own calls, each its own transaction.
  std::vector<std::string> direct;
  for (int t = 0; t < kThreads; ++t) {
    direct.push_back("e" + std::to_string(t));
    storage.createPlayer(direct.back(), "x", "ENGINE", now);
  }
  r.engineSubmit = measure(kThreads, kSubmissions, seconds, [&](int t, int n) {
    storage.submitScore({direct[static_cast<std::size_t>(t)], kBoard, valueOf(n + 7), "engine-key-" + std::to_string(n), std::nullopt, now});
  });
  r.engineBoard = measure(1, kPages, seconds, [&](int, int n) {
    storage.leaderboard(kBoard, Scope::allTime, now, 10, 2, direct[static_cast<std::size_t>(n % kThreads)]);
  });
  print(name, "engine", "submit", r.engineSubmit);
  print(name, "engine", "leaderboard page + rank", r.engineBoard);

  hexlume::server::testing::ChildProcess server({serverBinary, "--listen", "127.0.0.1:0", "--db", dbArgument,
                                                 "--threads", std::to_string(kThreads), "--player-rate", "1000000",
                                                 "--address-rate", "1000000"});
  auto line = server.readLine(std::chrono::seconds(60));
  const std::string prefix = "hexlume-server listening on 127.0.0.1:";
  if (!line || line->rfind(prefix, 0) != 0) {
    std::printf("%-10s the server did not start\n", name);
    return r;
  }
  int port = std::stoi(line->substr(prefix.size()));
  std::vector<httplib::Client> clients;
  std::vector<httplib::Headers> logins;
  for (int t = 0; t < kThreads; ++t) {
    clients.emplace_back("127.0.0.1", port);
    clients.back().set_tcp_nodelay(true);
    clients.back().set_keep_alive(true);  // as the game's client does: one connection for its reports
    auto registered = clients.back().Post("/v1/players", "{}", "application/json");
    auto body = nlohmann::json::parse(registered->body);
    logins.push_back({{"Authorization", "Bearer " + body["playerId"].get<std::string>() + "." + body["token"].get<std::string>()}});
  }
  r.httpSubmit = measure(kThreads, kSubmissions, seconds, [&](int t, int n) {
    auto& client = clients[static_cast<std::size_t>(t)];
    std::string body = nlohmann::json{{"category", kBoard}, {"value", valueOf(n + 7)}, {"key", "http-key-" + std::to_string(n)}}.dump();
    auto answer = client.Post("/v1/scores", logins[static_cast<std::size_t>(t)], body, "application/json");
    if (!answer || answer->status != 201)
      std::fprintf(stderr, "submit failed: %s\n", answer ? std::to_string(answer->status).c_str() : httplib::to_string(answer.error()).c_str());
  });
  r.httpBoard = measure(1, kPages, seconds, [&](int, int n) {
    auto answer = clients[0].Get("/v1/leaderboards/com.korvani.lumHD?scope=allTime&limit=10&around=2",
                                 logins[static_cast<std::size_t>(n % kThreads)]);
    if (!answer || answer->status != 200) std::fprintf(stderr, "leaderboard failed\n");
  });
  print(name, "HTTP", "submit", r.httpSubmit);
  print(name, "HTTP", "leaderboard page + rank", r.httpBoard);
  server.kill(SIGTERM);
  server.wait();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_server SERVER [SCORES] [SECONDS]\n");
    return 2;
  }
  std::string serverBinary = argv[1];
  std::int64_t scores = argc > 2 ? std::stoll(argv[2]) : 1000000;
  double seconds = argc > 3 ? std::stod(argv[3]) : 10;
  std::vector<std::pair<std::string, EngineResult>> results;
  {
    hexlume::server::testing::TempFolder folder;
    std::string file = folder.file("scores.sqlite3");
    results.emplace_back("SQLite", benchEngine("SQLite", {DatabaseAddress::Engine::sqlite, file}, "sqlite:" + file,
                                               serverBinary, scores, seconds));
  }
  // PostgreSQL as deployed, every commit flushed to disk, and as the tests run it, without
  // flushes: there the engine works at memory speed, and one loopback HTTP exchange weighs as much
  // as a whole submission.
  using Durability = hexlume::server::testing::PostgresCluster::Durability;
  const std::pair<const char*, Durability> clusters[] = {{"PostgreSQL", Durability::flushEveryCommit},
                                                         {"PG-nofsync", Durability::skipFlushes}};
  for (const auto& [name, durability] : clusters) {
    std::string whyNot;
    if (auto cluster = hexlume::server::testing::PostgresCluster::start(whyNot, durability)) {
      std::string conninfo = cluster->createDatabase("bench");
      results.emplace_back(name, benchEngine(name, {DatabaseAddress::Engine::postgresql, conninfo}, conninfo,
                                             serverBinary, scores, seconds));
    } else {
      std::printf("%s skipped: %s\n", name, whyNot.c_str());
    }
  }
  // Other work on the machine shows in every latency here: the load is printed beside them.
  std::ifstream load("/proc/loadavg");
  std::string oneMinute;
  load >> oneMinute;
  std::printf("load average over the last minute: %s on %u cores\n", oneMinute.c_str(), std::thread::hardware_concurrency());
  for (const auto& [name, r] : results) {
    std::printf("%s: server/engine submissions a second (goal >= 0.5): %.3f; leaderboard page + rank p99 over HTTP "
                "(goal < 5 ms): %.3f ms\n",
                name.c_str(), r.engineSubmit.perSecond > 0 ? r.httpSubmit.perSecond / r.engineSubmit.perSecond : 0,
                r.httpBoard.p99);
  }
  return 0;
}
