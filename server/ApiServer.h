// The HTTP side: the /v1 routes over the storage, every request checked before anything is
// stored, the rate limits, the access log, and the browser build's files from the same origin.
#pragma once

#include <httplib.h>

#include <memory>
#include <optional>
#include <string>

#include "RateLimiter.h"
#include "Storage.h"
#include "VerificationWorkers.h"

namespace hexlume::server {

struct ApiSettings {
  int playerRequestsPerMinute = 120;
  int addressRequestsPerMinute = 600;
  int threads = 8;
  std::string webDir;          // empty: no static files
  bool trustProxy = false;     // take the client's address from X-Real-IP (set by the proxy)
  bool accessLog = true;
};

class ApiServer {
 public:
  // verification may be null: scores with replays are then stored unverified.
  ApiServer(Storage& storage, VerificationWorkers* verification, ApiSettings settings);

  // Binds host:port (port 0 picks a free one) and answers the bound port, or -1.
  int bind(const std::string& host, int port);
  // Serves until stop(); false if it could not.
  bool run();
  void stop();
  bool isRunning() const { return http_.is_running(); }

 private:
  void routes();
  std::optional<std::string> authenticate(const httplib::Request& req, httplib::Response& res);
  struct Bearer {
    std::string playerId, tokenHash;
  };
  static std::optional<Bearer> bearerOf(const httplib::Request& req);
  bool overPlayerLimit(const std::string& playerId, httplib::Response& res);
  std::string clientAddress(const httplib::Request& req) const;

  void health(const httplib::Request& req, httplib::Response& res);
  void registerPlayer(const httplib::Request& req, httplib::Response& res);
  void setAlias(const httplib::Request& req, httplib::Response& res);
  void me(const httplib::Request& req, httplib::Response& res);
  void deleteMe(const httplib::Request& req, httplib::Response& res);
  void submitScore(const httplib::Request& req, httplib::Response& res);
  void reportAchievement(const httplib::Request& req, httplib::Response& res);
  void achievements(const httplib::Request& req, httplib::Response& res);
  void leaderboard(const httplib::Request& req, httplib::Response& res);
  void scoreState(const httplib::Request& req, httplib::Response& res);
  void replay(const httplib::Request& req, httplib::Response& res);

  Storage& storage_;
  VerificationWorkers* verification_;
  ApiSettings settings_;
  RateLimiter players_, addresses_;
  httplib::Server http_;
};

}  // namespace hexlume::server
