// Requests of a test to the API: any method, body and Authorization, and a registered player.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

namespace hexlume::server::testing {

struct Answer {
  int status = 0;  // 0: no answer (the connection failed)
  nlohmann::json body;
  std::string retryAfter;
};

inline Answer call(httplib::Client& client, const std::string& method, const std::string& path,
                   const std::string& body = "", const std::string& authorization = "",
                   const std::string& contentType = "application/json") {
  httplib::Request req;
  req.method = method;
  req.path = path;
  if (!authorization.empty()) req.set_header("Authorization", authorization);
  // An empty body sends no Content-Type either, so contentType then has no effect.
  if (!body.empty()) {
    req.body = body;
    req.set_header("Content-Type", contentType);
  }
  auto result = client.send(req);
  Answer a;
  if (!result) return a;
  a.status = result->status;
  // With exceptions off, a body that is not JSON, an empty one included, becomes a discarded value
  // instead of throwing.
  a.body = nlohmann::json::parse(result->body, nullptr, false);
  // Stays empty when the answer has no such header.
  a.retryAfter = result->get_header_value("Retry-After");
  return a;
}

struct TestPlayer {
  std::string id, token;
  // Id "p1" with token "abc" gives "Bearer p1.abc".
  std::string bearer() const { return "Bearer " + id + "." + token; }
};

inline TestPlayer registerPlayer(httplib::Client& client) {
  Answer a = call(client, "POST", "/v1/players", "{}");
  EXPECT_EQ(a.status, 201);
  // EXPECT_EQ records the failure but does not stop the function, so this return keeps fields from
  // being read out of an error body; the caller gets an empty id and token.
  if (a.status != 201) return {};
  return {a.body["playerId"], a.body["token"]};
}

// The JSON library escapes quotes in category and key, and value is written as a number.
inline std::string scoreBody(const std::string& category, long long value, const std::string& key) {
  return nlohmann::json{{"category", category}, {"value", value}, {"key", key}}.dump();
}

}  // namespace hexlume::server::testing
