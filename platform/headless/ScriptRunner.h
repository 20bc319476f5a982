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
  // Reads lines as they come and runs each at once; 0 at the end or on quit, 2 on a bad line.
  int run(std::istream& in);
  // One line; returns false when the script must stop (quit or an error, see status()).
  bool runLine(const std::string& line, int number);
  int status() const { return status_; }

 private:
  HeadlessPlatform& app_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<std::pair<std::string, Handler>> commands_;
  int status_ = 0;
};

}  // namespace platform::headless
