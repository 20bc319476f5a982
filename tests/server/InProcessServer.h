// The API on a thread of the test itself, over a storage the test can also read directly.
#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>
#include <thread>

#include "ApiServer.h"

namespace hexlume::server::testing {

class InProcessServer {
 public:
  InProcessServer(Storage& storage, VerificationWorkers* verification, ApiSettings settings)
      : server_(storage, verification, [&] {
          settings.accessLog = false;
          return settings;
        }()) {
    port_ = server_.bind("127.0.0.1", 0);
    thread_ = std::thread([this] { server_.run(); });
    // stop() before the accept loop runs would be lost, so the loop is awaited (bounded).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.isRunning() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  }
  ~InProcessServer() {
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(10);
    return c;
  }

 private:
  ApiServer server_;
  int port_ = -1;
  std::thread thread_;
};

}  // namespace hexlume::server::testing
