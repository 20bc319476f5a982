// hexlume-server started by a test on 127.0.0.1 with a port the system picks; the port is read
// from the line the server prints once it listens.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace hexlume::server::testing {

class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& extraArguments, const std::string& logFile = "") {
    std::vector<std::string> arguments{HEXLUME_SERVER_BINARY, "--listen", "127.0.0.1:0"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    child_ = std::make_unique<ChildProcess>(arguments, logFile);
    auto line = child_->readLine(std::chrono::seconds(30));
    const std::string prefix = "hexlume-server listening on 127.0.0.1:";
    if (line && line->rfind(prefix, 0) == 0) port_ = std::stoi(line->substr(prefix.size()));
  }
  int port() const { return port_; }
  bool started() const { return port_ > 0; }
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_connection_timeout(10);
    c.set_read_timeout(10);
    return c;
  }
  void kill(int signal = SIGKILL) {
    child_->kill(signal);
    child_->wait();
  }

 private:
  std::unique_ptr<ChildProcess> child_;
  int port_ = 0;
};

}  // namespace hexlume::server::testing
