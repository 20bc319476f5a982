// The command line of hexlume-server, checked before anything starts: the server itself, or
// the admin command over the same database.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "DatabaseAddress.h"

namespace hexlume::server {

struct ServerOptions {
  enum class Mode { serve, admin, help, version };
  Mode mode = Mode::serve;
  std::string host = "127.0.0.1";
  int port = 8080;
  DatabaseAddress database = DatabaseAddress::defaultSqlite();
  std::string webDir;
  int playerRequestsPerMinute = 120, addressRequestsPerMinute = 600, threads = 8;
  bool trustProxy = false;
  std::vector<std::string> adminCommand;  // e.g. {"remove-player", "0123456789abcdef"}

  // nullopt and a one-line reason for anything it does not understand.
  static std::optional<ServerOptions> parse(const std::vector<std::string>& arguments, std::string& problem);
};

extern const char* const kServerHelp;

}  // namespace hexlume::server
