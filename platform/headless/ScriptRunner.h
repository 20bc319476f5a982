#pragma once
// Plays a script of input lines on the headless backend: what testers, bots and bug reports use.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace platform::headless {

class HeadlessPlatform;

class ScriptRunner {
 public:
  // A command handler returns an error text, or empty when the line was fine.
  using Handler = std::function<std::string(const std::vector<std::string>& args)>;

  ScriptRunner(HeadlessPlatform& app, std::ostream& out, std::ostream& err);
  // Commands that the services add (alerts, text entry) plug in here.
  void addCommand(const std::string& name, Handler handler);
  // After every line: a problem a check reports (a trace that could not be written) stops the
  // script as a bad line does.
  void addCheck(std::function<std::string()> check) { checks_.push_back(std::move(check)); }
  // Reads lines as they come and runs each at once; 0 at the end or on quit, 2 on a bad line.
  // An ending signal (see EndingSignals.h) stops the script and ends the run as a suspend
  // would; the status is then 128 + the signal.
  int run(std::istream& in);
  // Lines are limited as record lines are: a longer one is a bad line.
  static constexpr std::size_t kLongestLine = 64 * 1024;
  // One line; returns false when the script must stop (quit or an error, see status()).
  bool runLine(const std::string& line, int number);
  int status() const { return status_; }

 private:
  HeadlessPlatform& app_;
  std::ostream& out_;
  std::ostream& err_;
  bool checksPass(int number);
  void endAsSuspended(int signal);

  std::vector<std::pair<std::string, Handler>> commands_;
  std::vector<std::function<std::string()>> checks_;
  int status_ = 0;
};

}  // namespace platform::headless
