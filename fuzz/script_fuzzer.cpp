// The script harness's input as any bytes at all, run line by line against a live game: no line
// may crash the harness or the game, a bad line must stop the script with status 2 and one
// error line, and the game must still answer afterwards.
//
// Two kinds of line are left out so that the fuzzer stays fast and harmless: screenshots and
// dumps into files (they would write wherever the input says), and waits of more than ten
// seconds (the harness plays every frame of them; the limit of a day per line is checked by the
// harness's own tests).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "LiveGame.h"
#include "platform/headless/ScriptRunner.h"

namespace {

constexpr double kLongestFuzzedStepMs = 10'000;
constexpr double kLongestFuzzedRunMs = 120'000;
constexpr double kLongestStepMs = 24 * 60 * 60 * 1000.0;

std::string word(const std::string& line, int index) {
  std::istringstream words(line.substr(0, line.find('#')));
  std::string w;
  for (int i = 0; i <= index; ++i)
    if (!(words >> w)) return {};
  return w;
}

bool leftOut(const std::string& line, double now) {
  const std::string command = word(line, 0);
  if (command == "screenshot") return true;
  if (command == "dump") return word(line, 1) != "-";
  if (command != "wait" && command != "at") return false;
  const std::string number = word(line, 1);
  char* end = nullptr;
  double value = std::strtod(number.c_str(), &end);
  if (number.empty() || *end != '\0' || !std::isfinite(value)) return false;
  double step = command == "wait" ? value : value - now;
  return step > kLongestFuzzedStepMs && step <= kLongestStepMs;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::silenceConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  platform::TemporaryFolder documents("hexlume-fuzz");
  fuzzing::LiveGame live(documents.path());
  std::ostringstream out, err;
  platform::headless::ScriptRunner runner(live.app, out, err);

  std::istringstream lines(input);
  std::string line;
  int number = 0;
  bool stopped = false;
  while (std::getline(lines, line)) {
    ++number;
    if (live.app.now() > kLongestFuzzedRunMs) break;
    if (leftOut(line, live.app.now())) continue;
    if (!runner.runLine(line, number)) {
      stopped = true;
      break;
    }
  }
  const std::string errors = err.str();
  if (runner.status() == 2) {
    if (!stopped) fuzzing::fail("status 2 without a stop");
    if (errors.rfind("script line ", 0) != 0 || errors.find('\n') != errors.size() - 1)
      fuzzing::fail("a bad line gives one error line, not: " + errors.substr(0, 300));
    if (errors.size() > 300) fuzzing::fail("the error line echoes too much: " + errors.substr(0, 300));
  } else if (runner.status() != 0 || !errors.empty()) {
    fuzzing::fail("status " + std::to_string(runner.status()) + " with errors: " + errors.substr(0, 300));
  }
  // The game still answers: frames run and the screen can be read.
  live.app.advance(100);
  if (live.app.dump().rfind("{\"time\":", 0) != 0) fuzzing::fail("the dump does not start as a dump");
  return 0;
}
