// The game service checks a score by playing its replay with the game's own code: a true score
// is verified, a score raised by one point is refused and leaves the board, a replay of another
// version stays unverified; and a ten-minute game's check fits its budget (bench/bench_replay
// measures its speed).
#include <gtest/gtest.h>

#include "ApiClient.h"
#include "EngineTest.h"
#include "InProcessServer.h"
#include "ReplayVerifier.h"
#include "Secrets.h"
#include "replay/ReplayFixture.h"

namespace hexlume::server::testing {
namespace {

using nlohmann::json;

// One Classic game on a tablet, recorded as the game records every game.
const hexlume::Replay& classicGame() {
  // A function-local static, so the game is played once per test process and the tests share the
  // same recording.
  static const hexlume::Replay replay = [] {
    RecordedGame g("ipad", hexlume::GameMode::classic, 12);
    g.play(5000);
    g.leave();
    g.app.advance(100);
    return *g.lastReplay();
  }();
  return replay;
}

TEST(ReplayVerifier, PlaysTheReplayAndComparesTheBoardAndTheValue) {
  const hexlume::Replay& game = classicGame();
  ASSERT_GT(game.result.score, 0);
  const std::string bytes = hexlume::encodeReplay(game);
  // Differs from the true replay in its version alone, which shows that the version decides
  // between unverified and refused.
  hexlume::Replay older = game;
  older.gameVersion = "0.9.0";
  // Here the replay's own stated result agrees with the submitted value, so comparing those two
  // would find nothing; playing the moves has to expose the extra point.
  hexlume::Replay raised = game;
  raised.result.score += 1;
  std::string damaged = bytes;
  // Flips the lowest bit of one byte a third of the way in; the length stays the same.
  damaged[damaged.size() / 3] ^= 1;
  struct Case {
    const char* what;
    const char* category;
    std::int64_t value;
    std::string replay;
    Verdict verdict;
  } cases[] = {
      {"the true score", "com.korvani.lumHD", game.result.score, bytes, Verdict::verified},
      {"the true level", "com.korvani.lumHDLevel", game.result.level, bytes, Verdict::verified},
      {"a score raised by one", "com.korvani.lumHD", game.result.score + 1, bytes, Verdict::refused},
      {"a result raised in the replay too", "com.korvani.lumHD", game.result.score + 1, hexlume::encodeReplay(raised),
       Verdict::refused},
      {"the phone edition's board", "com.korvani.lum", game.result.score, bytes, Verdict::refused},
      {"the Arcade board", "com.korvani.lumHDArcade", game.result.score, bytes, Verdict::refused},
      {"a damaged replay", "com.korvani.lumHD", game.result.score, damaged, Verdict::refused},
      {"another version's", "com.korvani.lumHD", game.result.score, hexlume::encodeReplay(older), Verdict::unverified},
  };
  ReplayVerifier verifier;
  ::testing::internal::CaptureStdout();
  // The value must fit both the board and the game: the same score with the same bytes is verified
  // on the first board, but refused on the phone edition's and the Arcade one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(verifier.verify(c.category, c.value, c.replay), c.verdict);
  }
  ::testing::internal::GetCapturedStdout();
}

TEST(ReplayVerifier, AReplayThatOutrunsItsBudgetStaysUnverified) {
  // With no time at all, even a true replay cannot be finished. The expected verdict is unverified
  // and not refused, so running out of time is not held against the score.
  ReplayVerifier hurried(std::chrono::milliseconds(0));
  const hexlume::Replay& game = classicGame();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(hurried.verify("com.korvani.lumHD", game.result.score, hexlume::encodeReplay(game)), Verdict::unverified);
  ::testing::internal::GetCapturedStdout();
}

class ReplayCheckTest : public StorageEngineTest {};

// Through the API as the game reports: the answer comes at once, the check follows.
TEST_P(ReplayCheckTest, ATrueScoreIsVerifiedAndARaisedOneLeavesTheBoard) {
  const hexlume::Replay& game = classicGame();
  const std::string replay = toBase64(hexlume::encodeReplay(game));
  ReplayVerifier verifier;
  // The server is given a pointer to the workers, and they use the verifier. Locals are destroyed
  // in reverse order, so this order of declaration stops the server first and keeps what it uses
  // alive until then.
  VerificationWorkers workers(*storage_, verifier, 2, 16);
  InProcessServer server(*storage_, &workers, {});
  httplib::Client client = server.client();
  TestPlayer me = registerPlayer(client);
  // Both submissions carry the same replay. The value is part of the key, so the second one is a
  // new score and not a retry of the first. Both get 201, since the verdict is not part of that
  // answer.
  for (std::int64_t value : {game.result.score, game.result.score + 1}) {
    json body = {{"category", "com.korvani.lumHD"}, {"value", value}, {"key", "game-" + std::to_string(value)},
                 {"replay", replay}};
    Answer a = call(client, "POST", "/v1/scores", body.dump(), me.bearer());
    EXPECT_EQ(a.status, 201) << a.body.dump();
  }
  ::testing::internal::CaptureStdout();
  // The states and the board read below are settled once the queued checks have run; without this
  // wait the test would race the workers.
  workers.drain();
  ::testing::internal::GetCapturedStdout();
  // Comparing the whole map also shows that no score with a third value was stored.
  std::map<std::int64_t, Verification> stateByValue;
  for (const StoredScore& s : storage_->scores(std::nullopt)) stateByValue[s.value] = s.verification;
  EXPECT_EQ(stateByValue, (std::map<std::int64_t, Verification>{{game.result.score, Verification::verified},
                                                                {game.result.score + 1, Verification::refused}}));
  // One player sent both scores and a board lists a player once. The raised score, being higher,
  // would hide the true one if its refusal had not taken it off.
  Answer board = call(client, "GET", "/v1/leaderboards/com.korvani.lumHD?scope=allTime");
  ASSERT_EQ(board.body["entries"].size(), 1u);
  EXPECT_EQ(board.body["entries"][0]["value"], game.result.score) << "the raised one is off the board";
  EXPECT_EQ(board.body["entries"][0]["verified"], true);
}

HEXLUME_ON_BOTH_ENGINES(ReplayCheckTest);

}  // namespace
}  // namespace hexlume::server::testing
