/*
 * Requests are judged inside send(), so the server's state changes at once, while the client hears
 * the outcome only when deliverAnswers() hands over the queued answer. The state lives apart in a
 * FakeServiceState shared with the test, which sets outages, failures and page bodies there and
 * reads back what arrived. It can outlive the FakeServiceServer: a second client built on the same
 * state meets the same player and scores, but not the answers the first one left undelivered.
 */
#pragma once
// A stand-in for hexlume-server behind the HttpClient interface, keeping to the API's rules
// that the client relies on: registration, bearer tokens, a score key that counts once, the
// best percent of an achievement. Its answers wait for deliverAnswers(), as the network's do.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/HttpClient.h"

struct FakeServiceState {
  bool online = true;
  // The key is the path alone, without the method, so the next request to that path uses up the
  // entry whichever method it has.
  std::map<std::string, int> failNext;  // path -> status answered instead, once each
  std::string playerId = "0123456789abcdef";
  std::string token = std::string(64, 'a');
  bool playerKnown = false;
  int registrations = 0;
  std::string alias = "PLAYER";
  struct Score {
    std::string category;
    long long value;
  };
  std::map<std::string, Score> scoresByKey;
  std::map<std::string, double> achievements;
  // Entries read "POST /v1/scores". A request made while offline is missing here; one that
  // failNext refuses is present.
  std::vector<std::string> paths;  // every request that reached the server
  std::string leaderboardBody;     // answered for any leaderboard
  std::string replayBody;          // answered for any score's replay; empty: 404
};

class FakeServiceServer : public platform::HttpClient {
 public:
  explicit FakeServiceServer(std::shared_ptr<FakeServiceState> state) : s_(std::move(state)) {}

  void send(platform::HttpRequest request, AnswerHandler onAnswer) override {
    answers_.push_back({answer(request), std::move(onAnswer)});
  }
  void deliverAnswers() override {
    // The batch is moved out before any handler runs, because a handler may send the next request.
    // That answer goes into the emptied answers_ and waits for the next call, instead of growing
    // the vector being walked.
    auto due = std::move(answers_);
    answers_.clear();
    for (auto& [a, handler] : due)
      if (handler) handler(a);
  }
  int outstanding() const override { return static_cast<int>(answers_.size()); }

 private:
  using Json = nlohmann::json;
  platform::HttpAnswer answer(const platform::HttpRequest& r) {
    if (!s_->online) return {};
    s_->paths.push_back(r.method + " " + r.path);
    // The scripted failure comes after the path is noted and before anything is stored, so a
    // failed score leaves a trace in paths but none in scoresByKey.
    if (auto it = s_->failNext.find(r.path); it != s_->failNext.end()) {
      int status = it->second;
      s_->failNext.erase(it);
      return {status, R"({"error":"failing","message":"as the test said"})", status == 429 ? 3.0 : 0};
    }
    // Registering again gives out the same id and token, resets the alias and leaves scores and
    // achievements as they were.
    if (r.method == "POST" && r.path == "/v1/players") {
      ++s_->registrations;
      s_->playerKnown = true;
      s_->alias = "PLAYER";
      return {201, Json{{"playerId", s_->playerId}, {"token", s_->token}, {"alias", "PLAYER"}}.dump()};
    }
    if (r.path.rfind("/v1/leaderboards/", 0) == 0) return {200, s_->leaderboardBody};
    // "/v1/scores/" has 11 characters and "/replay" has 7, so a length over 18 means that an id
    // stands between them: "/v1/scores/12/replay" has 20.
    if (r.path.rfind("/v1/scores/", 0) == 0 && r.path.size() > 18 && r.path.substr(r.path.size() - 7) == "/replay")
      return s_->replayBody.empty() ? platform::HttpAnswer{404, R"({"error":"not_found","message":"no"})"}
                                    : platform::HttpAnswer{200, s_->replayBody};
    // Registration, leaderboards and replays are answered above without a token; the paths below
    // need one. Clearing playerKnown makes even the right token fail with 401.
    if (!s_->playerKnown || r.authorization != "Bearer " + s_->playerId + "." + s_->token)
      return {401, R"({"error":"unauthorized","message":"who are you"})"};
    Json body = r.body.empty() ? Json::object() : Json::parse(r.body);
    if (r.path == "/v1/players/me") return {200, Json{{"playerId", s_->playerId}, {"alias", s_->alias}}.dump()};
    if (r.path == "/v1/players/me/alias") {
      s_->alias = body["alias"];
      return {200, Json{{"alias", s_->alias}}.dump()};
    }
    if (r.path == "/v1/scores") {
      if (!body["value"].is_number_integer() || body["value"].get<long long>() < 0)
        return {400, R"({"error":"bad_value","message":"no"})"};
      std::string key = body["key"];
      bool duplicate = s_->scoresByKey.count(key) > 0;
      // The first value under a key stays. A repeat stores nothing and gets 200 with duplicate
      // set, where a new key gets 201.
      if (!duplicate) s_->scoresByKey[key] = {body["category"], body["value"]};
      return {duplicate ? 200 : 201, Json{{"scoreId", 1}, {"duplicate", duplicate}, {"verified", false}}.dump()};
    }
    if (r.path == "/v1/achievements") {
      // A new id starts at 0 through operator[], so 40 followed by 30 leaves 40, and the answer
      // carries that best percent.
      double& best = s_->achievements[body["id"]];
      best = std::max(best, body["percent"].get<double>());
      return {200, Json{{"id", body["id"]}, {"percent", best}}.dump()};
    }
    if (r.path == "/v1/players/me/achievements") {
      Json list = Json::array();
      for (auto& [id, p] : s_->achievements) list.push_back({{"id", id}, {"percent", p}});
      return {200, Json{{"achievements", list}}.dump()};
    }
    return {404, R"({"error":"not_found","message":"no"})"};
  }

  std::shared_ptr<FakeServiceState> s_;
  std::vector<std::pair<platform::HttpAnswer, AnswerHandler>> answers_;
};
