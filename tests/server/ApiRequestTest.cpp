// The HTTP API on each engine: a table of refused requests, each answered 4xx with its error
// word and nothing stored; the accepted ones; retries; limits; the replay check's hook.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <mutex>
#include <sstream>

#include "ApiClient.h"
#include "EngineTest.h"
#include "InProcessServer.h"
#include "Secrets.h"

namespace hexlume::server::testing {
namespace {

using nlohmann::json;

// Plays the game's side of the API through a real HTTP client and then looks behind the answers,
// straight into the storage. A test calls startServer before anything else, since the server and
// its client do not exist until then, and registers a player whose bearer token signs the later
// calls. The server and the test share one storage_ from the base fixture, so a test can read back
// what a request wrote or put in rows that no request would make. The tests of the replay check
// also hand the server workers with a verifier whose verdict depends only on the score's value.
constexpr const char* kBoard = "com.korvani.lumHD";

class ApiRequestTest : public StorageEngineTest {
 protected:
  // The client is made from the running server, so the order of the two lines matters. The workers
  // are borrowed by pointer and stay the caller's; null means that replays are not checked.
  void startServer(ApiSettings settings = {}, VerificationWorkers* verification = nullptr) {
    server_ = std::make_unique<InProcessServer>(*storage_, verification, settings);
    client_ = std::make_unique<httplib::Client>(server_->client());
  }

  // Everything a request could have changed, written out to compare before and after.
  std::string stored() {
    // Token hashes and verification states are not written out, so a change in those alone would
    // not show in the comparison.
    std::ostringstream out;
    for (const PlayerSummary& p : storage_->players()) {
      out << "player " << p.id << " " << p.alias << "\n";
      for (const Achievement& a : storage_->achievements(p.id)) out << " " << a.id << " " << a.percent << "\n";
    }
    // nullopt asks for the scores of every category, so a score stored under the wrong board shows
    // up too.
    for (const StoredScore& s : storage_->scores(std::nullopt))
      out << "score " << s.id << " " << s.playerId << " " << s.category << " " << s.value << " " << s.hasReplay << "\n";
    return out.str();
  }

  // Both stay null until startServer. A test may reset the server early, to act out a stop while
  // the storage lives on.
  std::unique_ptr<InProcessServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

// The kinds of Authorization header a table row can ask for. A row names a kind because the real
// id and token are known only once the player is registered.
enum class Auth { none, mine, wrongToken, unknownPlayer, malformed, basic };

// Builds the header from the registered player, so that each bad form differs from the good one in
// a single respect. The good form is "Bearer ", the id, a dot and the token.
std::string authorization(Auth auth, const TestPlayer& me) {
  switch (auth) {
    case Auth::none: return "";
    case Auth::mine: return me.bearer();
    // The id is real and the token has the right length, 64 hex digits, so only the comparison
    // with the stored hash can refuse it.
    case Auth::wrongToken: return "Bearer " + me.id + "." + std::string(64, 'a');
    // Sixteen zeros have the shape of a player id, so this one gets as far as the lookup and fails
    // because nobody has it.
    case Auth::unknownPlayer: return "Bearer 0000000000000000." + me.token;
    case Auth::malformed: return "Bearer " + me.id + me.token;
    // Leaves the switch for the return below it. With no default, a compiler can warn when a new
    // kind is not handled here.
    case Auth::basic: break;
  }
  return "Basic " + me.id;
}

// Pastes the fields in as raw text, so a row can send what a JSON builder would tidy up, such as
// 1e3 or a key without quotes. For example, the field "value":1 gives
// {"category":"com.korvani.lumHD","value":1}, which has no key.
std::string score(const std::string& fields) { return "{\"category\":\"com.korvani.lumHD\"," + fields + "}"; }

// A score whose replay is the two bytes 01 02, keyed by the value after `keyPrefix`.
std::string scoreWithReplay(int value, const std::string& keyPrefix) {
  // The value is part of the key, as in "verify-777", so scores of different values are never
  // taken for retries of one another.
  return score("\"value\":" + std::to_string(value) + ",\"key\":\"" + keyPrefix + std::to_string(value) +
               "\",\"replay\":\"AQI=\"");
}

// Runs the rows against one server and one player. Nothing may be stored, so no row depends on
// those before it and they can stand in any order.
TEST_P(ApiRequestTest, RefusedRequestsAnswer4xxAndStoreNothing) {
  startServer();
  TestPlayer me = registerPlayer(*client_);
  // Puts a score in place first, so the comparison would also notice a refused request that
  // removed or altered one. ASSERT ends the test if this fails, as the rows would then prove
  // little.
  ASSERT_EQ(call(*client_, "POST", "/v1/scores", scoreBody(kBoard, 50, "first-key"), me.bearer()).status, 201);
  struct Case {
    const char* what;
    const char* method;
    std::string path, body;
    Auth auth;
    int status;
    const char* error;
    // Last and with a default, so that only the row about the form post has to name a content
    // type.
    std::string contentType = "application/json";
  };
  // 5000 bytes is over the 4096 of an alias body. It is also far too long for an alias, so the
  // expected 413 shows that the size is judged before the content.
  const std::string big(5000, 'A');
  // 102400 bytes is over the 98304 of a score body. A run of 'A' whose length divides by four is
  // valid base64, so only the size can be at fault.
  const std::string huge(100 * 1024, 'A');
  const Case cases[] = {
      {"score without a token", "POST", "/v1/scores", scoreBody(kBoard, 10, "no-token-1"), Auth::none, 401, "unauthorized"},
      {"score with a wrong token", "POST", "/v1/scores", scoreBody(kBoard, 10, "bad-token-1"), Auth::wrongToken, 401, "unauthorized"},
      {"score of an unknown player", "POST", "/v1/scores", scoreBody(kBoard, 10, "no-player-1"), Auth::unknownPlayer, 401, "unauthorized"},
      {"token without the dot", "POST", "/v1/scores", scoreBody(kBoard, 10, "malformed-1"), Auth::malformed, 401, "unauthorized"},
      {"basic authorization", "POST", "/v1/scores", scoreBody(kBoard, 10, "basic-auth-1"), Auth::basic, 401, "unauthorized"},
      {"unknown category", "POST", "/v1/scores", scoreBody("com.korvani.other", 10, "category-1"), Auth::mine, 400, "invalid_category"},
      {"category as a number", "POST", "/v1/scores", R"({"category":5,"value":1,"key":"category-2"})", Auth::mine, 400, "invalid_category"},
      {"value with a fraction", "POST", "/v1/scores", score(R"("value":12.5,"key":"fraction-1")"), Auth::mine, 400, "invalid_value"},
      {"value with an exponent", "POST", "/v1/scores", score(R"("value":1e3,"key":"exponent-1")"), Auth::mine, 400, "invalid_value"},
      {"value as a string", "POST", "/v1/scores", score(R"("value":"12","key":"string-v-1")"), Auth::mine, 400, "invalid_value"},
      {"value as a boolean", "POST", "/v1/scores", score(R"("value":true,"key":"boolean-1")"), Auth::mine, 400, "invalid_value"},
      {"negative score", "POST", "/v1/scores", scoreBody(kBoard, -1, "negative-1"), Auth::mine, 400, "invalid_value"},
      {"score above the bound", "POST", "/v1/scores", scoreBody(kBoard, 100000001, "too-high-1"), Auth::mine, 400, "invalid_value"},
      {"score beyond 64 bits", "POST", "/v1/scores", score(R"("value":18446744073709551615,"key":"huge-val-1")"), Auth::mine, 400, "invalid_value"},
      {"level 0", "POST", "/v1/scores", scoreBody("com.korvani.lumLevel", 0, "level-zero"), Auth::mine, 400, "invalid_value"},
      {"level above the bound", "POST", "/v1/scores", scoreBody("com.korvani.lumHDLevel", 100001, "level-high"), Auth::mine, 400, "invalid_value"},
      {"key too short", "POST", "/v1/scores", scoreBody(kBoard, 10, "short"), Auth::mine, 400, "invalid_key"},
      {"key too long", "POST", "/v1/scores", scoreBody(kBoard, 10, std::string(65, 'k')), Auth::mine, 400, "invalid_key"},
      {"key with a space", "POST", "/v1/scores", scoreBody(kBoard, 10, "with space"), Auth::mine, 400, "invalid_key"},
      {"key with a quote", "POST", "/v1/scores", scoreBody(kBoard, 10, "key'--drop"), Auth::mine, 400, "invalid_key"},
      {"key as a number", "POST", "/v1/scores", score(R"("value":1,"key":12345678)"), Auth::mine, 400, "invalid_key"},
      {"missing key", "POST", "/v1/scores", score(R"("value":1)"), Auth::mine, 400, "missing_field"},
      {"unknown field", "POST", "/v1/scores", score(R"("value":1,"key":"unknown-1","cheat":true)"), Auth::mine, 400, "unknown_field"},
      {"replay not base64", "POST", "/v1/scores", score(R"("value":1,"key":"replay-1","replay":"!!!!")"), Auth::mine, 400, "invalid_replay"},
      {"replay padded inside", "POST", "/v1/scores", score(R"("value":1,"key":"replay-2","replay":"QQ==QUJD")"), Auth::mine, 400, "invalid_replay"},
      {"replay as a number", "POST", "/v1/scores", score(R"("value":1,"key":"replay-3","replay":7)"), Auth::mine, 400, "invalid_replay"},
      {"score body over 96 KiB", "POST", "/v1/scores", score(R"("value":1,"key":"huge-body","replay":")" + huge + "\"}"), Auth::mine, 413, "too_large"},
      {"not JSON", "POST", "/v1/scores", "category=com.korvani.lumHD", Auth::mine, 400, "invalid_json"},
      {"a JSON array", "POST", "/v1/scores", "[1,2]", Auth::mine, 400, "invalid_json"},
      {"a form post", "POST", "/v1/scores", scoreBody(kBoard, 10, "form-post-1"), Auth::mine, 415, "unsupported_media_type", "application/x-www-form-urlencoded"},
      {"registration with a field", "POST", "/v1/players", R"({"alias":"X"})", Auth::none, 400, "unknown_field"},
      {"alias empty", "PUT", "/v1/players/me/alias", R"({"alias":""})", Auth::mine, 400, "invalid_alias"},
      {"alias of 13 characters", "PUT", "/v1/players/me/alias", R"({"alias":"ABCDEFGHIJKLM"})", Auth::mine, 400, "invalid_alias"},
      {"alias of 13 letters of two bytes", "PUT", "/v1/players/me/alias", R"({"alias":"ÄÖÜÄÖÜÄÖÜÄÖÜÄ"})", Auth::mine, 400, "invalid_alias"},
      {"alias only spaces", "PUT", "/v1/players/me/alias", R"({"alias":"   "})", Auth::mine, 400, "invalid_alias"},
      {"alias with a bell", "PUT", "/v1/players/me/alias", R"({"alias":"A\u0007B"})", Auth::mine, 400, "invalid_alias"},
      {"alias with a line break", "PUT", "/v1/players/me/alias", R"({"alias":"A\nB"})", Auth::mine, 400, "invalid_alias"},
      {"alias turning the text around", "PUT", "/v1/players/me/alias", R"({"alias":"A\u202eB"})", Auth::mine, 400, "invalid_alias"},
      {"alias as a number", "PUT", "/v1/players/me/alias", R"({"alias":7})", Auth::mine, 400, "invalid_alias"},
      {"alias not UTF-8", "PUT", "/v1/players/me/alias", "{\"alias\":\"A\xff\"}", Auth::mine, 400, "invalid_json"},
      {"alias body over 4 KiB", "PUT", "/v1/players/me/alias", "{\"alias\":\"" + big + "\"}", Auth::mine, 413, "too_large"},
      {"alias without a token", "PUT", "/v1/players/me/alias", R"({"alias":"EVE"})", Auth::none, 401, "unauthorized"},
      {"achievement unknown", "POST", "/v1/achievements", R"({"id":"hexlumeHD.nope","percent":5})", Auth::mine, 400, "invalid_achievement"},
      {"achievement of another game", "POST", "/v1/achievements", R"({"id":"otherHD.gamma","percent":5})", Auth::mine, 400, "invalid_achievement"},
      {"achievement prefix alone", "POST", "/v1/achievements", R"({"id":"hexlume.","percent":5})", Auth::mine, 400, "invalid_achievement"},
      {"percent above 100", "POST", "/v1/achievements", R"({"id":"hexlume.gamma","percent":100.5})", Auth::mine, 400, "invalid_percent"},
      {"percent below 0", "POST", "/v1/achievements", R"({"id":"hexlume.gamma","percent":-0.1})", Auth::mine, 400, "invalid_percent"},
      {"percent as a string", "POST", "/v1/achievements", R"({"id":"hexlume.gamma","percent":"50"})", Auth::mine, 400, "invalid_percent"},
      {"achievement with a bad key", "POST", "/v1/achievements", R"({"id":"hexlume.gamma","percent":5,"key":"x"})", Auth::mine, 400, "invalid_key"},
      {"achievement without a token", "POST", "/v1/achievements", R"({"id":"hexlume.gamma","percent":5})", Auth::wrongToken, 401, "unauthorized"},
      {"unknown leaderboard", "GET", "/v1/leaderboards/com.korvani.nope", "", Auth::none, 404, "not_found"},
      {"unknown scope", "GET", "/v1/leaderboards/com.korvani.lumHD?scope=month", "", Auth::none, 400, "invalid_scope"},
      {"limit 0", "GET", "/v1/leaderboards/com.korvani.lumHD?limit=0", "", Auth::none, 400, "invalid_limit"},
      {"limit 51", "GET", "/v1/leaderboards/com.korvani.lumHD?limit=51", "", Auth::none, 400, "invalid_limit"},
      {"limit not a number", "GET", "/v1/leaderboards/com.korvani.lumHD?limit=1%3B", "", Auth::none, 400, "invalid_limit"},
      {"around 11", "GET", "/v1/leaderboards/com.korvani.lumHD?around=11", "", Auth::none, 400, "invalid_around"},
      {"unknown parameter", "GET", "/v1/leaderboards/com.korvani.lumHD?offset=5", "", Auth::none, 400, "unknown_field"},
      {"scope twice", "GET", "/v1/leaderboards/com.korvani.lumHD?scope=week&scope=today", "", Auth::none, 400, "invalid_query"},
      {"leaderboard with a wrong token", "GET", "/v1/leaderboards/com.korvani.lumHD", "", Auth::wrongToken, 401, "unauthorized"},
      {"replay of no score", "GET", "/v1/scores/999999/replay", "", Auth::none, 404, "not_found"},
      {"no such score", "GET", "/v1/scores/999999", "", Auth::none, 404, "not_found"},
      {"unknown route", "GET", "/v1/scores", "", Auth::mine, 404, "not_found"},
      {"delete without a token", "DELETE", "/v1/players/me", "", Auth::none, 401, "unauthorized"},
      {"my achievements with a wrong token", "GET", "/v1/players/me/achievements", "", Auth::wrongToken, 401, "unauthorized"},
  };
  for (const Case& c : cases) {
    // Taken anew for each row, so a row that does store something is reported once and does not
    // fail all the rows after it.
    std::string before = stored();
    Answer a = call(*client_, c.method, c.path, c.body, authorization(c.auth, me), c.contentType);
    EXPECT_EQ(a.status, c.status) << c.what;
    // value() gives the empty string when the field is absent, so an answer without an error word
    // fails here and does not throw.
    EXPECT_EQ(a.body.value("error", ""), c.error) << c.what;
    // Only the presence of the message is checked, so its wording can change freely; the error
    // word above cannot.
    EXPECT_TRUE(a.body.contains("message")) << c.what;
    EXPECT_EQ(stored(), before) << c.what << " changed what is stored";
  }
}

// One player's story told in order: later rows read what earlier ones stored, so a row moved,
// added or removed can change what the others expect.
TEST_P(ApiRequestTest, AcceptedRequestsAnswerWhatTheGameReads) {
  startServer();
  TestPlayer me = registerPlayer(*client_);
  // The tests of bad tokens copy these shapes, 16 and 64 lowercase hex digits.
  EXPECT_TRUE(isLowerHex(me.id, 16));
  EXPECT_TRUE(isLowerHex(me.token, 64));
  EXPECT_NE(storage_->findPlayer(me.id)->tokenHash, me.token) << "only the hash is kept";
  struct Case {
    const char* what;
    const char* method;
    std::string path, body;
    int status;
    json expected;  // fields of the answer that must hold these values
  };
  // The six accepted scores get the ids 1 to 6 in the order of their rows, which is why
  // "top-score" is scoreId 2 and the one with a replay is read at /v1/scores/6. A score added
  // before them shifts both. On lumHD the player posts 0, 5 and 7, so his value there is 7. The
  // alias keeps its outer and double spaces, and the board shows it the same way. The twelve
  // letters of two bytes are 24 bytes, so the alias limit counts characters.
  const Case cases[] = {
      {"health", "GET", "/v1/health", "", 200, {{"ok", true}, {"schema", kSchemaVersion}, {"version", "1.0.0"}}},
      {"who am I", "GET", "/v1/players/me", "", 200, {{"playerId", me.id}, {"alias", "PLAYER"}}},
      {"alias of 12 letters of two bytes", "PUT", "/v1/players/me/alias", R"({"alias":"ÄÖÜÄÖÜÄÖÜÄÖÜ"})", 200, {{"alias", "ÄÖÜÄÖÜÄÖÜÄÖÜ"}}},
      {"alias with inner spaces", "PUT", "/v1/players/me/alias", R"({"alias":" ANN  LEE "})", 200, {{"alias", " ANN  LEE "}}},
      {"the alias is kept", "GET", "/v1/players/me", "", 200, {{"alias", " ANN  LEE "}}},
      {"lowest score", "POST", "/v1/scores", scoreBody(kBoard, 0, "zero-score"), 201, {{"duplicate", false}, {"verified", false}}},
      {"highest score", "POST", "/v1/scores", scoreBody("com.korvani.lumArcade", 100000000, "top-score"), 201, {{"duplicate", false}}},
      {"lowest level", "POST", "/v1/scores", scoreBody("com.korvani.lumLevel", 1, "level-one"), 201, {{"duplicate", false}}},
      {"highest level", "POST", "/v1/scores", scoreBody("com.korvani.lumHDLevel", 100000, "level-max"), 201, {{"duplicate", false}}},
      {"key of 64 characters", "POST", "/v1/scores", scoreBody(kBoard, 5, std::string(64, '-')), 201, {{"duplicate", false}}},
      {"with a replay", "POST", "/v1/scores", score(R"("value":7,"key":"with-replay","replay":"AAEC/w==")"), 201, {{"verified", false}, {"verification", "unverified"}}},
      {"a score and its check", "GET", "/v1/scores/6", "", 200, {{"value", 7}, {"verification", "unverified"}, {"replay", true}}},
      {"achievement progress", "POST", "/v1/achievements", R"({"id":"hexlumeHD.gamma","percent":99.6})", 200, {{"id", "hexlumeHD.gamma"}, {"percent", 99.6}}},
      {"lower progress keeps the best", "POST", "/v1/achievements", R"({"id":"hexlumeHD.gamma","percent":10,"key":"ach-key-01"})", 200, {{"percent", 99.6}}},
      {"default achievement", "POST", "/v1/achievements", R"({"id":"hexlume.default","percent":100})", 200, {{"percent", 100}}},
      {"my achievements", "GET", "/v1/players/me/achievements", "", 200,
       {{"achievements", json::array({{{"id", "hexlume.default"}, {"percent", 100}}, {{"id", "hexlumeHD.gamma"}, {"percent", 99.6}}})}}},
      {"board of the week by default", "GET", "/v1/leaderboards/com.korvani.lumHD", "", 200, {{"scope", "week"}, {"me", {{"rank", 1}, {"value", 7}}}}},
      {"board of today", "GET", "/v1/leaderboards/com.korvani.lumHD?scope=today&limit=1&around=0", "", 200, {{"scope", "today"}}},
      {"board of all time", "GET", "/v1/leaderboards/com.korvani.lumArcade?scope=allTime&limit=50&around=10", "", 200,
       {{"entries", json::array({{{"rank", 1}, {"alias", " ANN  LEE "}, {"value", 100000000}, {"verified", false}, {"verification", "none"}, {"scoreId", 2}}})}}},
  };
  for (const Case& c : cases) {
    Answer a = call(*client_, c.method, c.path, c.body, me.bearer());
    EXPECT_EQ(a.status, c.status) << c.what;
    // Fields of the answer that are not listed are ignored, but a listed object or array must
    // match whole, including the order of its entries. A field that is missing reads as null and
    // so fails against its expected value.
    for (const auto& [field, value] : c.expected.items()) EXPECT_EQ(a.body[field], value) << c.what << ": " << field;
  }
  // Sent without a token, as anyone may fetch a replay. The text stands for the bytes 00 01 02 ff,
  // so a zero byte and a high byte must survive being stored and read back.
  Answer replay = call(*client_, "GET", "/v1/scores/6/replay");
  EXPECT_EQ(replay.status, 200);
  EXPECT_EQ(replay.body["replay"], "AAEC/w==");
  EXPECT_EQ(call(*client_, "GET", "/v1/leaderboards/com.korvani.lumHD").body["me"], nullptr) << "no token, no rank";
  // Deleting comes last because it ends the player: the same token is refused from then on, and
  // his scores in all categories go with him.
  EXPECT_EQ(call(*client_, "DELETE", "/v1/players/me", "", me.bearer()).status, 204);
  EXPECT_EQ(call(*client_, "GET", "/v1/players/me", "", me.bearer()).status, 401);
  EXPECT_TRUE(storage_->scores(std::nullopt).empty());
}

// Acts out a client that lost the first answer and sends the identical body again.
TEST_P(ApiRequestTest, ARetryWithTheSameKeyAnswersTheFirstScoreAndCountsOnce) {
  startServer();
  TestPlayer me = registerPlayer(*client_);
  Answer first = call(*client_, "POST", "/v1/scores", scoreBody(kBoard, 500, "game-0001"), me.bearer());
  Answer retry = call(*client_, "POST", "/v1/scores", scoreBody(kBoard, 500, "game-0001"), me.bearer());
  EXPECT_EQ(first.status, 201);
  // 200 in place of 201 tells the client that nothing new was created, while the scoreId is still
  // the one it missed.
  EXPECT_EQ(retry.status, 200);
  EXPECT_EQ(retry.body["duplicate"], true);
  EXPECT_EQ(retry.body["scoreId"], first.body["scoreId"]);
  // Looks at the rows themselves, since the answer could say "duplicate" and a second row still be
  // there.
  EXPECT_EQ(storage_->scores(std::nullopt).size(), 1u);
  Answer board = call(*client_, "GET", "/v1/leaderboards/com.korvani.lumHD?scope=allTime", "", me.bearer());
  EXPECT_EQ(board.body["entries"].size(), 1u);
}

// The numbers are chosen so that Ann's own limit is reached while the address still has requests
// left, and the address's limit after that.
TEST_P(ApiRequestTest, RateLimitsPerPlayerAndPerAddressAnswer429WithRetryAfter) {
  ApiSettings settings;
  // Both limits must be set before the server starts, as it is given the settings when it is made.
  settings.playerRequestsPerMinute = 3;
  settings.addressRequestsPerMinute = 8;
  startServer(settings);
  // Registrations carry no token, so they count for the address but not for either player.
  TestPlayer ann = registerPlayer(*client_), bob = registerPlayer(*client_);  // 2 of the address's 8
  // Uses up Ann's 3 and brings the address to 5.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(call(*client_, "GET", "/v1/players/me", "", ann.bearer()).status, 200);
  std::string before = stored();
  // Ann's 4th request and the address's 6th. A refused request still counts for the address, or
  // the 8th below would come one later.
  Answer limited = call(*client_, "POST", "/v1/scores", scoreBody(kBoard, 1, "limited-1"), ann.bearer());
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.body["error"], "rate_limited");
  // stoi throws when the header is missing or not a number, which fails the test as well. The
  // limits are per minute, so a wait is between 1 and 60 seconds.
  EXPECT_GE(std::stoi(limited.retryAfter), 1);
  EXPECT_LE(std::stoi(limited.retryAfter), 60);
  EXPECT_EQ(stored(), before);
  // The address's 7th, and Bob's first.
  EXPECT_EQ(call(*client_, "GET", "/v1/players/me", "", bob.bearer()).status, 200) << "another player goes on";
  EXPECT_EQ(call(*client_, "GET", "/v1/health").status, 200);  // the address's 8th
  // The 9th from this address. It carries no token, so only the address's limit can refuse it.
  Answer address = call(*client_, "GET", "/v1/health");
  EXPECT_EQ(address.status, 429);
  EXPECT_FALSE(address.retryAfter.empty());
}

// Verdicts chosen by the value, so that one test sees all three.
class VerdictByValue : public ScoreVerifier {
 public:
  // Called on the workers' threads. The two expectations show that the replay arrives as decoded
  // bytes, not as base64 text, and with the category it was sent for.
  Verdict verify(std::string_view category, std::int64_t value, std::string_view replay) override {
    EXPECT_EQ(category, kBoard);
    EXPECT_EQ(replay, std::string("\x01\x02", 2));
    // Values other than 777 and 888 come out as unverified, which 999 and 555 rely on in the tests
    // below.
    return value == 777 ? Verdict::refused : value == 888 ? Verdict::verified : Verdict::unverified;
  }
};

TEST_P(ApiRequestTest, TheVerifierMarksScoresAfterTheAnswerAndARefusedOneLeavesTheBoard) {
  // Declared before the workers that use it, so it is destroyed after them.
  VerdictByValue verifier;
  VerificationWorkers workers(*storage_, verifier, 2, 16);
  startServer({}, &workers);
  TestPlayer me = registerPlayer(*client_);
  // One score for each verdict. The answer says "pending" for all three, since the verdict is only
  // known later.
  for (int value : {777, 888, 999}) {
    Answer a = call(*client_, "POST", "/v1/scores", scoreWithReplay(value, "verify-"), me.bearer());
    EXPECT_EQ(a.status, 201);
    EXPECT_EQ(a.body["verified"], false) << "the answer never waits for the check";
    EXPECT_EQ(a.body["verification"], "pending");
  }
  call(*client_, "POST", "/v1/scores", scoreBody(kBoard, 5, "no-replay-1"), me.bearer());  // nothing to check
  // Waits for the checks to finish. Without it the states read below could still be pending,
  // depending on the threads.
  workers.drain();
  // Keyed by value, which works because the four scores have different values.
  std::map<std::int64_t, std::string> stateByValue;
  for (const StoredScore& s : storage_->scores(std::nullopt)) {
    stateByValue[s.value] = verificationName(s.verification);
    Answer asked = call(*client_, "GET", "/v1/scores/" + std::to_string(s.id));
    EXPECT_EQ(asked.status, 200);
    EXPECT_EQ(asked.body["verification"], verificationName(s.verification)) << "the same through the API";
  }
  // 5 came without a replay and stays "none", which is a different state from "unverified", where
  // a replay was sent but not confirmed.
  EXPECT_EQ(stateByValue, (std::map<std::int64_t, std::string>{
                              {5, "none"}, {777, "refused"}, {888, "verified"}, {999, "unverified"}}));
  Answer board = call(*client_, "GET", "/v1/leaderboards/com.korvani.lumHD?scope=allTime", "", me.bearer());
  // 999 stands above the verified 888, so an unverified score keeps its place by value.
  EXPECT_EQ(board.body["entries"][0]["value"], 999) << "the refused 777 is off the board, 999 is his best";
  EXPECT_EQ(board.body["entries"][0]["verification"], "unverified");
}

// Counts how often each value was checked, across every server process of a test.
class CountingVerifier : public ScoreVerifier {
 public:
  Verdict verify(std::string_view category, std::int64_t value, std::string_view replay) override {
    {
      // Several workers, and in the next test two sets of them, call this at once. The lock covers
      // only the count; the verdict needs none, as VerdictByValue has no state.
      std::lock_guard lock(mutex_);
      ++checks[value];
    }
    return byValue_.verify(category, value, replay);
  }
  // Read without the lock, so a test must look at it only after the workers are done.
  std::map<std::int64_t, int> checks;

 private:
  VerdictByValue byValue_;
  std::mutex mutex_;
};

// Leaves four checks for a restart to take up (777, 888, 999 and 555) and one it must not touch
// (444), then lets two servers compete for them.
TEST_P(ApiRequestTest, ChecksAStoppedServerLeftPendingAreTakenUpOnceAtTheNextStart) {
  CountingVerifier verifier;
  {
    // A server stopped before its checks ran: they stay pending, and it lets go of them.
    VerificationWorkers neverRun(*storage_, verifier, 0, 16);
    startServer({}, &neverRun);
    TestPlayer me = registerPlayer(*client_);
    for (int value : {777, 888, 999}) {
      Answer a = call(*client_, "POST", "/v1/scores", scoreWithReplay(value, "stopped-"), me.bearer());
      EXPECT_EQ(a.body["verification"], "pending");
    }
    // One left by a server that was killed long ago, and one a running server is checking now.
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    // Written past the API, since a request cannot choose its time of submission. An hour-old
    // pending score counts as abandoned, while one from this second may still be in a running
    // server's hands.
    for (auto [value, submittedAt] : {std::pair{555, now - 3600}, std::pair{444, now}})
      storage_->submitScore({me.id, kBoard, value, "direct-" + std::to_string(value), std::string("\x01\x02", 2),
                             submittedAt, Verification::pending});
    // The server goes first because it was given the address of neverRun, which ends with this
    // block.
    server_.reset();
  }
  // Two servers start over the database at once.
  ConnectionPool otherPool(address_, 4);
  // With a pool and storage of its own, the second server shares nothing with the first but the
  // database, so only the database can keep them from taking the same check.
  Storage otherStorage(otherPool);
  {
    // Both use the one verifier, so a check made by each of them would be counted as 2.
    VerificationWorkers first(*storage_, verifier, 2, 4), second(otherStorage, verifier, 2, 4);
    // Both resume before either is drained, so that they really compete. Draining the first in
    // between would leave nothing for the second.
    first.resumeUnfinished();
    second.resumeUnfinished();
    first.drain();
    second.drain();
  }
  // Comparing the whole map also proves that 444 was not checked, as it would otherwise have an
  // entry.
  EXPECT_EQ(verifier.checks, (std::map<std::int64_t, int>{{555, 1}, {777, 1}, {888, 1}, {999, 1}}))
      << "each left check made once, by one of the servers; the one still being checked left alone";
  // The counts show that the checks ran; this shows that their verdicts were written to the
  // database too.
  std::map<std::int64_t, std::string> stateByValue;
  for (const StoredScore& s : storage_->scores(std::nullopt)) stateByValue[s.value] = verificationName(s.verification);
  EXPECT_EQ(stateByValue, (std::map<std::int64_t, std::string>{
                              {444, "pending"}, {555, "unverified"}, {777, "refused"}, {888, "verified"}, {999, "unverified"}}));
}

// Without checks (or with their queue full) a score with a replay is not left pending for ever.
TEST_P(ApiRequestTest, WithoutChecksAScoreWithAReplayIsUnverified) {
  // The null pointer stands for a server that runs without checks.
  startServer({}, nullptr);
  TestPlayer me = registerPlayer(*client_);
  Answer a = call(*client_, "POST", "/v1/scores", score(R"("value":3,"key":"no-checks-1","replay":"AQI=")"), me.bearer());
  EXPECT_EQ(a.status, 201);
  // The final state is already in the answer, because nothing would come later to change
  // "pending".
  EXPECT_EQ(a.body["verification"], "unverified");
}

// TEST_P only describes the tests; they run through this line, once for each engine.
HEXLUME_ON_BOTH_ENGINES(ApiRequestTest);

}  // namespace
}  // namespace hexlume::server::testing
