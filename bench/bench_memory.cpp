// Memory over hours of headless play: a bot plays Classic on virtual time, tapping over the
// board and starting again after each game over, with the recording backends listening as
// they do for tests and the trace. The resident size must stay flat: whatever the platform
// or the game logs has to be bounded. Ends with the last hour's size against the first's.
//   bench_memory [HOURS]
// In the window (a display is needed, Xvfb will do): resident and anonymous memory of the idle
// main menu and after MINUTES of the same play at 60 frames a second on a clock of its own,
// against the plain SDL2 program's empty window.
//   bench_memory --window PLAIN_SDL [MINUTES]
#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "GameStart.h"
#include "app/App.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/raster/SoftwareRasteriser.h"
#include "platform/sdl/SdlApp.h"

namespace {

double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What the program holds on the heap: beside the resident size, it tells a leak (both grow)
// from pages the allocator keeps once touched (only the resident size does).
double heapInUseMegabytes() {
  struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

struct Memory {
  double resident = 0, anonymous = 0;  // MB
};

// A process's resident set and the anonymous part of it (what it allocated, not mapped files).
Memory memoryOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  Memory m;
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string key;
    double kilobytes = 0;
    fields >> key >> kilobytes;
    if (key == "VmRSS:") m.resident = kilobytes / 1024;
    if (key == "RssAnon:") m.anonymous = kilobytes / 1024;
  }
  return m;
}

// The plain SDL2 program's empty window, a second after its first frame.
Memory emptyWindow(const char* plainSdl) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(plainSdl, plainSdl, "empty", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char buf[256];
  Memory m;
  if (read(out[0], buf, sizeof buf) > 0) {  // its "presented" line
    sleep(1);
    m = memoryOf(child);
  }
  close(out[0]);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return m;
}

int windowMemory(const char* plainSdl, int minutes) {
  Memory floor = emptyWindow(plainSdl);
  if (floor.resident <= 0) {
    std::fprintf(stderr, "bench_memory: the empty window did not open\n");
    return 1;
  }
  auto documents = std::filesystem::temp_directory_path() / ("hexlume-bench-memory-" + std::to_string(getpid()));
  std::filesystem::create_directories(documents);
  std::streambuf* console = std::cout.rdbuf(nullptr);
  Memory menu, played;
  long restarts = 0;
  {
    platform::sdl::SdlApp app(bench::measuredWindow(documents));
    if (!app.ok()) return 1;
    platform::Platform& p = app.platform();
    hexlume::App game(p);
    p.queueSystem(platform::SystemEvent::applicationStart);
    bench::WindowSession session{app};
    auto tapNamed = [&](const char* name) {
      auto zone = bench::findShown(p.stage().shared_from_this(), name);
      if (!zone) return false;
      platform::Bounds b = zone->contentBounds();
      session.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
      return true;
    };
    session.run(7000);  // the titles, then the menu waits
    menu = memoryOf(getpid());
    session.run(500);
    bool opened = tapNamed("playZone");
    session.run(1800);
    opened = opened && tapNamed("classicButtonZone");
    session.run(1500);
    if (!opened) {
      std::cout.rdbuf(console);
      std::fprintf(stderr, "bench_memory: Classic did not open in the window\n");
      return 1;
    }
    // As the headless bot: every 400 ms a tap on the board, or a new game after a game over.
    const double end = session.now + minutes * 60000.0;
    for (long taps = 0; session.now < end;) {
      if (bench::findShown(p.stage().shared_from_this(), "gameOverText")) {
        session.tap(512, 464);
        ++restarts;
      } else {
        session.tap(double(180 + (taps * 137) % 660), double(200 + (taps * 89) % 380));
        ++taps;
      }
      session.run(400 - 34);
    }
    played = memoryOf(getpid());
  }
  std::cout.rdbuf(console);
  std::filesystem::remove_all(documents);
  std::printf("window memory, resident / anonymous MB: empty SDL2 window %.1f / %.1f; idle main menu %.1f / %.1f; "
              "after %d minutes of Classic (%ld games started again) %.1f / %.1f\n",
              floor.resident, floor.anonymous, menu.resident, menu.anonymous, minutes, restarts, played.resident,
              played.anonymous);
  std::printf("window memory, idle main menu vs an empty SDL2 window: resident %.3f, anonymous %.3f\n",
              menu.resident / floor.resident, menu.anonymous / floor.anonymous);
  std::printf("window memory after %d minutes of play vs an empty SDL2 window: resident %.3f, anonymous %.3f\n",
              minutes, played.resident / floor.resident, played.anonymous / floor.anonymous);
  return 0;
}

bool shown(platform::headless::HeadlessPlatform& app, const std::string& name) {
  auto o = app.find(name);
  return o && platform::headless::HeadlessPlatform::isShown(*o);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--window") == 0)
    return windowMemory(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 10);
  int hours = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  platform::headless::HeadlessPlatform app(platform::headless::withScreenshots({"ipad", 3, "", HEXLUME_ASSET_DIR}));
  long traced = 0;
  app.setTrace([&traced](const std::string&) { ++traced; });  // as --trace does, without the file
  std::streambuf* console = std::cout.rdbuf(nullptr);       // the game's console lines
  auto game = bench::startClassic(app);
  std::vector<double> sizes, heap;
  std::vector<std::string> scenes;
  long taps = 0, restarts = 0;
  const double hourMs = 3600.0 * 1000;
  for (int hour = 1; hour <= hours; ++hour) {
    while (app.now() < hour * hourMs) {
      // Every 400 ms: start again after a game over (a tap in the middle), else tap somewhere
      // on the board.
      if (shown(app, "gameOverText")) {
        app.touch(512, 464);
        ++restarts;
      } else {
        app.touch(double(180 + (taps * 137) % 660), double(200 + (taps * 89) % 380));
        ++taps;
      }
      app.advance(400);
    }
    sizes.push_back(residentMegabytes());
    heap.push_back(heapInUseMegabytes());
    scenes.push_back(app.platform().scenes().currentName());
  }
  std::cout.rdbuf(console);
  std::printf("%d virtual hours of Classic: %ld taps, %ld games started again, %ld trace lines; resident MB by hour:", hours,
              taps, restarts, traced);
  for (std::size_t i = 0; i < sizes.size(); ++i) std::printf(" %.1f (%s)", sizes[i], scenes[i].c_str());
  std::printf("\nheap in use MB by hour:");
  for (double h : heap) std::printf(" %.1f", h);
  std::printf("\nmemory ratio, last hour against the first (goal: flat, about 1.0): %.3f\n", sizes.back() / sizes.front());
  return 0;
}
