/*
 * Logs the device in to a game server over HTTP and delivers queued scores, achievements and names
 * to it, one at a time. pump() decides the next step: register or check the player first, then
 * send the front of the queue. Answer callbacks clear the busy flag, update the login, queue or
 * retry time, and usually pump again. A report stays queued until the server has accepted it or
 * refused it for good, so it outlasts failed connections. Nothing of this starts before init().
 * Leaderboard, replay and achievement reads bypass the queue and are not retried; their answers
 * are checked field by field, and a bad one reaches the handler as nullopt.
 */
#include "platform/OnlineGameService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/Base64.h"

namespace platform {

namespace {

using Json = nlohmann::json;
using Kind = QueuedReport::Kind;

// A steady clock, so that setting the device's time neither shortens nor prolongs a retry wait.
double steadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool succeeded(const HttpAnswer& a) { return a.status >= 200 && a.status < 300; }
// Worth asking again later: no answer, the server busy or failing, or too many requests.
bool isPassing(const HttpAnswer& a) { return a.status == 0 || a.status == 408 || a.status == 429 || a.status >= 500; }

// The server's answers are read as strictly as any input from the network.
Json parsed(const HttpAnswer& a) {
  constexpr std::size_t kLongestAnswer = 256 * 1024;
  if (a.body.size() > kLongestAnswer) return Json();
  // With exceptions off, malformed text gives a discarded value. Like the null returned for an
  // oversized body, it fails the callers' is_object() checks, so they need no separate error path.
  return Json::parse(a.body, nullptr, false);
}

// A missing field, another type and a text of more than longest bytes all give nullopt; nothing is
// truncated.
std::optional<std::string> textField(const Json& j, const char* name, std::size_t longest) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  std::string s = it->get<std::string>();
  if (s.size() > longest) return std::nullopt;
  return s;
}

std::optional<long long> wholeField(const Json& j, const char* name) {
  auto it = j.find(name);
  // The JSON library holds 5.0 as a floating-point number, so it is refused here although its
  // value is whole.
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<long long>();
}

// The server's error word, for a console line: letters and underscores only.
std::string errorWord(const HttpAnswer& a) {
  Json j = parsed(a);
  std::string word = j.is_object() ? textField(j, "error", 32).value_or("") : "";
  word.erase(std::remove_if(word.begin(), word.end(), [](char c) { return !std::isalpha(static_cast<unsigned char>(c)) && c != '_'; }),
             word.end());
  // Status 409 with the error "name_taken" gives "409 name_taken"; without a usable word the
  // status stands alone.
  return std::to_string(a.status) + (word.empty() ? "" : " " + word);
}

// One malformed entry refuses the whole list, so a caller never gets a board with gaps. Ranks
// start at 1, so a playerRank of 0 marks no entry as the player's.
std::optional<std::vector<LeaderboardEntry>> entriesFrom(const Json& list, long playerRank) {
  constexpr std::size_t kLongestList = 50;
  if (!list.is_array() || list.size() > kLongestList) return std::nullopt;
  std::vector<LeaderboardEntry> out;
  for (const Json& e : list) {
    if (!e.is_object()) return std::nullopt;
    auto rank = wholeField(e, "rank");
    auto value = wholeField(e, "value");
    auto alias = textField(e, "alias", 64);
    if (!rank || *rank < 1 || !value || !alias) return std::nullopt;
    LeaderboardEntry entry{static_cast<long>(*rank), *alias, *value, *rank == playerRank};
    // The check's fields are optional (an older server sends none), but never of another type.
    if (auto verified = e.find("verified"); verified != e.end()) {
      if (!verified->is_boolean()) return std::nullopt;
      entry.verified = verified->get<bool>();
    }
    if (e.contains("scoreId")) {
      auto id = wholeField(e, "scoreId");
      if (!id || *id < 1) return std::nullopt;
      entry.scoreId = *id;
    }
    if (e.contains("verification")) {
      auto word = textField(e, "verification", 16);
      if (!word) return std::nullopt;
      // Another word is accepted and just means that there is no replay to ask for.
      entry.hasReplay = *word == "verified" || *word == "unverified" || *word == "pending";
    }
    out.push_back(entry);
  }
  return out;
}

// A replay file sent by some player: the bytes once decoded, no larger than the service takes.
std::optional<std::string> replayFrom(const HttpAnswer& a) {
  if (a.status != 200) return std::nullopt;
  Json j = parsed(a);
  if (!j.is_object() || j.size() != 1) return std::nullopt;
  // Base64 writes 4 characters for each 3 bytes begun: a limit of 10 bytes would allow (10 + 2) /
  // 3 * 4 = 16 characters. Those could hold up to 12 bytes, so the byte limit is passed to the
  // decoder as well.
  auto text = textField(j, "replay", (ReportQueue::kLargestReplay + 2) / 3 * 4);
  if (!text) return std::nullopt;
  return fromBase64(*text, ReportQueue::kLargestReplay);
}

std::optional<LeaderboardPage> pageFrom(const HttpAnswer& a, const std::string& category, LeaderboardScope scope) {
  if (a.status != 200) return std::nullopt;
  Json j = parsed(a);
  if (!j.is_object()) return std::nullopt;
  // 0 stands for a player without a rank on this board. The page is still valid then, and "around"
  // is not read.
  long playerRank = 0;
  if (auto me = j.find("me"); me != j.end() && me->is_object())
    if (auto rank = wholeField(*me, "rank"); rank && *rank >= 1) playerRank = static_cast<long>(*rank);
  // A missing "entries" becomes null, which entriesFrom() refuses, while a missing "around" below
  // becomes an empty array and is accepted. value() throws on anything but an object, hence the
  // check above.
  auto top = entriesFrom(j.value("entries", Json()), playerRank);
  if (!top) return std::nullopt;
  LeaderboardPage page{category, scope, *top, {}};
  if (playerRank) {
    auto around = entriesFrom(j.value("around", Json::array()), playerRank);
    if (!around) return std::nullopt;
    page.aroundPlayer = *around;
  }
  return page;
}

std::optional<std::vector<AchievementProgress>> achievementsFrom(const HttpAnswer& a) {
  if (a.status != 200) return std::nullopt;
  Json j = parsed(a);
  if (!j.is_object()) return std::nullopt;
  auto list = j.find("achievements");
  if (list == j.end() || !list->is_array() || list->size() > 100) return std::nullopt;
  std::vector<AchievementProgress> out;
  for (const Json& e : *list) {
    if (!e.is_object()) return std::nullopt;
    auto id = textField(e, "id", 64);
    auto percent = e.find("percent");
    if (!id || percent == e.end() || !percent->is_number()) return std::nullopt;
    double p = percent->get<double>();
    if (!std::isfinite(p) || p < 0 || p > 100) return std::nullopt;
    out.push_back({*id, p});
  }
  return out;
}

// The word goes into a request path unescaped, so characters such as '/', '?' or '&' must not get
// through: they would change which resource is asked for.
bool isCategoryWord(const std::string& s) {
  return !s.empty() && s.size() <= 64 &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.'; });
}

}  // namespace

bool isServiceAddress(const std::string& address) {
  constexpr std::size_t kLongest = 200;
  // rfind with position 0 tests the beginning of the text alone. start becomes the length of the
  // scheme, or 0 when neither scheme matches.
  std::size_t start = address.rfind("http://", 0) == 0 ? 7 : address.rfind("https://", 0) == 0 ? 8 : 0;
  if (!start || address.size() > kLongest || address.size() == start) return false;
  const std::string rest = address.substr(start);
  // rest has at least one character, as an address that is just a scheme was refused above. A
  // leading '/' or ':' would mean that the host is missing.
  if (rest[0] == '/' || rest[0] == ':') return false;
  return std::all_of(rest.begin(), rest.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '/' || c == '_' ||
           c == '[' || c == ']';
  });
}

// Sends nothing by itself. Credentials and unsent reports from an earlier run are loaded here and
// wait for init(). An empty clock is replaced by steadyMs.
OnlineGameService::OnlineGameService(std::string address, const std::filesystem::path& documentsDir,
                                     std::unique_ptr<HttpClient> http, Clock clock, std::function<std::string()> newKey)
    : address_(std::move(address)),
      credentialsFile_(documentsDir / PlayerCredentials::kFileName),
      queue_(documentsDir / ReportQueue::kFileName, std::move(newKey)),
      credentials_(loadPlayerCredentials(credentialsFile_, address_)),
      clock_(clock ? std::move(clock) : steadyMs),
      http_(std::move(http)) {
  if (!queue_.empty())
    std::cout << "Game service: " << queue_.reports().size() << " reports from before wait to be sent" << std::endl;
}

OnlineGameService::~OnlineGameService() = default;

// A login waiting for its retry time does not count as work: with an empty queue and no request
// out, the service is idle even when not logged in.
bool OnlineGameService::idle() const { return queue_.empty() && http_->outstanding() == 0; }

// May be called repeatedly. An empty handler keeps the earlier one, and backoffMs_ is left as it
// is, so an attempt that fails again still lengthens the wait.
void OnlineGameService::init(LoginHandler onAnswer) {
  if (onAnswer) onLogin_ = std::move(onAnswer);
  if (!started_) std::cout << "Game service: " << address_ << std::endl;
  started_ = true;
  // Coming back from the background is a good moment to try again at once.
  retryAtMs_ = 0;
  pump();
}

// The pump() here also starts retries whose time has come without any answer arriving, so this has
// to be called regularly.
void OnlineGameService::deliverAnswers() {
  http_->deliverAnswers();
  pump();
}

// Only what pump() would do next, once its retry time has come: a login not yet made or a
// report waiting. While a request is out, its answer is what wakes the loop.
double OnlineGameService::msUntilWanted() const {
  const bool workWaits = !loggedIn_ || !queue_.empty();
  // Infinity tells the caller that no timed wake-up is needed. Otherwise, with a retry due at
  // 12000 and the clock at 10000, the result is 2000; an overdue retry gives 0.
  if (!started_ || loginBusy_ || reportBusy_ || !workWaits) return std::numeric_limits<double>::infinity();
  return std::max(0.0, retryAtMs_ - clock_());
}

// Does nothing while a login or report is out or a retry is not yet due, so other methods may call
// it after any change. The login comes first because sendReport() needs credentials_.
void OnlineGameService::pump() {
  if (!started_ || loginBusy_ || reportBusy_ || clock_() < retryAtMs_) return;
  if (!loggedIn_) {
    if (credentials_) checkPlayer();
    else registerPlayer();
    return;
  }
  if (!queue_.empty()) sendReport(queue_.reports().front());
}

void OnlineGameService::retryLater(const HttpAnswer& answer) {
  backoffMs_ = backoffMs_ == 0 ? kFirstRetryMs : std::min(backoffMs_ * 2, kLongestRetryMs);
  // The longer of the own backoff and the server's request wins, the latter capped at 300 seconds.
  // With a backoff of 8000 ms, a server asking for 30 seconds gets 30000, and one asking for an
  // hour gets 300000.
  double wait = std::max(backoffMs_, std::min(answer.retryAfterSeconds, 300.0) * 1000);
  retryAtMs_ = clock_() + wait;
}

// The handler hears of a failure at most once, as the first answer, but of each login, including
// one after a new registration.
void OnlineGameService::answerLogin(bool loggedIn) {
  // A late login is told too; a failure after the first answer changes nothing for the game.
  if (loginAnswered_ && !loggedIn) return;
  loginAnswered_ = true;
  if (onLogin_) onLogin_(loggedIn);
}

void OnlineGameService::registerPlayer() {
  loginBusy_ = true;
  http_->send({"POST", "/v1/players", "{}", ""}, [this](const HttpAnswer& a) {
    // Must be cleared before anything below, or the pump() in loggedInAs() would return without
    // sending the waiting reports.
    loginBusy_ = false;
    Json j = a.status == 201 ? parsed(a) : Json();
    if (j.is_object()) {
      // Missing or overlong fields become empty strings, and isWellFormed() decides whether the
      // result can be used. If not, the answer counts as a failed login even with status 201.
      PlayerCredentials c{address_, textField(j, "playerId", 64).value_or(""), textField(j, "token", 64).value_or("")};
      if (c.isWellFormed()) {
        // Written to the file the constructor reads, so that a later start checks this player
        // instead of registering another.
        savePlayerCredentials(credentialsFile_, c);
        credentials_ = c;
        std::cout << "Game service: this device is registered as player " << c.playerId << std::endl;
        loggedInAs(textField(j, "alias", 64).value_or("PLAYER"));
        return;
      }
    }
    loginFailed(a);
  });
}

void OnlineGameService::checkPlayer() {
  loginBusy_ = true;
  http_->send({"GET", "/v1/players/me", "", credentials_->authorization()}, [this](const HttpAnswer& a) {
    loginBusy_ = false;
    // A 401 alone discards the credentials. Other failures, including a 200 without a usable
    // alias, keep them and try the same player again later.
    if (a.status == 401) return credentialsRefused();
    Json j = a.status == 200 ? parsed(a) : Json();
    if (auto alias = j.is_object() ? textField(j, "alias", 64) : std::nullopt) return loggedInAs(*alias);
    loginFailed(a);
  });
}

void OnlineGameService::credentialsRefused() {
  // The server no longer knows this player (removed by its admin, or another database): the
  // device registers anew, and what waits in the queue goes to the new player.
  std::cout << "Game service: the server does not know this device's player, registering again" << std::endl;
  // With no credentials, the pump() below goes to registerPlayer() at once. Callers must have
  // cleared their busy flag first. The stored file stays until the new registration overwrites it.
  credentials_.reset();
  loggedIn_ = false;
  pump();
}

void OnlineGameService::loggedInAs(const std::string& serverAlias) {
  loggedIn_ = true;
  backoffMs_ = 0;
  // A name typed while offline is the player's name, though the server has not heard it yet.
  const QueuedReport* waiting = queue_.pendingAlias();
  alias_ = waiting ? waiting->name : serverAlias;
  // alias_ and loggedIn_ are set before this, because the game may call requestLocalPlayer() from
  // its handler.
  answerLogin(true);
  pump();
}

void OnlineGameService::loginFailed(const HttpAnswer& a) {
  std::cout << "Game service: no login at " << address_ << " ("
            << (a.status ? errorWord(a) : std::string("no answer")) << "), trying again later" << std::endl;
  // Set before the handler is told: if it calls init() to try again at once, that reset of the
  // retry time must not be overwritten.
  retryLater(a);
  answerLogin(false);
}

// Needs credentials_, which pump() ensures by sending reports after a login. The report stays in
// the queue meanwhile; reportAnswered() takes it out.
void OnlineGameService::sendReport(const QueuedReport& r) {
  HttpRequest request{"POST", "", "", credentials_->authorization()};
  Json body;
  switch (r.kind) {
    case Kind::score:
      request.path = "/v1/scores";
      // The queue holds values as doubles, and llround makes the score a JSON integer again:
      // 1200.0 is sent as 1200.
      body = {{"category", r.name}, {"value", std::llround(r.value)}, {"key", r.key}};
      if (!r.replay.empty()) body["replay"] = toBase64(r.replay);
      break;
    case Kind::achievement:
      request.path = "/v1/achievements";
      body = {{"id", r.name}, {"percent", r.value}, {"key", r.key}};
      break;
    case Kind::alias:
      request.method = "PUT";
      request.path = "/v1/players/me/alias";
      body = {{"alias", r.name}};
      break;
  }
  // dump() throws on strings that are not valid UTF-8, so names must be well formed by now.
  request.body = body.dump();
  reportBusy_ = true;
  // The report is captured by copy, since the queue can change while the request is out and a
  // reference into it could dangle.
  http_->send(std::move(request), [this, r](const HttpAnswer& a) { reportAnswered(r, a); });
}

// Sorts the answer into three outcomes: a 401 or a passing failure such as 503 leaves the report
// queued, while success or a lasting refusal such as 400 removes it and lets the next one go.
void OnlineGameService::reportAnswered(const QueuedReport& r, const HttpAnswer& a) {
  reportBusy_ = false;
  if (a.status == 401) return credentialsRefused();
  if (isPassing(a)) return retryLater(a);
  backoffMs_ = 0;
  if (!succeeded(a))
    // Refused for what it is: sent again it would be refused again and hold up the rest.
    std::cout << "Game service: the server refused the report of " << r.name << " (" << errorWord(a) << "), dropped"
              << std::endl;
  // Removed by key rather than as the front, because reports may have been added since it was
  // sent.
  queue_.remove(r.key);
  pump();
}

void OnlineGameService::requestLocalPlayer(std::function<void(const LocalPlayer&)> onPlayer) {
  // Before a login the handler is not called at all, not even later.
  if (loggedIn_ && onPlayer) onPlayer({credentials_->playerId, alias_});
}

void OnlineGameService::setAlias(const std::string& alias) {
  queue_.add({.kind = Kind::alias, .name = alias});
  // Takes effect locally at once, so requestLocalPlayer() gives the new name before the server has
  // answered.
  alias_ = alias;
  pump();
}

void OnlineGameService::reportScore(const std::string& category, long long value) {
  reportScoreWithReplay(category, value, {});
}

void OnlineGameService::reportScoreWithReplay(const std::string& category, long long value, const std::string& replay) {
  // A double holds whole numbers exactly up to 2^53, so larger scores may be rounded here.
  queue_.add({.kind = Kind::score, .name = category, .value = static_cast<double>(value), .replay = replay});
  pump();
}

void OnlineGameService::reportAchievement(const std::string& id, double percentComplete, bool) {
  // Keeps the 0 to 100 range that achievementsFrom() demands of the server: 120 becomes 100, and
  // NaN or infinity becomes 0.
  double percent = std::isfinite(percentComplete) ? std::clamp(percentComplete, 0.0, 100.0) : 0;
  queue_.add({.kind = Kind::achievement, .name = id, .value = percent});
  pump();
}

// Works without a login, with an empty authorization when there are no credentials. A bad category
// is answered before this returns, so the handler must be ready for an immediate call.
void OnlineGameService::requestLeaderboard(const std::string& category, LeaderboardScope scope, PageHandler onPage) {
  if (!isCategoryWord(category)) {
    if (onPage) onPage(std::nullopt);
    return;
  }
  std::string path = "/v1/leaderboards/" + category + "?scope=" + leaderboardScopeName(scope) +
                     "&limit=" + std::to_string(kBoardLength) + "&around=" + std::to_string(kAroundPlayer);
  http_->send({"GET", path, "", credentials_ ? credentials_->authorization() : ""},
              [category, scope, onPage](const HttpAnswer& a) {
                if (onPage) onPage(pageFrom(a, category, scope));
              });
}

void OnlineGameService::requestReplay(long long scoreId, ReplayHandler onReplay) {
  if (scoreId < 1) {
    if (onReplay) onReplay(std::nullopt);
    return;
  }
  http_->send({"GET", "/v1/scores/" + std::to_string(scoreId) + "/replay", "", ""}, [onReplay](const HttpAnswer& a) {
    if (onReplay) onReplay(replayFrom(a));
  });
}

void OnlineGameService::requestAchievements(AchievementsHandler onList) {
  // Credentials are enough here; the login itself need not have been confirmed yet.
  if (!credentials_) {
    if (onList) onList(std::nullopt);
    return;
  }
  http_->send({"GET", "/v1/players/me/achievements", "", credentials_->authorization()},
              [this, onList](const HttpAnswer& a) {
                auto list = achievementsFrom(a);
                // What waits in the queue is the player's progress too.
                if (list)
                  for (const QueuedReport& r : queue_.reports()) {
                    // Queued progress can raise the server's figure but not lower it: 40 from the
                    // server and 60 waiting give 60, while 30 waiting leaves 40. An id the server
                    // did not list is added. A failed answer stays nullopt instead of becoming a
                    // list of queued items alone.
                    if (r.kind != Kind::achievement) continue;
                    auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.id == r.name; });
                    if (it == list->end()) list->push_back({r.name, r.value});
                    else it->percent = std::max(it->percent, r.value);
                  }
                if (onList) onList(list);
              });
}

}  // namespace platform
