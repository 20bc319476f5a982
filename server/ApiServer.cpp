/*
 * Answers the game's HTTP requests under /v1 and can serve a folder of static files beside them.
 * The constructor sets the limits and registers the handlers; after that bind must succeed before
 * run, which blocks until stop. A /v1 request first passes the limit for its address, then its
 * handler checks what it needs of token, path and body, calls the storage and writes a JSON reply.
 * The checking helpers write the error reply themselves, so a handler that gets nothing back from
 * them must return at once. Handlers run on the pool's threads and share the storage, the workers
 * and both rate limiters.
 */
#include "ApiServer.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>

#include "GameIdentifiers.h"
#include "RequestChecks.h"
#include "Secrets.h"

namespace hexlume::server {

namespace {

using nlohmann::json;

constexpr std::size_t kBodyLimit = 4 * 1024;
// Must leave room for a full replay in base64, which turns 3 bytes into 4 characters: 65536 bytes
// become 87384 characters, and 98304 leaves 10920 for the other fields. Raising kReplayLimit means
// raising this too.
constexpr std::size_t kScoreBodyLimit = 96 * 1024;
constexpr std::size_t kReplayLimit = 64 * 1024;
constexpr const char* kVersion = "1.0.0";
constexpr const char* kFirstAlias = "PLAYER";

void reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void fail(httplib::Response& res, int status, const std::string& error, const std::string& message) {
  reply(res, status, json{{"error", error}, {"message", message}});
}

std::int64_t unixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// A path as the log shows it: decoded paths may hold line breaks or terminal escapes, which
// would let a request write log lines of its own.
std::string printable(const std::string& text, std::size_t limit) {
  // The cut comes first, so limit counts bytes of the original text. Each byte outside printable
  // ASCII becomes one question mark, so a two-byte UTF-8 letter shows as two.
  std::string out = text.substr(0, limit);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  return out;
}

// The body as a JSON object with only the fields named; writes the 4xx and answers nullopt
// otherwise.
std::optional<json> readBody(const httplib::Request& req, httplib::Response& res, std::size_t limit,
                             const std::set<std::string>& required, const std::set<std::string>& optional = {}) {
  // The checks run from cheap to costly: size, media type, parsing, then the field names. Only the
  // names are checked here; the types and values are left to the caller.
  if (req.body.size() > limit) {
    fail(res, 413, "too_large", "the body is larger than " + std::to_string(limit) + " bytes");
    return std::nullopt;
  }
  // A prefix test, so "application/json; charset=utf-8" passes. An empty body needs no
  // Content-Type.
  if (!req.body.empty() && req.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
    fail(res, 415, "unsupported_media_type", "the body must be application/json");
    return std::nullopt;
  }
  // An empty body counts as an empty object, so it passes where no field is required and gets
  // missing_field elsewhere. The false turns parse exceptions off: bad JSON comes back as a
  // discarded value and ends in a 400 instead of the exception handler's 500.
  json body = req.body.empty() ? json::object() : json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    fail(res, 400, "invalid_json", "the body is not a JSON object");
    return std::nullopt;
  }
  for (const auto& [name, value] : body.items()) {
    if (!required.count(name) && !optional.count(name)) {
      fail(res, 400, "unknown_field", "unknown field \"" + name.substr(0, 40) + "\"");
      return std::nullopt;
    }
  }
  for (const std::string& name : required) {
    if (!body.contains(name)) {
      fail(res, 400, "missing_field", "the field \"" + name + "\" is missing");
      return std::nullopt;
    }
  }
  return body;
}

// The whole text must be the number: "7a" stops at the a and fails. A number outside the bounds
// has already been written to out when this answers false, so callers must not use out after a
// failure.
bool parseWhole(const std::string& text, long long lowest, long long highest, long long& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && out >= lowest && out <= highest;
}

// verified is true for just one of the verification states; verification names the exact state, so
// a client can tell a pending score from an unverified one.
json entryJson(const BoardEntry& e) {
  return {{"rank", e.rank},
          {"alias", e.alias},
          {"value", e.value},
          {"verified", e.verification == Verification::verified},
          {"verification", verificationName(e.verification)},
          {"scoreId", e.scoreId}};
}

}  // namespace

// Members are set up in the order the class declares them, so settings_ is filled before the
// limiters read it. They must read settings_ and not the parameter, which has been moved from by
// then.
ApiServer::ApiServer(Storage& storage, VerificationWorkers* verification, ApiSettings settings)
    : storage_(storage),
      verification_(verification),
      settings_(std::move(settings)),
      players_(settings_.playerRequestsPerMinute),
      addresses_(settings_.addressRequestsPerMinute) {
  int threads = settings_.threads;
  // httplib calls this when it starts to listen and takes ownership of the pool it gets. The count
  // is copied into the lambda, so it needs nothing from the constructor's frame later.
  http_.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  // One cap for all routes, so it has to be the largest of them; readBody applies the smaller one
  // to the routes that take kBodyLimit.
  http_.set_payload_max_length(kScoreBodyLimit);
  http_.set_read_timeout(10, 0);
  // A game keeps its connection for its reports; Nagle's delay would hold each small answer back.
  http_.set_keep_alive_max_count(1000);
  http_.set_tcp_nodelay(true);
  http_.set_write_timeout(10, 0);
  routes();
}

// The two httplib calls answer differently: bind_to_any_port gives the port or -1, bind_to_port
// only true or false, which is turned into the same form here.
int ApiServer::bind(const std::string& host, int port) {
  if (port == 0) return http_.bind_to_any_port(host);
  return http_.bind_to_port(host, port) ? port : -1;
}

bool ApiServer::run() { return http_.listen_after_bind(); }
void ApiServer::stop() { http_.stop(); }

// Both the address limit and the access log use this, so they agree on who the client is. Without
// trustProxy the header is ignored, since a client connecting directly could write anything into
// it.
std::string ApiServer::clientAddress(const httplib::Request& req) const {
  if (!settings_.trustProxy || !req.has_header("X-Real-IP")) return req.remote_addr;
  // The proxy writes an IPv4 or IPv6 address; anything else is not one and is not trusted.
  std::string address = req.get_header_value("X-Real-IP");
  bool plausible = !address.empty() && address.size() <= 45 &&
                   address.find_first_not_of("0123456789abcdefABCDEF.:") == std::string::npos;
  return plausible ? address : req.remote_addr;
}

void ApiServer::routes() {
  if (!settings_.webDir.empty()) {
    // httplib refuses paths that climb out of the folder ("..", encoded or not).
    http_.set_mount_point("/", settings_.webDir);
    // Extensions httplib has to be told about to send these types for the browser build's files.
    http_.set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
    http_.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
    // Every reload gets the newest build; offline play is the service worker's business.
    http_.set_file_request_handler(
        [](const httplib::Request&, httplib::Response& res) { res.set_header("Cache-Control", "no-cache"); });
  }
  http_.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
  // Runs before a route is looked up, so unknown /v1 paths count against the address as well.
  // Unhandled lets the request go on, Handled sends the reply written here.
  http_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // Static files are not counted: loading the page does not use up the address's allowance for
    // the API.
    if (req.path.rfind("/v1/", 0) != 0) return httplib::Server::HandlerResponse::Unhandled;
    int wait = addresses_.retryAfter(clientAddress(req), RateLimiter::Clock::now());
    if (wait == 0) return httplib::Server::HandlerResponse::Unhandled;
    res.set_header("Retry-After", std::to_string(wait));
    fail(res, 429, "rate_limited", "too many requests from this address");
    return httplib::Server::HandlerResponse::Handled;
  });
  // Statuses that httplib answers itself (no route, a body over the limit) get a JSON body too.
  http_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // httplib calls this for the handlers' own error statuses too. Their body is already written
    // and says more, so it must be left as it is.
    if (!res.body.empty()) return;
    if (res.status == 413) fail(res, 413, "too_large", "the body is too large");
    else if (res.status == 404) fail(res, 404, "not_found", "no such resource");
    else fail(res, res.status, "bad_request", "the request was refused");
  });
  // Last stop for whatever a handler throws, a storage failure for instance. The cause goes to
  // stderr only, and the client gets a fixed text that tells nothing about the inside.
  http_.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "hexlume-server: %s %s failed: %s\n", printable(req.method, 10).c_str(),
                 printable(req.path, 200).c_str(), what.c_str());
    fail(res, 500, "internal", "the server could not answer");
  });
  if (settings_.accessLog) {
    // Address, method, path and status only: never a header (the token) nor a body.
    http_.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
      std::fprintf(stderr, "%lld %s %s %s %d\n", static_cast<long long>(unixNow()), clientAddress(req).c_str(),
                   printable(req.method, 10).c_str(), printable(req.path, 200).c_str(), res.status);
    });
  }
  // Turns a member function into the callable httplib wants. this and the member pointer are
  // captured by value, so the result outlives this local helper, but the ApiServer has to outlive
  // the serving.
  auto bound = [this](void (ApiServer::*handler)(const httplib::Request&, httplib::Response&)) {
    return [this, handler](const httplib::Request& req, httplib::Response& res) { (this->*handler)(req, res); };
  };
  // httplib matches a pattern against the whole path, so /v1/players/me does not swallow
  // /v1/players/me/achievements.
  http_.Get("/v1/health", bound(&ApiServer::health));
  http_.Post("/v1/players", bound(&ApiServer::registerPlayer));
  http_.Put("/v1/players/me/alias", bound(&ApiServer::setAlias));
  http_.Get("/v1/players/me", bound(&ApiServer::me));
  http_.Delete("/v1/players/me", bound(&ApiServer::deleteMe));
  http_.Get("/v1/players/me/achievements", bound(&ApiServer::achievements));
  http_.Post("/v1/scores", bound(&ApiServer::submitScore));
  http_.Post("/v1/achievements", bound(&ApiServer::reportAchievement));
  http_.Get(R"(/v1/leaderboards/([A-Za-z.]{1,40}))", bound(&ApiServer::leaderboard));
  // At most 18 digits, so any id that matches fits a 64-bit integer. A longer one matches no route
  // and gets the 404 of the error handler.
  http_.Get(R"(/v1/scores/([0-9]{1,18}))", bound(&ApiServer::scoreState));
  http_.Get(R"(/v1/scores/([0-9]{1,18})/replay)", bound(&ApiServer::replay));
}

// The player id and the hash of the token of "Bearer <16 hex>.<64 hex>"; nullopt for any
// other header. The hash is made before any lookup: an unknown id costs the same work.
std::optional<ApiServer::Bearer> ApiServer::bearerOf(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  // The prefix is 7 characters, so the header must be 88 long with the dot at index 23. The length
  // is tested first, which keeps that index inside the string.
  if (header.size() != prefix.size() + 16 + 1 + 64 || header.rfind(prefix, 0) != 0 || header[prefix.size() + 16] != '.')
    return std::nullopt;
  std::string id = header.substr(prefix.size(), 16), token = header.substr(prefix.size() + 17);
  // Length alone would let other characters through; past this line both parts are known to be
  // plain lower-case hex.
  if (!isLowerHex(id, 16) || !isLowerHex(token, 64)) return std::nullopt;
  return Bearer{id, sha256Hex(token)};
}

// The id of a player whose token hashes to the stored hash; writes the 401 (or the 429) and
// answers nullopt otherwise.
std::optional<std::string> ApiServer::authenticate(const httplib::Request& req, httplib::Response& res) {
  if (auto bearer = bearerOf(req)) {
    auto player = storage_.findPlayer(bearer->playerId);
    // An unknown id and a wrong token fall through to the same 401, so the answer does not tell
    // whether the player exists. The player's limit is counted only after the token matched;
    // otherwise requests with a wrong token could use up somebody else's allowance.
    if (player && sameSecret(bearer->tokenHash, player->tokenHash)) {
      if (overPlayerLimit(bearer->playerId, res)) return std::nullopt;
      return bearer->playerId;
    }
  }
  fail(res, 401, "unauthorized", "a valid player token is needed");
  return std::nullopt;
}

// Counts this request for the player. True means the 429 with its Retry-After is already written
// and the caller must add nothing.
bool ApiServer::overPlayerLimit(const std::string& playerId, httplib::Response& res) {
  int wait = players_.retryAfter(playerId, RateLimiter::Clock::now());
  if (wait == 0) return false;
  res.set_header("Retry-After", std::to_string(wait));
  fail(res, 429, "rate_limited", "too many requests from this player");
  return true;
}

// Needs no token, but lies under /v1/ and so counts against the address limit.
void ApiServer::health(const httplib::Request&, httplib::Response& res) {
  reply(res, 200, {{"ok", true}, {"version", kVersion}, {"schema", storage_.schemaVersion()}});
}

void ApiServer::registerPlayer(const httplib::Request& req, httplib::Response& res) {
  // No field is allowed here, so the body has to be empty or {}.
  if (!readBody(req, res, kBodyLimit, {})) return;
  // Both lengths must stay in step with bearerOf, which takes an id of 16 hex digits and a token
  // of 64.
  std::string id = randomHex(8), token = randomHex(32);
  // Storage gets only the hash. The reply below is the one place the token itself is sent, so a
  // client that loses it cannot ask for it again.
  storage_.createPlayer(id, sha256Hex(token), kFirstAlias, unixNow());
  reply(res, 201, {{"playerId", id}, {"token", token}, {"alias", kFirstAlias}});
}

void ApiServer::setAlias(const httplib::Request& req, httplib::Response& res) {
  auto player = authenticate(req, res);
  if (!player) return;
  auto body = readBody(req, res, kBodyLimit, {"alias"});
  if (!body) return;
  const json& alias = (*body)["alias"];
  // The type is tested before get<std::string>, which throws on anything else and would turn a
  // client's mistake into a 500.
  if (!alias.is_string()) return fail(res, 400, "invalid_alias", "the alias must be a string");
  std::string problem = aliasProblem(alias.get<std::string>());
  if (!problem.empty()) return fail(res, 400, "invalid_alias", problem);
  storage_.setAlias(*player, alias.get<std::string>());
  reply(res, 200, {{"alias", alias}});
}

void ApiServer::me(const httplib::Request& req, httplib::Response& res) {
  auto player = authenticate(req, res);
  if (!player) return;
  // authenticate answers only the id, so the alias takes a second lookup. The player may have been
  // removed between the two, hence the second 401.
  auto login = storage_.findPlayer(*player);
  if (!login) return fail(res, 401, "unauthorized", "a valid player token is needed");
  reply(res, 200, {{"playerId", *player}, {"alias", login->alias}});
}

void ApiServer::deleteMe(const httplib::Request& req, httplib::Response& res) {
  auto player = authenticate(req, res);
  if (!player) return;
  // The result is not looked at: if another request removed the player since the token check, he
  // is gone all the same and 204 still holds. That status carries no body.
  storage_.removePlayer(*player);
  res.status = 204;
}

// The busiest route: the token is checked inside the submission's own transaction, against the
// player's row it locks anyway, instead of in a lookup before it. A header that cannot be a
// token is refused before the body is read, as everywhere.
void ApiServer::submitScore(const httplib::Request& req, httplib::Response& res) {
  // Only the form of the header is settled here. The hash is compared in the callback given to
  // storage_.submitScore below.
  auto bearer = bearerOf(req);
  if (!bearer) return fail(res, 401, "unauthorized", "a valid player token is needed");
  auto body = readBody(req, res, kScoreBodyLimit, {"category", "value", "key"}, {"replay"});
  if (!body) return;
  const json &category = (*body)["category"], &value = (*body)["value"], &key = (*body)["key"];
  // The category comes first because it decides the range the value is held to. A category that is
  // not a string ends as nullopt and gets the same answer as an unknown name.
  std::optional<ValueRange> range = category.is_string() ? categoryValues(category.get<std::string>()) : std::nullopt;
  if (!range) return fail(res, 400, "invalid_category", "the category is not one of the game's leaderboards");
  // is_number_integer is false for a number written with a fraction, so 12.0 is refused like 12.5.
  // It also guards the get calls, which throw on a string.
  if (!value.is_number_integer() || value.get<std::int64_t>() < range->lowest ||
      value.get<std::int64_t>() > range->highest)
    return fail(res, 400, "invalid_value",
                "the value must be a whole number from " + std::to_string(range->lowest) + " to " +
                    std::to_string(range->highest));
  if (!key.is_string() || !isIdempotencyKey(key.get<std::string>()))
    return fail(res, 400, "invalid_key", "the key must be 8 to 64 characters of A-Z a-z 0-9 _ -");
  ScoreSubmission score{bearer->playerId, category.get<std::string>(), value.get<std::int64_t>(), key.get<std::string>(),
                        std::nullopt, unixNow()};
  if (body->contains("replay")) {
    const json& replay = (*body)["replay"];
    // A replay that is no string and one that is bad base64 both end as nullopt and share the 400.
    auto bytes = replay.is_string() ? fromBase64(replay.get<std::string>()) : std::nullopt;
    if (!bytes) return fail(res, 400, "invalid_replay", "the replay must be base64");
    // The limit holds for the decoded bytes, not for the longer base64 text.
    if (bytes->size() > kReplayLimit) return fail(res, 413, "too_large", "the replay is larger than 64 KiB");
    score.replay = std::move(*bytes);
    // pending is a promise that a worker will look at the score, so it is given only when there
    // are workers and a replay to check.
    score.verification = verification_ ? Verification::pending : Verification::unverified;
  }
  // The player's limit holds for his submissions across every server process (the count is
  // in his row), and for all his requests to this one.
  bool tokenMatched = false;
  // Storage calls this with the player's stored hash and his count for the minute; false refuses
  // the submission. The token is tested before either limit, and tokenMatched carries out which
  // test failed. If the callback never runs, it stays false and the answer is 401.
  SubmittedScore stored = storage_.submitScore(score, [&](const std::string& storedHash, std::int64_t thisMinute) {
    tokenMatched = sameSecret(bearer->tokenHash, storedHash);
    if (!tokenMatched || overPlayerLimit(bearer->playerId, res)) return false;
    // With a limit of 120 a count of 120 still passes and 121 is refused.
    if (thisMinute <= settings_.playerRequestsPerMinute) return true;
    // The seconds left in the current minute: 45 seconds into it gives 15, and exactly on the
    // minute gives 60, so the wait is never 0.
    res.set_header("Retry-After", std::to_string(60 - score.submittedAt % 60));
    fail(res, 429, "rate_limited", "too many requests from this player");
    return false;
  });
  if (stored.refused) {
    if (!tokenMatched) fail(res, 401, "unauthorized", "a valid player token is needed");
    return;  // over the player's limit: the 429 is written
  }
  // Queued only after storing, because the worker needs the score's id, and not for a duplicate,
  // which was handled the first time. pending is set above only along with workers and a replay,
  // which is what lets both be dereferenced here.
  if (!stored.duplicate && stored.verification == Verification::pending &&
      !verification_->enqueue({stored.scoreId, score.category, score.value, *score.replay})) {
    // The checks are behind: the score goes on the board unchecked rather than wait.
    stored.verification = Verification::unverified;
    storage_.setVerification(stored.scoreId, stored.verification);
  }
  // 200 tells the client that the score was there already, 201 that this request added it.
  reply(res, stored.duplicate ? 200 : 201,
        {{"scoreId", stored.scoreId},
         {"duplicate", stored.duplicate},
         {"verified", stored.verification == Verification::verified},
         {"verification", verificationName(stored.verification)}});
}

void ApiServer::reportAchievement(const httplib::Request& req, httplib::Response& res) {
  auto player = authenticate(req, res);
  if (!player) return;
  auto body = readBody(req, res, kBodyLimit, {"id", "percent"}, {"key"});
  if (!body) return;
  const json &id = (*body)["id"], &percent = (*body)["percent"];
  if (!id.is_string() || !isAchievement(id.get<std::string>()))
    return fail(res, 400, "invalid_achievement", "the id is not one of the game's achievements");
  // Whole numbers and fractions both pass, and so do 0 and 100. is_number has to come first, as
  // get<double> throws on a string.
  if (!percent.is_number() || !std::isfinite(percent.get<double>()) || percent.get<double>() < 0 ||
      percent.get<double>() > 100)
    return fail(res, 400, "invalid_percent", "the percent must be a number from 0 to 100");
  if (body->contains("key") && (!(*body)["key"].is_string() || !isIdempotencyKey((*body)["key"].get<std::string>())))
    return fail(res, 400, "invalid_key", "the key must be 8 to 64 characters of A-Z a-z 0-9 _ -");
  // The reply carries the percent that storage answers, which need not be the one just sent.
  double best = storage_.reportAchievement(*player, id.get<std::string>(), percent.get<double>());
  reply(res, 200, {{"id", id}, {"percent", best}});
}

void ApiServer::achievements(const httplib::Request& req, httplib::Response& res) {
  auto player = authenticate(req, res);
  if (!player) return;
  // Made an array explicitly: a default json value is null, and a player with no achievements
  // should get [].
  json list = json::array();
  for (const Achievement& a : storage_.achievements(*player)) list.push_back({{"id", a.id}, {"percent", a.percent}});
  reply(res, 200, {{"achievements", list}});
}

void ApiServer::leaderboard(const httplib::Request& req, httplib::Response& res) {
  const std::string category = req.matches[1];
  // The route's pattern lets through any letters and dots, so the name still has to be one of the
  // game's boards.
  if (!categoryValues(category)) return fail(res, 404, "not_found", "no such leaderboard");
  static const std::set<std::string> kParameters{"scope", "limit", "around"};
  // params holds a repeated name once for each time it was sent. Such a query is refused because
  // get_param_value would quietly use just one of the values.
  for (const auto& [name, value] : req.params) {
    if (!kParameters.count(name)) return fail(res, 400, "unknown_field", "unknown parameter \"" + name.substr(0, 40) + "\"");
    if (req.get_param_value_count(name) > 1) return fail(res, 400, "invalid_query", "\"" + name + "\" twice");
  }
  // A missing scope means week, while a scope that is present but unknown gives nullopt and the
  // 400.
  std::optional<Scope> scope = req.has_param("scope") ? scopeNamed(req.get_param_value("scope")) : Scope::week;
  if (!scope) return fail(res, 400, "invalid_scope", "the scope is today, week or allTime");
  // These defaults stand when the parameter is absent. limit may go from 1 to 50 and around from 0
  // to 10, so the casts to int further down lose nothing.
  long long limit = 10, around = 2;
  if (req.has_param("limit") && !parseWhole(req.get_param_value("limit"), 1, 50, limit))
    return fail(res, 400, "invalid_limit", "the limit is a whole number from 1 to 50");
  if (req.has_param("around") && !parseWhole(req.get_param_value("around"), 0, 10, around))
    return fail(res, 400, "invalid_around", "around is a whole number from 0 to 10");
  std::optional<std::string> player;
  // The board can be read without a token. If a header is sent it must be valid, though: a bad one
  // gets the 401 rather than a board without the player's own place.
  if (req.has_header("Authorization")) {
    player = authenticate(req, res);
    if (!player) return;
  }
  Leaderboard board = storage_.leaderboard(category, *scope, unixNow(), static_cast<int>(limit),
                                           static_cast<int>(around), player);
  json entries = json::array(), near = json::array();
  for (const BoardEntry& e : board.top) entries.push_back(entryJson(e));
  for (const BoardEntry& e : board.around) near.push_back(entryJson(e));
  // me is null when the board has no place for the player. The key is always there, so clients
  // need not test for it.
  json me = board.me ? json{{"rank", board.me->rank}, {"value", board.me->value}} : json(nullptr);
  reply(res, 200,
        {{"category", category}, {"scope", scopeName(*scope)}, {"entries", entries}, {"me", me}, {"around", near}});
}

void ApiServer::scoreState(const httplib::Request& req, httplib::Response& res) {
  long long id = 0;
  // The pattern admits 0, which the lower bound turns into a 404. Leading zeros are accepted, and
  // the reply gives the parsed number: 007 answers 7.
  if (!parseWhole(req.matches[1], 1, 999999999999999999LL, id)) return fail(res, 404, "not_found", "no such score");
  auto score = storage_.score(id);
  if (!score) return fail(res, 404, "not_found", "no such score");
  reply(res, 200,
        {{"scoreId", id},
         {"category", score->category},
         {"value", score->value},
         {"verification", verificationName(score->verification)},
         {"replay", score->hasReplay}});
}

void ApiServer::replay(const httplib::Request& req, httplib::Response& res) {
  long long id = 0;
  if (!parseWhole(req.matches[1], 1, 999999999999999999LL, id)) return fail(res, 404, "not_found", "no such score");
  auto bytes = storage_.replay(id);
  // One 404 covers both an unknown score and a score stored without a replay.
  if (!bytes) return fail(res, 404, "not_found", "no replay for this score");
  // JSON cannot carry raw bytes, so the replay goes out in base64, the form submitScore takes it
  // in.
  reply(res, 200, {{"replay", toBase64(*bytes)}});
}

}  // namespace hexlume::server
