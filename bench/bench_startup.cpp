// Start-up, the game started the way the executable starts its window against the plain SDL2
// program that opens an empty window. Each is started afresh as its own process, in turns; the
// time runs from the fork to the moments the child tells on its lines (the monotonic clock is
// the same in every process). The headline is the moment the main menu first takes a tap, as a
// player sees start-up end, less the titles' own timing, which the game's rules fix and no
// faster machine shortens: that part is measured on the headless platform's virtual clock and
// printed apart. Beside it: the launch colour (the window's first frame) and the first frame of
// the game itself (background image and logo). Needs a display (Xvfb will do).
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
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "GameStart.h"
#include "app/App.h"
#include "platform/headless/HeadlessPlatform.h"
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

constexpr double kFrameMs = 1000.0 / 60;
constexpr double kLongestStartMs = 30000;

// The main menu takes a tap on "P L A Y" once its title has been revealed: its list of modes
// opens then. Taps it in every frame until it does, each frame run by runFrame (which returns
// the frame's clock time); returns the clock time of the frame that took the tap, or a
// negative time when none did within half a minute.
bool modeListOpen(const platform::Scene* menu) {
  if (menu)
    for (const auto& [name, on] : menu->dumpedState())
      if (name == "modeListOpen") return on;
  return false;
}

template <class RunFrame>
double firstTakenTap(platform::Platform& p, RunFrame runFrame) {
  for (double t = 0; t < kLongestStartMs;) {
    const platform::Scene* menu = p.scenes().currentName() == "mainmenu" ? p.scenes().find("mainmenu") : nullptr;
    auto zone = menu ? bench::findShown(p.stage().shared_from_this(), "playZone") : nullptr;
    if (zone) {
      platform::Bounds b = zone->contentBounds();
      p.queueTouch(platform::TouchPhase::began, 0, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
      p.queueTouch(platform::TouchPhase::ended, 0, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    }
    t = runFrame();
    if (modeListOpen(menu)) return t;
  }
  return -1;
}

// The titles' fixed timing: the same taps on the headless platform's virtual clock, where
// loading and drawing take no time at all.
double titlesFixedMs() {
  std::streambuf* console = std::cout.rdbuf(nullptr);  // the game's console lines
  platform::headless::HeadlessPlatform app;
  app.platform().queueSystem(platform::SystemEvent::applicationStart);
  hexlume::App game(app.platform());
  double taken = firstTakenTap(app.platform(), [&app] {
    app.advance(kFrameMs);
    return app.now();
  });
  std::cout.rdbuf(console);
  return taken;
}

// The game's side, on a fresh documents folder: as main() opens the window, then frames at
// 60 Hz until the main menu takes a tap. It waits to be killed, so the benchmark removes the
// folder.
int gameChild(const std::filesystem::path& documents) {
  std::filesystem::create_directories(documents);
  platform::sdl::SdlOptions options = bench::measuredWindow(documents);
  options.launchColour = hexlume::kBackgroundColour;
  platform::sdl::SdlApp app(options);
  if (!app.ok()) return 1;
  hexlume::App game(app.platform());
  app.platform().queueSystem(platform::SystemEvent::applicationStart);
  auto start = Clock::now();
  app.step(0);
  auto drawn = Clock::now();
  say("presented", app.firstPresentedAt());
  say("drawn", drawn);
  Clock::time_point frameStart = drawn;
  double taken = firstTakenTap(app.platform(), [&] {
    auto next = frameStart + std::chrono::microseconds(static_cast<long long>(kFrameMs * 1000));
    std::this_thread::sleep_until(next);  // the window's own 60 Hz
    frameStart = Clock::now();
    app.step(std::chrono::duration<double, std::milli>(frameStart - start).count());
    return std::chrono::duration<double, std::milli>(frameStart - start).count();
  });
  if (taken >= 0) say("menu", frameStart);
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
  double fixed = titlesFixedMs();
  if (fixed < 0) {
    std::fprintf(stderr, "bench_startup: the headless main menu never took a tap\n");
    return 1;
  }
  std::vector<double> plain, game, drawn, menu;
  for (int i = 0; i < runs; ++i) {
    // Turns, so that a busy moment of the machine falls on both.
    plain.push_back(timeToLines({argv[1], "empty"}, {"presented"})[0]);
    auto g = timeToLines({self, "--game", (folders / std::to_string(i)).string()}, {"presented", "drawn", "menu"});
    game.push_back(g[0]);
    drawn.push_back(g[1]);
    menu.push_back(g[2]);
    if (plain.back() < 0 || game.back() < 0 || drawn.back() < 0 || menu.back() < 0) {
      std::fprintf(stderr, "bench_startup: a child never presented a frame or never took a tap\n");
      std::filesystem::remove_all(folders);
      return 1;
    }
  }
  std::filesystem::remove_all(folders);
  double p = median(plain), g = median(game), d = median(drawn), m = median(menu);
  std::printf("start-up (median of %d runs): empty SDL2 window %.1f ms; game: launch colour %.1f ms, "
              "first frame of the game itself %.1f ms (%.3f x the empty window)\n",
              runs, p, g, d, d / p);
  std::printf("start-up ratio, first presented frame (goal <= 1.2): %.3f\n", g / p);
  std::printf("main menu's first taken tap %.1f ms, of which the titles' fixed timing %.1f ms (virtual clock): "
              "%.1f ms of start-up of the game's own\n",
              m, fixed, m - fixed);
  std::printf("start-up to the first tap the menu takes, minus the titles' fixed time, vs an empty window's first "
              "frame (goal <= 1.2): %.3f\n",
              (m - fixed) / p);
  return 0;
}
