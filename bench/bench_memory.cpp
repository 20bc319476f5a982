// Memory over hours of headless play: a bot plays Classic on virtual time, tapping over the
// board and starting again after each game over, with the recording backends listening as
// they do for tests and the trace. The resident size must stay flat: whatever the platform
// or the game logs has to be bounded. Ends with the last hour's size against the first's.
//   bench_memory [HOURS]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "GameStart.h"
#include "app/App.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/raster/SoftwareRasteriser.h"

namespace {

double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool shown(platform::headless::HeadlessPlatform& app, const std::string& name) {
  auto o = app.find(name);
  return o && platform::headless::HeadlessPlatform::isShown(*o);
}

}  // namespace

int main(int argc, char** argv) {
  int hours = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  platform::headless::HeadlessPlatform app(platform::headless::withScreenshots({"ipad", 3, "", HEXLUME_ASSET_DIR}));
  long traced = 0;
  app.setTrace([&traced](const std::string&) { ++traced; });  // as --trace does, without the file
  std::streambuf* console = std::cout.rdbuf(nullptr);       // the game's console lines
  auto game = bench::startClassic(app);
  std::vector<double> sizes;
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
    scenes.push_back(app.platform().scenes().currentName());
  }
  std::cout.rdbuf(console);
  std::printf("%d virtual hours of Classic: %ld taps, %ld games started again, %ld trace lines; resident MB by hour:", hours,
              taps, restarts, traced);
  for (std::size_t i = 0; i < sizes.size(); ++i) std::printf(" %.1f (%s)", sizes[i], scenes[i].c_str());
  std::printf("\nmemory ratio, last hour against the first (goal: flat, about 1.0): %.3f\n", sizes.back() / sizes.front());
  return 0;
}
