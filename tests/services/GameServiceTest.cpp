// The game service on the desktop (never logged in, reports on the console) and the
// recording double whose login and viewer the tests script.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/RecordingGameService.h"
#include "platform/sdl/DesktopGameService.h"

namespace {

using namespace platform;

// Counts newline characters, so a last line without one would not be included.
int countLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

TEST(ServiceDesktop, AnswersNotLoggedInAndLogsEachReport) {
  DesktopGameService service;
  std::vector<bool> answers{};
  testing::internal::CaptureStdout();
  service.init([&](bool loggedIn) { answers.push_back(loggedIn); });
  // A second init without a handler must not call the first handler again: answers is checked
  // after both calls and still holds a single false.
  service.init(nullptr);
  std::string startup = testing::internal::GetCapturedStdout();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(service.isLoggedIn());
  EXPECT_EQ(service.localPlayerAlias(), "");

  // A fresh capture keeps what init printed out of the count of two lines below.
  testing::internal::CaptureStdout();
  service.reportScore("com.korvani.lumHD", 1234);
  service.reportAchievement("hexlumeHD.gamma", 99.6, false);
  std::string reports = testing::internal::GetCapturedStdout();
  EXPECT_EQ(countLines(reports), 2) << reports;
  EXPECT_NE(reports.find("com.korvani.lumHD"), std::string::npos);
  EXPECT_NE(reports.find("1234"), std::string::npos);
  // Id and percent are searched as one piece of text, so they have to stand together and the
  // percent has to keep its fraction.
  EXPECT_NE(reports.find("hexlumeHD.gamma at 99.6"), std::string::npos);
}

TEST(ServiceDesktop, TheViewersRequestsAreAnsweredWithNothingAtOnce) {
  DesktopGameService service;
  int pages = 0, lists = 0;
  // No deliverAnswers() is called in this test, so the counters reach 1 only if each handler runs
  // once inside the request itself. The recording double below waits for the next frame instead.
  service.requestLeaderboard("com.korvani.lumHD", LeaderboardScope::week, [&](const auto& page) {
    // The optional is empty, which means no answer could be had; a page without entries would mean
    // that nobody has played.
    EXPECT_FALSE(page);
    ++pages;
  });
  service.requestAchievements([&](const auto& list) {
    EXPECT_FALSE(list);
    ++lists;
  });
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(lists, 1);
}

// The alias differs from the default "PLAYER", so a test can tell whether the login's alias got
// through to the game.
const LocalPlayer player{"G:1234", "korvanifan"};

// How the game logs in: on the answer it asks for the local player and takes the alias.
struct Game {
  // The service is borrowed and must outlive the Game. The handler given to init captures this, so
  // a Game must also stay where it is once start() has run.
  GameService& service;
  std::vector<bool> answers{};
  std::string alias = "PLAYER";

  void start() {
    service.init([this](bool loggedIn) {
      answers.push_back(loggedIn);
      // Asked for only after a successful login, so a failed one leaves the alias at "PLAYER".
      if (loggedIn) service.requestLocalPlayer([this](const LocalPlayer& p) { alias = p.alias; });
    });
  }
};

TEST(ServiceRecording, ALoginScriptedBeforeStartAnswersAtOnce) {
  RecordingGameService service;
  // The outcome is known before init is called, so the handler runs inside start() and no frame
  // has to pass.
  service.scriptLogin(player);
  Game game{service};
  game.start();
  EXPECT_EQ(game.answers, std::vector<bool>{true});
  EXPECT_EQ(game.alias, "korvanifan");
  EXPECT_TRUE(service.isLoggedIn());
  EXPECT_EQ(service.localPlayerAlias(), "korvanifan");
}

TEST(ServiceRecording, AnUnscriptedLoginWaitsForTheTest) {
  RecordingGameService service;
  Game game{service};
  // With nothing scripted, init keeps the handler. The later scriptLogin is what calls it, and
  // that ends the pending state.
  game.start();
  EXPECT_TRUE(game.answers.empty());
  EXPECT_TRUE(service.loginPending());
  // The app comes back from the background: a re-check without a handler keeps the wait.
  service.init(nullptr);
  // If the null handler had replaced the waiting one, nobody would hear this login and answers
  // would stay empty.
  service.scriptLogin(player);
  EXPECT_EQ(game.answers, std::vector<bool>{true});
  EXPECT_EQ(game.alias, "korvanifan");
  EXPECT_FALSE(service.loginPending());
}

TEST(ServiceRecording, AFailedLoginHasNoPlayer) {
  RecordingGameService service;
  // An empty optional scripts a failed login, which is answered with false. Not calling
  // scriptLogin at all would leave the login pending.
  service.scriptLogin(std::nullopt);
  Game game{service};
  game.start();
  EXPECT_EQ(game.answers, std::vector<bool>{false});
  EXPECT_EQ(game.alias, "PLAYER");
  // Without a player the handler must not run at all, not even with an empty player, so a call to
  // it counts as a failure.
  service.requestLocalPlayer([&](const LocalPlayer&) { ADD_FAILURE() << "nobody is logged in"; });
  EXPECT_FALSE(service.isLoggedIn());
}

TEST(ServiceRecording, RecordsReportsInOrderWithTheirArguments) {
  RecordingGameService service;
  int heard = 0;
  // The listener runs beside the log: four reports make four calls to it and four entries in
  // calls().
  service.setListener([&](const ServiceCall&) { ++heard; });
  service.reportAchievement("hexlumeHD.gamma", 99.6, false);
  service.reportScore("com.korvani.lumHD", 1234);
  service.reportScore("com.korvani.lumHDLevel", 7);
  service.reportAchievement("hexlumeHD.prisma", 100, true);

  const auto& calls = service.calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(heard, 4);
  EXPECT_EQ(calls[0].op, "reportAchievement");
  EXPECT_EQ(calls[0].id, "hexlumeHD.gamma");
  EXPECT_DOUBLE_EQ(calls[0].value, 99.6);
  EXPECT_FALSE(calls[0].flag);
  EXPECT_TRUE(calls[3].flag);
  // Filtering by op keeps the order of the calls, so index 1 here is the report that stands at
  // index 2 in the full log.
  auto scores = service.callsOf("reportScore");
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores[1].id, "com.korvani.lumHDLevel");
  EXPECT_EQ(scores[1].value, 7);
}

TEST(ServiceRecording, TheViewersRequestsGetWhatTheTestScriptedWithTheNextFrame) {
  RecordingGameService service;
  const LeaderboardPage scripted{"com.korvani.lum", LeaderboardScope::today,
                                 {{1, "ADA", 900, false}, {2, "BO", 800, true}}, {}};
  service.scriptLeaderboard(scripted);
  service.scriptAchievements({{"hexlume.gamma", 40}});

  struct Case {
    std::string category;
    LeaderboardScope scope;
    bool unreachable;
    // No value means the service could not be reached. A board that was reached but has no scores
    // gives a page without entries.
    std::optional<LeaderboardPage> expected;
  };
  const Case cases[] = {
      {"com.korvani.lum", LeaderboardScope::today, false, scripted},
      // Another scope of the same board was not scripted: nobody has played it yet.
      {"com.korvani.lum", LeaderboardScope::week, false, LeaderboardPage{"com.korvani.lum", LeaderboardScope::week, {}, {}}},
      {"com.korvani.lum", LeaderboardScope::today, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category + " " + leaderboardScopeName(c.scope) + (c.unreachable ? " unreachable" : ""));
    // Set in each round because the switch keeps its value from one request to the next.
    service.scriptUnreachable(c.unreachable);
    // Two layers tell two things apart: the outer one is filled once the handler has run, the
    // inner one is the answer. An unreachable service fills the outer and leaves the inner empty.
    std::optional<std::optional<LeaderboardPage>> got;
    service.requestLeaderboard(c.category, c.scope, [&](const auto& page) { got = page; });
    EXPECT_FALSE(got) << "answers come with the next frame, never inside the call";
    service.deliverAnswers();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, c.expected);
  }
  // The last case left the service unreachable, which would empty the achievements answer too.
  service.scriptUnreachable(false);
  std::optional<std::vector<AchievementProgress>> list;
  service.requestAchievements([&](const auto& answer) { list = answer; });
  service.deliverAnswers();
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, (std::vector<AchievementProgress>{{"hexlume.gamma", 40}}));
  // Requests are logged in the order of the cases, unreachable or not, so index 1 is the second
  // case, whose scope was week. The log holds the scope as text.
  EXPECT_EQ(service.callsOf("requestLeaderboard").at(1).scope, "week");
  EXPECT_EQ(service.countOf("requestAchievements"), 1);
}

TEST(ServiceRecording, ARealServiceBehindItHearsEveryCallAndAnswersThem) {
  auto inner = std::make_unique<RecordingGameService>();
  // Taken before forwardTo receives ownership, so that the test can still look at the inner
  // service. The pointer is good for as long as service keeps it.
  RecordingGameService* real = inner.get();
  real->scriptLogin(LocalPlayer{"p1", "ADA"});
  RecordingGameService service;
  service.forwardTo(std::move(inner));
  std::vector<bool> answers;
  // The outer service has no login scripted, so the true that arrives can come only from the inner
  // one.
  service.init([&](bool in) { answers.push_back(in); });
  service.reportScore("com.korvani.lumHD", 5);
  service.setAlias("BO");
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(service.isLoggedIn());
  // The inner login said "ADA", so "BO" shows that setAlias took effect behind the outer service.
  EXPECT_EQ(service.localPlayerAlias(), "BO");
  for (const char* op : {"init", "reportScore", "setAlias"}) {
    // Each call must appear once on both sides: neither swallowed by the outer service nor passed
    // on twice.
    EXPECT_EQ(service.countOf(op), 1) << op;
    EXPECT_EQ(real->countOf(op), 1) << op;
  }
}

}  // namespace
