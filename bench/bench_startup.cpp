// Start-up to the first presented frame: the game, started the way the executable starts its
// window, against the plain SDL2 program that opens an empty window. Each is started afresh as
// its own process, in turns; the time runs from the fork to the moment the child's first frame
// was presented, which the child tells on its "presented" line (the monotonic clock is the same
// in every process). The game's first frame is its launch colour; the time to its first frame
// of the game itself (background image and logo, the "drawn" line) is printed beside it.
// Needs a display (Xvfb will do).
//   bench_startup PLAIN_SDL [RUNS]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GameStart.h"
#include "app/App.h"
#include "platform/sdl/SdlApp.h"

namespace {

using Clock = std::chrono::steady_clock;

long long nanoseconds(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

void say(const char* line, Clock::time_point at) {
  std::printf("%s %lld\n", line, nanoseconds(at));
  std::fflush(stdout);
}

// The game's side, on a fresh documents folder: as main() opens the window, then one frame.
// It waits to be killed, so the benchmark removes the folder.
int gameChild(const std::filesystem::path& documents) {
  std::filesystem::create_directories(documents);
  platform::sdl::SdlOptions options = bench::measuredWindow(documents);
  options.launchColour = hexlume::kBackgroundColour;
  platform::sdl::SdlApp app(options);
  if (!app.ok()) return 1;
  hexlume::App game(app.platform());
  app.platform().queueSystem(platform::SystemEvent::applicationStart);
  app.step(0);
  auto drawn = Clock::now();
  say("presented", app.firstPresentedAt());
  say("drawn", drawn);
  pause();  // until the benchmark ends us
  return 0;
}

// Milliseconds from the fork to the moments each asked-for line of the child tells ("LINE NS",
// NS on the monotonic clock); a line without its moment counts when it is read. Negative for
// lines that never came.
std::vector<double> timeToLines(const std::vector<std::string>& command, const std::vector<std::string>& lines) {
  std::vector<double> ms(lines.size(), -1);
  int out[2];
  if (pipe(out) != 0) return ms;
  auto start = Clock::now();
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string seen;
  char buf[4096];
  std::size_t next = 0, from = 0;
  for (ssize_t n; next < lines.size() && (n = read(out[0], buf, sizeof buf)) > 0;) {
    auto readAt = Clock::now();
    seen.append(buf, static_cast<std::size_t>(n));
    for (std::size_t end; next < lines.size() && (end = seen.find('\n', from)) != std::string::npos; from = end + 1) {
      std::string line = seen.substr(from, end - from);
      const std::string& want = lines[next];
      if (line.compare(0, want.size(), want) != 0 || (line.size() > want.size() && line[want.size()] != ' ')) continue;
      long long at = line.size() > want.size() ? std::atoll(line.c_str() + want.size() + 1) : nanoseconds(readAt);
      ms[next++] = static_cast<double>(at - nanoseconds(start)) / 1e6;
    }
  }
  close(out[0]);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return ms;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--game") == 0) return gameChild(argv[2]);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_startup PLAIN_SDL [RUNS]\n");
    return 2;
  }
  int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  std::string self = std::filesystem::canonical("/proc/self/exe").string();
  auto folders = std::filesystem::temp_directory_path() / ("hexlume-bench-startup-" + std::to_string(getpid()));
  std::vector<double> plain, game, drawn;
  for (int i = 0; i < runs; ++i) {
    // Turns, so that a busy moment of the machine falls on both.
    plain.push_back(timeToLines({argv[1], "empty"}, {"presented"})[0]);
    auto g = timeToLines({self, "--game", (folders / std::to_string(i)).string()}, {"presented", "drawn"});
    game.push_back(g[0]);
    drawn.push_back(g[1]);
    if (plain.back() < 0 || game.back() < 0 || drawn.back() < 0) {
      std::fprintf(stderr, "bench_startup: a child never presented a frame\n");
      std::filesystem::remove_all(folders);
      return 1;
    }
  }
  std::filesystem::remove_all(folders);
  double p = median(plain), g = median(game), d = median(drawn);
  std::printf("start-up (median of %d runs): empty SDL2 window %.1f ms; game: launch colour %.1f ms, "
              "first frame of the game itself %.1f ms (%.3f x the empty window)\n",
              runs, p, g, d, d / p);
  std::printf("start-up ratio, first presented frame (goal <= 1.2): %.3f\n", g / p);
  return 0;
}
