// The server as players meet it under trouble: killed in the middle of submissions, and three
// processes over one PostgreSQL answering at once.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "ApiClient.h"
#include "EngineTest.h"
#include "ServerProcess.h"
#include "Storage.h"

namespace hexlume::server::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kBoard = "com.korvani.lumHD";
// Set far above what these tests send, so that a burst of submissions is not answered with 429
// where 201 is expected.
const std::vector<std::string> kNoLimits{"--player-rate", "1000000", "--address-rate", "1000000"};

// Arguments shared by the tests that must not meet a rate limit; the submission limit test builds
// its own list instead.
std::vector<std::string> serverArguments(const std::string& database) {
  std::vector<std::string> a{"--db", database, "--threads", "8"};
  a.insert(a.end(), kNoLimits.begin(), kNoLimits.end());
  return a;
}

class KilledServerTest : public EngineTest {};

// What one player sent before the kill: every key tried, and the answer of those acknowledged.
struct Sent {
  TestPlayer player;
  // In order of sending: the index of a key is the game number i that the retry uses again.
  std::vector<std::string> keys;
  std::map<std::string, std::int64_t> acknowledged;  // key -> scoreId
};

// Players submit from parallel threads until the server is killed under them. A second server on
// the same database then gets every tried key again, and the stored scores are compared with what
// the players had been told.
TEST_P(KilledServerTest, AKillLosesNoAcknowledgedScoreAndARetryDoublesNone) {
  constexpr int kPlayers = 4, kMostPerPlayer = 400, kKillAfter = 60;
  // Sized before the threads start, and each thread touches its own element, so the vector needs
  // no lock.
  std::vector<Sent> sent(kPlayers);
  {
    ServerProcess server(serverArguments(databaseArgument()));
    ASSERT_TRUE(server.started());
    for (Sent& s : sent) {
      httplib::Client client = server.client();
      s.player = registerPlayer(client);
    }
    std::atomic<int> acknowledged{0};
    std::vector<std::thread> players;
    for (int p = 0; p < kPlayers; ++p) {
      players.emplace_back([&, p] {
        httplib::Client client = server.client();
        auto deadline = Clock::now() + std::chrono::seconds(30);
        for (int i = 0; i < kMostPerPlayer && Clock::now() < deadline; ++i) {
          std::string key = "p" + std::to_string(p) + "-game-" + std::to_string(i);
          // Noted before the request goes out. A submission cut off by the kill may or may not be
          // stored, and it has to be among the retries either way.
          sent[p].keys.push_back(key);
          // The value tells games and players apart: game 3 of player 2 sends 3 * 10 + 2 = 32.
          Answer a = call(client, "POST", "/v1/scores", scoreBody(kBoard, i * 10 + p, key), sent[p].player.bearer());
          if (a.status != 201) return;  // the server is gone
          sent[p].acknowledged[key] = a.body["scoreId"];
          ++acknowledged;
        }
      });
    }
    // The kill comes after 60 of at most 4 * 400 = 1600 submissions, while the players are
    // normally still sending. The deadline keeps a server that answers too slowly from hanging the
    // test.
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (acknowledged < kKillAfter && Clock::now() < deadline) std::this_thread::yield();
    // SIGKILL by default, so the server gets no chance to finish or flush anything. The call also
    // waits for the process to end before the restart below.
    server.kill();
    // Joined before the assertion, which returns from the test on failure: destroying a joinable
    // thread would end the whole program. After the join, sent can be read without a lock.
    for (auto& t : players) t.join();
    ASSERT_GE(acknowledged.load(), kKillAfter);
  }
  ServerProcess restarted(serverArguments(databaseArgument()));
  ASSERT_TRUE(restarted.started());
  httplib::Client client = restarted.client();
  std::size_t tried = 0;
  for (const Sent& s : sent) {
    for (std::size_t i = 0; i < s.keys.size(); ++i) {
      const std::string& key = s.keys[i];
      // The retry is recognised by its key, not its value: for game 3 of player 2 it sends 30
      // where the first try sent 32, and an acknowledged key must still answer with the first
      // score's id.
      Answer a = call(client, "POST", "/v1/scores", scoreBody(kBoard, static_cast<long long>(i) * 10, key), s.player.bearer());
      auto acked = s.acknowledged.find(key);
      if (acked != s.acknowledged.end()) {
        EXPECT_EQ(a.status, 200) << key << " was acknowledged, so the retry is a duplicate";
        EXPECT_EQ(a.body["scoreId"], acked->second) << key;
      } else {
        // Without an acknowledgement both outcomes are right: 200 if the score was stored but its
        // answer was lost, 201 if the kill came before it was stored.
        EXPECT_TRUE(a.status == 200 || a.status == 201) << key;
      }
    }
    tried += s.keys.size();
  }
  // Reads the database directly, past the API, so the count covers all stored scores and not just
  // each player's best.
  ConnectionPool pool(address_, 1);
  Storage storage(pool);
  auto scores = storage.scores(std::nullopt);
  // Fewer would mean a lost score, more would mean that a retry was stored a second time.
  EXPECT_EQ(scores.size(), tried) << "each key tried is stored exactly once";
  std::set<std::int64_t> ids;
  for (const StoredScore& s : scores) ids.insert(s.id);
  for (const Sent& s : sent)
    for (const auto& [key, id] : s.acknowledged) EXPECT_TRUE(ids.count(id)) << key << " lost";
}

HEXLUME_ON_BOTH_ENGINES(KilledServerTest);

// Three servers share one database while threads submit through all of them in turn. The test
// keeps each player's best by itself, then asks every server for the board and for each player's
// own rank and compares them.
TEST(ServersOverOnePostgres, ThreeProcessesGiveTheSameConsistentRanks) {
  std::string whyNot;
  auto cluster = PostgresCluster::start(whyNot);
  if (!cluster) GTEST_SKIP() << whyNot;
  std::string database = cluster->createDatabase("hexlume");
  // Started together, so that their schema migrations meet.
  std::vector<std::unique_ptr<ServerProcess>> servers(3);
  {
    std::vector<std::thread> starting;
    // Each thread fills its own slot of a vector that no longer changes size, so no lock is
    // needed.
    for (auto& s : servers) starting.emplace_back([&s, &database] { s = std::make_unique<ServerProcess>(serverArguments(database)); });
    for (auto& t : starting) t.join();
  }
  for (auto& s : servers) ASSERT_TRUE(s->started());

  constexpr int kThreads = 6, kPlayersPerThread = 2, kScoresPerPlayer = 20;
  std::vector<TestPlayer> players(kThreads * kPlayersPerThread);
  // Below every value drawn later, so a player's first score replaces it.
  std::vector<std::int64_t> best(players.size(), -1);
  for (std::size_t i = 0; i < players.size(); ++i) {
    httplib::Client client = servers[i % 3]->client();
    players[i] = registerPlayer(client);
    char alias[24];
    // The alias carries the player's index, which the board check below reads back: "P07" is
    // player 7.
    std::snprintf(alias, sizeof alias, "P%02zu", i);
    call(client, "PUT", "/v1/players/me/alias", nlohmann::json{{"alias", alias}}.dump(), players[i].bearer());
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // A fixed seed per thread gives the same values in every run, while the interleaving of the
      // threads still varies.
      std::mt19937 random(static_cast<unsigned>(t + 1));
      std::vector<httplib::Client> clients;
      for (auto& s : servers) clients.push_back(s->client());
      // The round picks both the player and the server. Thread 1 alternates between players 2 and
      // 3, and player 2, in rounds 0, 2 and 4, goes to servers 0, 2 and 1, so each player's scores
      // arrive through all three.
      for (int n = 0; n < kScoresPerPlayer * kPlayersPerThread; ++n) {
        std::size_t p = static_cast<std::size_t>(t * kPlayersPerThread + n % kPlayersPerThread);
        std::int64_t value = std::uniform_int_distribution<std::int64_t>(0, 5000)(random);
        std::string key = "thread" + std::to_string(t) + "-score" + std::to_string(n);
        Answer a = call(clients[static_cast<std::size_t>(n) % 3], "POST", "/v1/scores", scoreBody(kBoard, value, key),
                        players[p].bearer());
        EXPECT_EQ(a.status, 201) << key;
        // Needs no lock: a player belongs to one thread, and the main thread reads best after the
        // joins.
        best[p] = std::max(best[p], value);
      }
    });
  }
  // The same key sent to two servers at the same moment is stored once.
  std::mutex answersLock;
  std::multiset<int> statuses;
  std::set<std::int64_t> raceIds;
  for (int k = 0; k < 10; ++k) {
    std::string key = "race-key-" + std::to_string(k);
    for (int s = 0; s < 2; ++s) {
      // key and s are copied, because the loops move on while the thread still needs them.
      threads.emplace_back([&, key, s] {
        httplib::Client client = servers[static_cast<std::size_t>(s)]->client();
        // Sent to another board, so the value 42 cannot disturb the bests checked on kBoard.
        Answer a = call(client, "POST", "/v1/scores", scoreBody("com.korvani.lum", 42, key), players[0].bearer());
        std::lock_guard lock(answersLock);
        statuses.insert(a.status);
        raceIds.insert(a.body.value("scoreId", std::int64_t{0}));
      });
    }
  }
  for (auto& t : threads) t.join();
  // Ten keys sent twice make twenty answers: for each key one 201 from the server that stored it
  // and one 200 from the other.
  EXPECT_EQ(statuses.count(201), 10u);
  EXPECT_EQ(statuses.count(200), 10u);
  EXPECT_EQ(raceIds.size(), 10u) << "both answers of a key name the same score";

  nlohmann::json first;
  for (std::size_t s = 0; s < servers.size(); ++s) {
    httplib::Client client = servers[s]->client();
    Answer board = call(client, "GET", "/v1/leaderboards/com.korvani.lumHD?scope=allTime&limit=50");
    ASSERT_EQ(board.status, 200);
    const nlohmann::json& entries = board.body["entries"];
    ASSERT_EQ(entries.size(), players.size());
    // The first server's board is the reference for the other two.
    if (s == 0) first = entries;
    EXPECT_EQ(entries, first) << "server " << s << " sees another board";
    for (std::size_t r = 0; r < entries.size(); ++r) {
      // Ranks run on without gaps or sharing, even where two players have equal values.
      EXPECT_EQ(entries[r]["rank"], r + 1);
      if (r > 0) {
        EXPECT_GE(entries[r - 1]["value"].get<std::int64_t>(), entries[r]["value"].get<std::int64_t>());
      }
      std::size_t p = std::stoul(entries[r]["alias"].get<std::string>().substr(1));
      EXPECT_EQ(entries[r]["value"], best[p]) << "P" << p << "'s best";
    }
    for (std::size_t p = 0; p < players.size(); ++p) {
      Answer mine = call(client, "GET", "/v1/leaderboards/com.korvani.lumHD?scope=allTime&limit=1&around=1", "",
                         players[p].bearer());
      std::int64_t rank = mine.body["me"]["rank"];
      // around=1 asks for one neighbour on each side. The leader has nobody above and stands at
      // index 0; a player of rank 5 gets ranks 4, 5 and 6 and stands at index 1.
      EXPECT_EQ(first[static_cast<std::size_t>(rank - 1)]["alias"], mine.body["around"][rank == 1 ? 0 : 1]["alias"]);
      EXPECT_EQ(mine.body["me"]["value"], best[p]);
    }
  }
}

// Each process counts a player's requests as they reach it; his submissions are counted in his
// row, so the limit holds for them however a load balancer spreads them. A try that a minute's
// turn cut in two is made again with a new player (no try lasts near a minute).
TEST(ServersOverOnePostgres, APlayersSubmissionLimitHoldsAcrossProcesses) {
  std::string whyNot;
  auto cluster = PostgresCluster::start(whyNot);
  if (!cluster) GTEST_SKIP() << whyNot;
  std::string database = cluster->createDatabase("hexlume");
  // Five submissions alternate between the servers: the first gets numbers 0, 2 and 4, the second
  // 1 and 3. Neither reaches four by its own count, so the final 429 has to come from the shared
  // one.
  constexpr int kLimit = 4;
  const std::vector<std::string> arguments{"--db", database, "--player-rate", std::to_string(kLimit)};
  ServerProcess first(arguments), second(arguments);
  ASSERT_TRUE(first.started() && second.started());
  httplib::Client clients[2] = {first.client(), second.client()};
  auto minute = [] { return std::time(nullptr) / 60; };
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto began = minute();
    // A new player starts with no submissions counted, so an abandoned try does not weigh on the
    // next.
    TestPlayer player = registerPlayer(clients[0]);
    std::vector<int> statuses;
    for (int n = 0; n <= kLimit; ++n) {
      std::string key = "limit-" + std::to_string(attempt) + "-" + std::to_string(n);
      statuses.push_back(call(clients[n % 2], "POST", "/v1/scores", scoreBody(kBoard, n, key), player.bearer()).status);
    }
    // If the minute changed on the way, the count may have started again and the fifth answer
    // proves nothing.
    if (minute() != began) continue;
    EXPECT_EQ(statuses, (std::vector<int>{201, 201, 201, 201, 429}))
        << "each process saw at most three of the five, under its own limit of four";
    return;
  }
  FAIL() << "every try was cut by the turn of a minute";
}

}  // namespace
}  // namespace hexlume::server::testing
