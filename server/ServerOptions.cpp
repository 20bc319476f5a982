/*
 * Turns the words of the command line into a ServerOptions value or a one-line reason for refusing
 * them. The walk goes once from left to right over a copy that starts with the defaults, so a
 * repeated option keeps its last value. A leading "admin" switches the walk to a second mode, in
 * which only the database can be chosen before the command words begin. The copy is handed out on
 * success alone, so a value half written before a failed check never reaches the caller.
 */
#include "ServerOptions.h"

#include <charconv>
#include <filesystem>

namespace hexlume::server {

// The defaults and the limit of 256 threads are written out by hand here. They repeat the
// initialisers of ServerOptions and the bounds in parse, so a change there needs one here too.
const char* const kServerHelp =
    "hexlume-server: leaderboards and achievements for Hexlume over HTTP.\n"
    "\n"
    "usage: hexlume-server [--listen HOST:PORT] [--db DATABASE] [--web DIR] [--threads N]\n"
    "                      [--player-rate N] [--address-rate N] [--trust-proxy]\n"
    "       hexlume-server admin [--db DATABASE] list-players | remove-player ID |\n"
    "                      list-scores [CATEGORY] | remove-score ID\n"
    "       hexlume-server --help | --version\n"
    "\n"
    "  --listen HOST:PORT   the address to answer on (default 127.0.0.1:8080; port 0 picks one)\n"
    "  --db DATABASE        sqlite:PATH, postgresql://USER@HOST/DB or a libpq string such as\n"
    "                       \"host=/run/postgresql dbname=hexlume\" (default: sqlite: in\n"
    "                       $XDG_DATA_HOME/hexlume-server/scores.sqlite3)\n"
    "  --web DIR            also serve the files of DIR (the browser build) from the same origin\n"
    "  --threads N          requests answered at once, 1 to 256 (default 8)\n"
    "  --player-rate N      requests a minute allowed per player (default 120)\n"
    "  --address-rate N     requests a minute allowed per address (default 600)\n"
    "  --trust-proxy        take the client's address from X-Real-IP: only behind a reverse proxy\n"
    "                       that sets it\n";

namespace {

// from_chars skips no spaces and takes no plus sign, and it stops at the first character that is
// no digit. Comparing end with the end of the text therefore refuses "80x", which would otherwise
// pass as 80. A number too large for int comes back as an error in ec. out may already hold a
// number outside the range when the answer is false.
bool parseWhole(const std::string& text, int lowest, int highest, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && out >= lowest && out <= highest;
}

// The last colon divides host from port, so a host with colons of its own stays whole:
// "[::1]:8080" gives "[::1]" and 8080. An empty host is refused, and so is an empty port, by
// parseWhole.
bool parseListen(const std::string& text, ServerOptions& o) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  o.host = text.substr(0, colon);
  return parseWhole(text.substr(colon + 1), 0, 65535, o.port);
}

bool parseAdmin(const std::vector<std::string>& words, std::string& problem) {
  if (words.empty()) {
    problem = "admin needs a command: list-players, remove-player ID, list-scores [CATEGORY], remove-score ID";
    return false;
  }
  const std::string& command = words[0];
  // The empty case has returned above; without that, size() - 1 would wrap round to a huge count.
  std::size_t arguments = words.size() - 1;
  // Only the command's name and its number of arguments are checked; whether an ID or a category
  // exists is not looked at here.
  bool ok = (command == "list-players" && arguments == 0) || (command == "list-scores" && arguments <= 1) ||
            ((command == "remove-player" || command == "remove-score") && arguments == 1);
  if (!ok) problem = "unknown admin command \"" + command + "\" or wrong arguments";
  return ok;
}

}  // namespace

std::optional<ServerOptions> ServerOptions::parse(const std::vector<std::string>& arguments, std::string& problem) {
  ServerOptions o;
  std::size_t i = 0;
  if (!arguments.empty() && arguments[0] == "admin") {
    o.mode = Mode::admin;
    i = 1;
  }
  for (; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) {
        problem = a + " needs a value";
        return false;
      }
      // Moving i here makes the loop skip the value, so it is not read as an option next. The
      // reference a still names the option itself, which the messages rely on.
      out = arguments[++i];
      return true;
    };
    std::string v;
    // Help and version return at once: words after them are not examined, but a mistake before
    // them is still reported.
    if (a == "--help" || a == "-h") {
      o.mode = Mode::help;
      return o;
    } else if (a == "--version") {
      o.mode = Mode::version;
      return o;
    } else if (a == "--db") {
      if (!value(v)) return std::nullopt;
      auto address = DatabaseAddress::parse(v, problem);
      if (!address) return std::nullopt;
      o.database = *address;
    } else if (o.mode == Mode::admin && a.rfind("--", 0) != 0) {
      // Everything from the first word without leading dashes belongs to the command, so --db has
      // to stand before it. In "admin list-players --db X" the command gets two arguments and
      // parseAdmin refuses it.
      o.adminCommand.assign(arguments.begin() + static_cast<long>(i), arguments.end());
      break;
    } else if (o.mode == Mode::admin) {
      problem = "unknown admin option \"" + a + "\"";
      return std::nullopt;
    } else if (a == "--listen") {
      if (!value(v)) return std::nullopt;
      if (!parseListen(v, o)) {
        problem = "--listen needs HOST:PORT with a port from 0 to 65535, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--web") {
      if (!value(o.webDir)) return std::nullopt;
      if (!std::filesystem::is_directory(o.webDir)) {
        problem = "--web needs a folder, \"" + o.webDir + "\" is none";
        return std::nullopt;
      }
    } else if (a == "--threads" || a == "--player-rate" || a == "--address-rate") {
      if (!value(v)) return std::nullopt;
      int& target = a == "--threads" ? o.threads : a == "--player-rate" ? o.playerRequestsPerMinute
                                                                        : o.addressRequestsPerMinute;
      int highest = a == "--threads" ? 256 : 1000000;
      if (!parseWhole(v, 1, highest, target)) {
        problem = a + " needs a whole number from 1 to " + std::to_string(highest) + ", not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--trust-proxy") {
      o.trustProxy = true;
    } else {
      problem = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  // Also catches "admin" with nothing after it, where the loop never filled adminCommand.
  if (o.mode == Mode::admin && !parseAdmin(o.adminCommand, problem)) return std::nullopt;
  return o;
}

}  // namespace hexlume::server
