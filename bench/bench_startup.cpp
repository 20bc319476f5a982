// Start-up to the first presented frame: the game, started the way the executable starts its
// window, against the plain SDL2 program that opens an empty window. Each is started afresh as
// its own process, in turns; the time runs from the fork to its "presented" line. Needs a
// display (Xvfb will do).
//   bench_startup PLAIN_SDL [RUNS]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/sdl/SdlApp.h"

namespace {

// The game's side: as main() opens the window, then one frame.
int gameChild() {
  auto documents = std::filesystem::temp_directory_path() / ("hexlume-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(documents);
  {
    platform::sdl::SdlOptions options;
    options.windowWidth = 1024;  // the window of the measurements, whatever was remembered
    options.windowHeight = 768;
    options.documentsDir = documents.string();
    platform::sdl::SdlApp app(options);
    if (!app.ok()) return 1;
    hexlume::App game(app.platform());
    app.platform().queueSystem(platform::SystemEvent::applicationStart);
    app.step(0);
    std::printf("presented\n");
    std::fflush(stdout);
    pause();  // until the benchmark ends us
  }
  return 0;
}

// Milliseconds from the fork to the child's "presented" line; negative when it never came.
double timeToFirstFrame(const std::vector<std::string>& command) {
  int out[2];
  if (pipe(out) != 0) return -1;
  auto start = std::chrono::steady_clock::now();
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
  double ms = -1;
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
    seen.append(buf, static_cast<std::size_t>(n));
    if (seen.find("presented\n") != std::string::npos) {
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      break;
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
  if (argc == 2 && std::strcmp(argv[1], "--game") == 0) return gameChild();
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_startup PLAIN_SDL [RUNS]\n");
    return 2;
  }
  int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  std::string self = std::filesystem::canonical("/proc/self/exe").string();
  std::vector<double> plain, game;
  for (int i = 0; i < runs; ++i) {
    // Turns, so that a busy moment of the machine falls on both.
    plain.push_back(timeToFirstFrame({argv[1], "empty"}));
    game.push_back(timeToFirstFrame({self, "--game"}));
    if (plain.back() < 0 || game.back() < 0) {
      std::fprintf(stderr, "bench_startup: a child never presented a frame\n");
      return 1;
    }
  }
  double p = median(plain), g = median(game);
  std::printf("start-up to the first presented frame (median of %d): empty SDL2 window %.1f ms, game %.1f ms\n", runs, p, g);
  std::printf("start-up ratio (goal <= 1.2): %.3f\n", g / p);
  return 0;
}
