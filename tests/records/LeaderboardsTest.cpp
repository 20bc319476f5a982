// What the game sends to the game service: scores, achievements, the tile counter at game over,
// the pending list, and the leaderboard viewer.
#include <gtest/gtest.h>

#include <sstream>

#include "common/LeaderboardViewerProbe.h"
#include "common/LeaderboardsProbe.h"
#include "records/ScoresFixture.h"

using namespace hexlume;
using platform::ServiceCall;

namespace {

// The reports only, in the order they were sent.
std::vector<std::string> reports(Scores& s) {
  // Turns the recorded calls into short texts, so that a test can compare order, id and value in
  // one go. Calls with another op, such as requestLeaderboard, are left out.
  std::vector<std::string> out;
  for (const ServiceCall& c : s.app.gameService().calls()) {
    if (c.op == "reportScore") out.push_back("score " + c.id + " " + std::to_string(static_cast<long long>(c.value)));
    if (c.op == "reportAchievement") {
      // A stream writes 99.6 and 100, where std::to_string would write 99.600000 and 100.000000.
      std::ostringstream line;
      line << "achievement " << c.id << " " << c.value << (c.flag ? " banner" : "");
      out.push_back(line.str());
    }
  }
  return out;
}

// The two phone classes use the ids without HD, and the other four, desktop included, use the HD
// ones. Scores and achievements have different prefixes, so both are checked.
TEST(Leaderboards, EachDeviceClassReportsToItsEdition) {
  struct Case {
    const char* device;
    const char* theDevice;
    const char* score;
    const char* level;
    const char* arcade;
    const char* achievement;
  };
  const Case cases[] = {
      {"ipad", "iPad", "com.korvani.lumHD", "com.korvani.lumHDLevel", "com.korvani.lumHDArcade", "hexlumeHD.eos"},
      {"ipad-retina", "newiPad", "com.korvani.lumHD", "com.korvani.lumHDLevel", "com.korvani.lumHDArcade",
       "hexlumeHD.eos"},
      {"iphone", "iPhone", "com.korvani.lum", "com.korvani.lumLevel", "com.korvani.lumArcade", "hexlume.eos"},
      {"iphone-tall", "iPhoneTall", "com.korvani.lum", "com.korvani.lumLevel", "com.korvani.lumArcade",
       "hexlume.eos"},
      {"android", "android", "com.korvani.lumHD", "com.korvani.lumHDLevel", "com.korvani.lumHDArcade",
       "hexlumeHD.eos"},
      {"desktop", "default", "com.korvani.lumHD", "com.korvani.lumHDLevel", "com.korvani.lumHDArcade",
       "hexlumeHD.eos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    // With a player name the service answers the login with that player; without one nobody is
    // logged in and reports are held back.
    Scores s(c.device, "Ada");
    ASSERT_EQ(deviceClassName(s.game->device.deviceClass), c.theDevice);
    Leaderboards& gc = *s.leaderboards;
    // The caller passes the edition's word, with Level or Arcade added for the other two boards,
    // and submitScore puts the rest of the service id in front.
    gc.submitScore(4210, gc.edition().word);
    gc.submitScore(7, gc.edition().word + "Level");
    gc.submitScore(990, gc.edition().word + "Arcade");
    hexlume::LeaderboardsProbe::reportAchievement(gc, "eos");
    std::vector<ServiceCall> scores = s.app.gameService().callsOf("reportScore");
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].id, c.score);
    EXPECT_EQ(scores[0].value, 4210);
    EXPECT_EQ(scores[1].id, c.level);
    EXPECT_EQ(scores[1].value, 7);
    EXPECT_EQ(scores[2].id, c.arcade);
    std::vector<ServiceCall> achievements = s.app.gameService().callsOf("reportAchievement");
    ASSERT_EQ(achievements.size(), 1u);
    EXPECT_EQ(achievements[0].id, c.achievement);
    // Achievements are reported as a percentage, so 100 means fully earned.
    EXPECT_EQ(achievements[0].value, 100);
    EXPECT_FALSE(achievements[0].flag) << "the service's own banner stays off";
  }
}

TEST(Leaderboards, AClassicGameOverReportsInOrder) {
  Scores s("ipad", "Ada");
  ASSERT_TRUE(s.game->session.loggedIn.value_or(false));
  Leaderboards& gc = *s.leaderboards;
  // During the game: two combos of two taps and a perfect level.
  gc.unlockAchievement("double");
  gc.unlockAchievement("precise");
  // The repeat is kept on purpose in this test: while logged in, the pending list may hold an id
  // twice, and both are sent.
  gc.unlockAchievement("double");
  EXPECT_TRUE(reports(s).empty()) << "unlocking sends nothing";
  // Game over with 249 tiles, then the final score display 800 ms later.
  EXPECT_EQ(gc.addTilesAtGameOver(249), 249);
  gc.submitScore(12480, "lumHD");
  gc.submitScore(4, "lumHDLevel");
  // Sends the pending list in the order of unlocking, then empties it.
  gc.reportPendingAchievements();
  EXPECT_EQ(reports(s), (std::vector<std::string>{
                            "achievement hexlumeHD.gamma 99.6",
                            "achievement hexlumeHD.prisma 49.8",
                            "achievement hexlumeHD.chroma 24.9",
                            "score com.korvani.lumHD 12480",
                            "score com.korvani.lumHDLevel 4",
                            "achievement hexlumeHD.double 100",
                            "achievement hexlumeHD.precise 100",
                            "achievement hexlumeHD.double 100",
                        }));
  EXPECT_TRUE(hexlume::LeaderboardsProbe::pending(gc).empty());
  gc.reportPendingAchievements();
  EXPECT_EQ(reports(s).size(), 8u) << "an empty list sends nothing";
}

TEST(Leaderboards, TheTileCounterAddsUpInTheRecordFileAndDrivesTheCollectingAchievements) {
  // sentAtOnce holds only what this step reported. queued is the whole pending list after the
  // step, which grows because nothing is flushed until the end.
  struct Step {
    long long tiles;
    long long total;
    std::vector<std::string> sentAtOnce;
    std::vector<std::string> queued;
  };
  // gamma is sent at once even when full, and stays at 100 beyond 250 tiles. prisma and chroma are
  // sent at once only below their goals of 500 and 1000; from then on each game over queues them
  // again. So at 1000 tiles prisma is queued a second time and chroma for the first, and a game
  // over with 0 tiles adds both once more.
  const Step steps[] = {
      {249, 249, {"gamma 99.6", "prisma 49.8", "chroma 24.9"}, {}},
      {1, 250, {"gamma 100", "prisma 50", "chroma 25"}, {}},
      {250, 500, {"gamma 100", "chroma 50"}, {"prisma"}},
      {500, 1000, {"gamma 100"}, {"prisma", "prisma", "chroma"}},
      {0, 1000, {"gamma 100"}, {"prisma", "prisma", "chroma", "prisma", "chroma"}},
  };
  Scores s("ipad", "Ada");
  Leaderboards& gc = *s.leaderboards;
  std::size_t seen = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.total);
    EXPECT_EQ(gc.addTilesAtGameOver(step.tiles), step.total);
    // The counter must already be in the saved record when addTilesAtGameOver returns.
    Record saved = s.saved();
    ASSERT_EQ(saved.at("vars").size(), 2u);
    EXPECT_EQ(saved.at("vars")[0].text(), "tilesTotal");
    EXPECT_EQ(saved.at("vars")[1].text(), std::to_string(step.total));
    std::vector<std::string> sent;
    // Drops the first 22 characters, 12 for the word achievement with its space and 10 for the
    // edition's prefix with its dot, leaving texts such as "gamma 99.6".
    for (std::size_t i = seen; i < reports(s).size(); ++i) sent.push_back(reports(s)[i].substr(22));
    seen = reports(s).size();
    EXPECT_EQ(sent, step.sentAtOnce);
    EXPECT_EQ(hexlume::LeaderboardsProbe::pending(gc), step.queued);
  }
  gc.reportPendingAchievements();
  // The five queued entries are prisma three times and chroma twice, and repeats are not merged
  // while logged in.
  EXPECT_EQ(reports(s).size(), seen + 5) << "each flush sends what was queued again";
}

// A counter that is no number, missing, negative or far too large counts as 0, so adding 10 gives
// 10. A readable "12" is kept and gives 22.
TEST(Leaderboards, ADamagedCounterStartsAgainInsteadOfStoppingTheGame) {
  const std::pair<RecordList, long long> cases[] = {
      {{"tilesTotal", "lots"}, 10}, {{"tilesTotal"}, 10}, {{}, 10}, {{"tilesTotal", "-5"}, 10},
      {{"tilesTotal", "1e300"}, 10}, {{"tilesTotal", "12"}, 22}};
  for (const auto& [vars, total] : cases) {
    Scores s;
    testing::internal::CaptureStdout();
    // Replaces the list in memory, so the damage is met by the addition itself and not by loading
    // a file.
    s.game->records.game["vars"] = vars;
    EXPECT_EQ(s.leaderboards->addTilesAtGameOver(10), total);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.saved().at("vars")[1].text(), std::to_string(total));
    // The name and its value are both written back, even when the list had one entry or none.
    EXPECT_EQ(s.saved().at("vars").size(), 2u);
  }
}

TEST(Leaderboards, UnlockWithoutAnIdQueuesDefault) {
  Scores s("iphone-tall", "Ada");
  // Without an argument the id is the word default, and it gets the edition's prefix like any
  // other id.
  s.leaderboards->unlockAchievement();
  s.leaderboards->reportPendingAchievements();
  EXPECT_EQ(reports(s), (std::vector<std::string>{"achievement hexlume.default 100"}));
}

TEST(Leaderboards, AchievementsEarnedBeforeTheLoginAreSentWhenItArrives) {
  Scores s("ipad");  // the service answers: not logged in
  Leaderboards& gc = *s.leaderboards;
  gc.unlockAchievement("double");
  gc.unlockAchievement("electric");
  gc.unlockAchievement("double");
  // Without a login the flush sends nothing, but it reduces double, electric, double to the first
  // of each.
  gc.reportPendingAchievements();
  EXPECT_TRUE(s.app.gameService().callsOf("reportAchievement").empty()) << "nobody to send them to";
  EXPECT_EQ(hexlume::LeaderboardsProbe::pending(gc), (std::vector<std::string>{"double", "electric"})) << "kept, each once";
  // The unlock adds double again, and the next flush merges it again, so repeated games without a
  // login do not lengthen the list.
  gc.unlockAchievement("double");
  gc.reportPendingAchievements();
  EXPECT_EQ(hexlume::LeaderboardsProbe::pending(gc), (std::vector<std::string>{"double", "electric"}));

  // The player logs in; start-up hears the answer and hands it on.
  s.app.gameService().scriptLogin(platform::LocalPlayer{"G:1", "Ada"});
  // The scripted answer takes effect only when the start event is handled, which needs the frame
  // that follows.
  s.p().queueSystem(platform::SystemEvent::applicationStart);
  s.app.frame();
  ASSERT_TRUE(s.game->session.loggedIn.value_or(false));
  // Handing on the answer is what flushes the list; the login alone has not sent the waiting
  // achievements.
  gc.loginAnswered(true);
  EXPECT_EQ(reports(s), (std::vector<std::string>{"achievement hexlumeHD.double 100",
                                                  "achievement hexlumeHD.electric 100"}));
  EXPECT_TRUE(hexlume::LeaderboardsProbe::pending(gc).empty());

  // A failed login sends nothing and keeps what waits.
  Scores out("ipad");
  out.leaderboards->unlockAchievement("eos");
  out.leaderboards->loginAnswered(false);
  EXPECT_TRUE(out.app.gameService().callsOf("reportAchievement").empty());
  EXPECT_EQ(hexlume::LeaderboardsProbe::pending(*out.leaderboards), (std::vector<std::string>{"eos"}));
}

TEST(Leaderboards, LeaderboardsNeedALoginAndOpenOnce) {
  Scores out("ipad");
  // Without a login the request ends in an alert, and the viewer stays closed.
  out.leaderboards->showLeaderboards();
  auto& native = out.p().native();
  ASSERT_TRUE(native.alertOpen());
  EXPECT_EQ(native.alertTitle(), "Game Center");
  EXPECT_EQ(native.alertButtons(), (std::vector<std::string>{"OK"}));
  EXPECT_TRUE(out.app.findText("You must be logged in to Game Center to view leaderboards and achievements."));
  EXPECT_FALSE(out.game->leaderboardViewer.isOpen());
  // Alert buttons count from 1, so this is the OK button.
  EXPECT_TRUE(native.pressAlertButton(1));
  EXPECT_FALSE(native.alertOpen());

  Scores in("ipad", "Ada");
  Leaderboards& gc = *in.leaderboards;
  hexlume::LeaderboardViewer& viewer = in.game->leaderboardViewer;
  gc.showLeaderboards();
  EXPECT_TRUE(viewer.isOpen());
  // Leaderboards keeps its own note that the viewer is open, apart from the viewer's state, and
  // the two must agree.
  EXPECT_TRUE(hexlume::LeaderboardsProbe::viewerOpen(gc));
  EXPECT_EQ(hexlume::LeaderboardViewerProbe::scope(viewer), platform::LeaderboardScope::week);
  gc.showLeaderboards();
  std::vector<ServiceCall> asked = in.app.gameService().callsOf("requestLeaderboard");
  ASSERT_EQ(asked.size(), 1u) << "a second request while the viewer is open does nothing";
  EXPECT_EQ(asked[0].scope, "week");
  EXPECT_FALSE(in.p().native().alertOpen());

  // Closing the viewer directly must also reach Leaderboards and clear its note. If the note
  // stayed set, the two would disagree about whether the viewer is open.
  viewer.close();
  EXPECT_FALSE(hexlume::LeaderboardsProbe::viewerOpen(gc));
  gc.showLeaderboards();
  // The request after the close is a new one, so the service has now been asked twice.
  EXPECT_EQ(in.app.gameService().callsOf("requestLeaderboard").size(), 2u);
}

}  // namespace
