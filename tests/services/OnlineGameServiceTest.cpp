// Hexlume's game service client against a stand-in server: registration and login, the queue
// delivered in order and exactly once through outages, kills and refusals, and the viewer's
// pages read as strictly as any input from the network.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Base64.h"
#include "platform/OnlineGameService.h"
#include "services/FakeServiceServer.h"

namespace {

using namespace platform;

// Has to pass as a service address, but nothing is contacted there: FakeServiceServer answers each
// request in memory.
const std::string kAddress = "http://127.0.0.1:9";

// One run of the game. Destroying a Client is how a test ends the process: queued answers are
// lost, while the server's state and the folder stay for the next run. It refers to things owned
// outside, so it must be gone before they are.
struct Client {
  std::shared_ptr<FakeServiceState>& server;
  const TemporaryFolder& folder;
  // A reference, so a test moves time on for a running service by adding to the fixture's clock.
  double& clockMs;
  std::unique_ptr<OnlineGameService> service;
  std::vector<bool> answers{};

  Client(std::shared_ptr<FakeServiceState>& s, const TemporaryFolder& f, double& clock)
      : server(s), folder(f), clockMs(clock) {
    // Credentials and waiting reports go into the folder given here, which is how the next Client
    // on the same folder finds them. The clock's lambda captures this, so a Client must not be
    // moved or copied once built.
    service = std::make_unique<OnlineGameService>(kAddress, folder.path(), std::make_unique<FakeServiceServer>(server),
                                                  [this] { return clockMs; });
  }
  void start() {
    service->init([this](bool in) { answers.push_back(in); });
  }
  // Frames pass until the service has nothing more to do right now.
  void settle() {
    // One answer can lead to the next request, so a chain needs several frames; the longest
    // delivery tested here makes five requests, well under 50. The clock stands still meanwhile,
    // so a retry that waits for its time does not happen here.
    for (int i = 0; i < 50; ++i) service->deliverAnswers();
  }
};

// Holds what survives a restart of the game: the server's state, the folder and the time.
struct Fixture {
  std::shared_ptr<FakeServiceState> server = std::make_shared<FakeServiceState>();
  TemporaryFolder folder{"hexlume-service"};
  double clockMs = 0;
  // Each call is a new start of the game against the same server, folder and clock.
  std::unique_ptr<Client> client() { return std::make_unique<Client>(server, folder, clockMs); }
};

// A logged-in client whose stand-in server answers `body` in the place `answer` names: `ask`
// makes its request, and the frames that follow deliver the answer.
void askAnswered(std::string FakeServiceState::*answer, const std::string& body,
                 const std::function<void(OnlineGameService&)>& ask) {
  // A new fixture for each call, so neither a player nor a queue carries over from one case to the
  // next.
  Fixture f;
  (*f.server).*answer = body;
  // Keeps the service's own lines out of the test output; the matching call at the end drops them.
  testing::internal::CaptureStdout();
  auto c = f.client();
  c->start();
  c->settle();
  ask(*c->service);
  c->settle();
  testing::internal::GetCapturedStdout();
}

TEST(OnlineService, TheFirstStartRegistersAndKeepsTheSecretForTheOwnerAloneLaterStartsLogIn) {
  Fixture f;
  testing::internal::CaptureStdout();
  {
    auto c = f.client();
    c->start();
    c->settle();
    EXPECT_EQ(c->answers, std::vector<bool>{true});
    EXPECT_TRUE(c->service->isLoggedIn());
    EXPECT_EQ(c->service->localPlayerAlias(), "PLAYER");
  }
  const auto file = f.folder.path() / PlayerCredentials::kFileName;
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask removes the bits for the file's type. What is left must be read and write for the
  // owner and nothing for anyone else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  {
    // Changed between two starts, so the alias seen after the login has to come from the server
    // and not from what the registration returned.
    f.server->alias = "ADA";
    auto c = f.client();
    c->start();
    c->settle();
    EXPECT_EQ(c->answers, std::vector<bool>{true});
    EXPECT_EQ(c->service->localPlayerAlias(), "ADA");
    std::string id;
    c->service->requestLocalPlayer([&](const LocalPlayer& p) { id = p.playerId; });
    EXPECT_EQ(id, f.server->playerId);
  }
  // Still one after two starts: the second one logged in with the credentials it found in the
  // folder.
  EXPECT_EQ(f.server->registrations, 1);
  // The server forgot the player (its admin removed him): the device registers again.
  f.server->playerKnown = false;
  {
    auto c = f.client();
    c->start();
    c->settle();
    // The stored token is refused with 401 first, yet the game hears a single true: the refusal
    // leads to a new registration and is not told as a failed login.
    EXPECT_EQ(c->answers, std::vector<bool>{true});
  }
  EXPECT_EQ(f.server->registrations, 2);
  // The capture spans all three starts, so the search covers what registering, logging in and
  // being refused print.
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(console.find(f.server->token), std::string::npos) << "the secret is never printed";
  // The token does stand in the file, so the search above looked for the secret that is really in
  // use.
  EXPECT_NE(platform::readTextFile(file).value_or("").find(f.server->token), std::string::npos);
}

TEST(OnlineService, OfflinePlayIsDeliveredLaterInOrderAndExactlyOnce) {
  Fixture f;
  f.server->online = false;
  testing::internal::CaptureStdout();
  {
    auto c = f.client();
    c->start();
    c->settle();
    EXPECT_EQ(c->answers, std::vector<bool>{false}) << "no server: not logged in, and the game goes on";
    c->service->reportScore("com.korvani.lumHD", 1200);
    c->service->reportScore("com.korvani.lumHDLevel", 3);
    c->service->reportAchievement("hexlumeHD.gamma", 40, false);
    c->service->setAlias("ADA");
    c->settle();
    // The change of alias waits in the same queue as the two scores and the achievement, which
    // makes four.
    EXPECT_EQ(c->service->queue().reports().size(), 4u);
  }
  // The next start: still offline at first, then the server comes back while it runs.
  auto c = f.client();
  c->start();
  c->settle();
  // A new Client has read the four reports back from the folder, and a start without a server must
  // not drop them.
  EXPECT_EQ(c->service->queue().reports().size(), 4u);
  f.server->online = true;
  c->settle();
  // The server being back is not enough: the clock has not moved since the failed try, so the
  // retry is not due.
  EXPECT_EQ(f.server->registrations, 0) << "nothing is tried again before its time";
  f.clockMs += OnlineGameService::kFirstRetryMs;
  c->settle();
  EXPECT_EQ(c->answers, (std::vector<bool>{false, true})) << "a late login is told";
  EXPECT_TRUE(c->service->idle());
  ASSERT_EQ(f.server->scoresByKey.size(), 2u);
  std::vector<std::string> arrived;
  for (const std::string& p : f.server->paths) arrived.push_back(p);
  // Requests made while offline are not in paths, so this is the full list of what the server saw.
  // Registration has to be first because the others need its token, and the reports follow in the
  // order in which they were made.
  EXPECT_EQ(arrived, (std::vector<std::string>{"POST /v1/players", "POST /v1/scores", "POST /v1/scores",
                                               "POST /v1/achievements", "PUT /v1/players/me/alias"}));
  EXPECT_EQ(f.server->achievements["hexlumeHD.gamma"], 40);
  EXPECT_EQ(f.server->alias, "ADA");
  // A third start has nothing left to send.
  f.server->paths.clear();
  auto third = f.client();
  third->start();
  third->settle();
  // A start with known credentials and an empty queue makes one request, the login check.
  EXPECT_EQ(f.server->paths, std::vector<std::string>{"GET /v1/players/me"});
  testing::internal::GetCapturedStdout();
}

TEST(OnlineService, AnAnswerLostToAKillIsSentAgainUnderItsKeyAndCountsOnce) {
  Fixture f;
  testing::internal::CaptureStdout();
  {
    auto c = f.client();
    c->start();
    c->settle();
    // No frame passes after this, yet the score is stored: the request leaves inside reportScore,
    // and FakeServiceServer handles it on arrival. Its answer waits in the client and is lost with
    // it.
    c->service->reportScore("com.korvani.lumHDArcade", 777);
    // The server has stored it; the process dies before the answer reaches the game.
  }
  ASSERT_EQ(f.server->scoresByKey.size(), 1u);
  auto c = f.client();
  // Read before start(), so the report comes from the folder. It stays in the queue until an
  // answer arrives, and none did.
  EXPECT_EQ(c->service->queue().reports().size(), 1u);
  c->start();
  c->settle();
  EXPECT_TRUE(c->service->idle());
  EXPECT_EQ(f.server->scoresByKey.size(), 1u);
  // Two requests but one stored score: the second carried the same key and was answered as a
  // duplicate, which the client accepts as delivered.
  EXPECT_EQ(std::count(f.server->paths.begin(), f.server->paths.end(), "POST /v1/scores"), 2);
  testing::internal::GetCapturedStdout();
}

TEST(OnlineService, PassingTroubleIsRetriedWithBackoffAndARefusalIsDroppedWithALine) {
  struct Case {
    int status;
    bool retried;
  };
  // Status 0 stands for a server that cannot be reached, set through online. The others are
  // scripted in failNext and hit one request only.
  const Case cases[] = {{500, true}, {503, true}, {429, true}, {0, true}, {400, false}, {413, false}, {404, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.status);
    Fixture f;
    testing::internal::CaptureStdout();
    auto c = f.client();
    c->start();
    c->settle();
    if (k.status == 0) f.server->online = false;
    else f.server->failNext["/v1/scores"] = k.status;
    // The 10 meets the trouble and the 20 stands behind it. After passing trouble both must
    // arrive; after a refusal the 10 is dropped and must not hold up the 20.
    c->service->reportScore("com.korvani.lum", 10);
    c->service->reportScore("com.korvani.lum", 20);
    c->settle();
    f.server->online = true;
    // 429 says to wait three seconds; the others wait the first backoff.
    f.clockMs += k.status == 429 ? 3000 : OnlineGameService::kFirstRetryMs;
    c->settle();
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(c->service->idle());
    std::vector<long long> stored;
    for (auto& [key, s] : f.server->scoresByKey) stored.push_back(s.value);
    // The map is ordered by key, which need not be the order of sending, so the values are sorted
    // before comparing.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, k.retried ? (std::vector<long long>{10, 20}) : (std::vector<long long>{20}));
    EXPECT_EQ(console.find("refused") != std::string::npos, !k.retried) << console;
  }
}

// A window that sleeps while nothing is due asks the service when it next wants a frame: at
// its retry time while something waits to be sent, never while a request is out (the answer
// wakes the loop) or when everything has arrived.
TEST(OnlineService, WantsAFrameAtItsRetryTimeAndOnlyWhileWorkWaits) {
  Fixture f;
  testing::internal::CaptureStdout();
  auto c = f.client();
  // Infinity is the service's answer when no point in time needs a frame.
  const double never = std::numeric_limits<double>::infinity();
  EXPECT_EQ(c->service->msUntilWanted(), never) << "not started";
  f.server->online = false;
  c->start();
  // Even offline the request counts as out until a frame delivers the empty answer, so there is no
  // retry time yet.
  EXPECT_EQ(c->service->msUntilWanted(), never) << "the registration is out";
  c->settle();
  EXPECT_EQ(c->service->msUntilWanted(), OnlineGameService::kFirstRetryMs) << "not logged in: the next try";
  f.clockMs += 400;
  // The value is the time left, not the length of the wait: after 400 ms it is shorter by 400.
  EXPECT_EQ(c->service->msUntilWanted(), OnlineGameService::kFirstRetryMs - 400);
  f.server->online = true;
  // Together with the 400 from before, the clock is now 400 ms past the retry time. The answer has
  // to stop at 0 and not become -400.
  f.clockMs += OnlineGameService::kFirstRetryMs;
  EXPECT_EQ(c->service->msUntilWanted(), 0) << "overdue";
  c->settle();
  ASSERT_TRUE(c->service->isLoggedIn());
  EXPECT_EQ(c->service->msUntilWanted(), never) << "logged in and nothing to send";
  f.server->failNext["/v1/scores"] = 503;
  c->service->reportScore("com.korvani.lumHD", 1200);
  c->settle();
  // The first wait again: the failed registration earlier does not lengthen it, since the login
  // succeeded in between.
  EXPECT_EQ(c->service->msUntilWanted(), OnlineGameService::kFirstRetryMs) << "a report waits for its retry";
  f.clockMs += OnlineGameService::kFirstRetryMs;
  c->settle();
  EXPECT_TRUE(c->service->idle());
  EXPECT_EQ(c->service->msUntilWanted(), never);
  testing::internal::GetCapturedStdout();
}

TEST(OnlineService, TheViewersPagesAreReadStrictly) {
  const std::string good =
      R"({"category":"com.korvani.lum","scope":"week","entries":[{"rank":1,"alias":"ADA","value":900,"verified":false,"scoreId":4},)"
      R"({"rank":2,"alias":"BO","value":800,"verified":true,"verification":"verified","scoreId":2}],"me":{"rank":2,"value":800},)"
      R"("around":[{"rank":1,"alias":"ADA","value":900,"verified":false,"scoreId":4},{"rank":2,"alias":"BO","value":800,"verified":true,"scoreId":2}]})";
  struct Case {
    const char* what;
    std::string body;
    bool usable;
  };
  // Each bad body breaks one rule, and one bad entry makes the whole page unusable instead of
  // being left out. A page with no entries is usable, but a page without the entries field is not.
  const Case cases[] = {
      {"a good page", good, true},
      {"nobody has played", R"({"entries":[],"me":null,"around":[]})", true},
      {"not JSON", "<html>", false},
      {"rank 0", R"({"entries":[{"rank":0,"alias":"A","value":1}],"me":null})", false},
      {"a fraction for a value", R"({"entries":[{"rank":1,"alias":"A","value":1.5}],"me":null})", false},
      {"an alias that is no text", R"({"entries":[{"rank":1,"alias":7,"value":1}],"me":null})", false},
      {"an alias far too long", R"({"entries":[{"rank":1,"alias":")" + std::string(300, 'x') + R"(","value":1}]})", false},
      {"no entries", R"({"me":null})", false},
      {"a verified mark that is no yes or no", R"({"entries":[{"rank":1,"alias":"A","value":1,"verified":1}]})", false},
      {"a score id of 0", R"({"entries":[{"rank":1,"alias":"A","value":1,"scoreId":0}]})", false},
      {"a verification that is no word", R"({"entries":[{"rank":1,"alias":"A","value":1,"verification":[]}]})", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::optional<std::optional<LeaderboardPage>> got;
    askAnswered(&FakeServiceState::leaderboardBody, k.body, [&](OnlineGameService& service) {
      service.requestLeaderboard("com.korvani.lum", LeaderboardScope::week, [&](const auto& p) { got = p; });
      EXPECT_FALSE(got) << "the answer comes with a frame, not inside the call";
    });
    // The handler must run for unreadable bodies too, otherwise the viewer would wait for ever;
    // usable says only whether it gets a page.
    ASSERT_TRUE(got);
    ASSERT_EQ(got->has_value(), k.usable);
    if (k.body == good) {
      const LeaderboardPage& page = **got;
      ASSERT_EQ(page.top.size(), 2u);
      // The page's "me" has rank 2 and 800 points, which fits BO's entry and not ADA's, so the two
      // differ in that mark as well.
      EXPECT_EQ(page.top[0], (LeaderboardEntry{1, "ADA", 900, false, false, 4, false}));
      EXPECT_EQ(page.top[1], (LeaderboardEntry{2, "BO", 800, true, true, 2, true})) << "the player's own entry is marked";
      EXPECT_EQ(page.aroundPlayer.size(), 2u);
    }
  }
}

// A replay on a board is some player's file: only standard base64 of no more than the service
// takes, in an answer of that one field, is handed on.
TEST(OnlineService, ABoardEntrysReplayIsReadStrictly) {
  // Encoded below into proper base64, so its size is the one thing wrong with that case.
  const std::string huge(platform::ReportQueue::kLargestReplay + 3, 'x');
  struct Case {
    const char* what;
    std::string body;
    std::optional<std::string> replay;
  };
  // An empty body makes the server answer 404, so a missing replay and an unreadable one end the
  // same way for the caller: no value.
  const Case cases[] = {
      {"a replay", R"({"replay":"SFhSUAEC"})", std::string("HXRP\x01\x02")},
      {"no replay kept", "", std::nullopt},
      {"not base64", R"({"replay":"SFhS UAEC"})", std::nullopt},
      {"a number", R"({"replay":7})", std::nullopt},
      {"another field beside it", R"({"replay":"SFhSUAEC","more":1})", std::nullopt},
      {"larger than the service takes", R"({"replay":")" + platform::toBase64(huge) + "\"}", std::nullopt},
      {"not JSON", "HXRP", std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::optional<std::optional<std::string>> got;
    askAnswered(&FakeServiceState::replayBody, k.body,
                [&](OnlineGameService& service) { service.requestReplay(12, [&](const auto& r) { got = r; }); });
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, k.replay);
  }
}

TEST(OnlineService, MyAchievementsIncludeWhatStillWaitsToBeSent) {
  Fixture f;
  testing::internal::CaptureStdout();
  auto c = f.client();
  c->start();
  c->settle();
  // This one is delivered, so the server knows gamma at 30. The 60 and aura's 100 are reported
  // offline and stay in the queue.
  c->service->reportAchievement("hexlume.gamma", 30, false);
  c->settle();
  f.server->online = false;
  c->service->reportAchievement("hexlume.gamma", 60, false);
  c->service->reportAchievement("hexlume.aura", 100, false);
  c->settle();
  // The clock has not moved, so the queued reports are not due yet, while the request for the list
  // goes out right away.
  f.server->online = true;
  std::optional<std::vector<AchievementProgress>> list;
  c->service->requestAchievements([&](const auto& l) { list = l; });
  c->settle();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(list);
  // The server can answer only gamma at 30. The waiting 60 is higher and replaces it, and aura,
  // which the server has not heard of, is added from the queue.
  EXPECT_EQ(*list, (std::vector<AchievementProgress>{{"hexlume.gamma", 60}, {"hexlume.aura", 100}}));
}

TEST(OnlineService, OnlyPlainHttpAddressesAreServiceAddresses) {
  struct Case {
    const char* address;
    bool ok;
  };
  // Both http and https pass, with a port, a path or a bracketed IPv6 host. Refused are other
  // schemes or none, a missing host, a space, a user name with password, and a query.
  const Case cases[] = {
      {"http://127.0.0.1:8080", true}, {"https://games.example.org/hexlume", true}, {"http://[::1]:8080", true},
      {"ftp://example.org", false},     {"http://", false},                         {"http://a b", false},
      {"http://u:p@example.org", false}, {"http://example.org/?x=1", false},         {"example.org", false},
      {"file:///etc/passwd", false},    {"http:///x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isServiceAddress(c.address), c.ok) << c.address;
}

}  // namespace
