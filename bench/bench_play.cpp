// A level of Classic in play through the accelerated renderer, each frame timed whole (the
// GPU's work included): the native side of the browser build's frame-time ratio, which
// bench/web_bench.py measures the same way in the page. Needs a display (Xvfb will do).
//   bench_play [--device NAME] [--frames N]   prints "native play: X ms/frame over N frames", then
//   the same play paced at 60 Hz: "native play at 60 Hz: CPU X ms/frame"
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "GameStart.h"
#include "app/App.h"
#include "platform/sdl/SdlApp.h"

namespace {

double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  std::string device = "ipad";
  int frames = 600;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--device") device = argv[i + 1];
    if (option == "--frames") frames = std::stoi(argv[i + 1]);
  }
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // Records and settings go to a folder of the benchmark's own, never the player's.
  std::filesystem::path documents =
      std::filesystem::temp_directory_path() / ("hexlume-bench-play-" + std::to_string(getpid()));
  std::filesystem::create_directories(documents);
  struct RemoveAtEnd {
    std::filesystem::path folder;
    ~RemoveAtEnd() { std::filesystem::remove_all(folder); }
  } removeAtEnd{documents};
  platform::sdl::SdlOptions options;
  options.device = device;
  // The page it is compared with is 1024 x 768 CSS pixels at one pixel each: the same pixels.
  options.windowWidth = 1024;
  options.windowHeight = 768;
  options.seed = 3;
  options.documentsDir = documents.string();
  platform::sdl::SdlApp app(options);
  if (!app.ok()) return 1;
  platform::Platform& p = app.platform();
  hexlume::App game(p);
  p.queueSystem(platform::SystemEvent::applicationStart);

  double now = 0;
  auto runFor = [&](double ms) {
    for (double end = now + ms; now < end;) app.step(now += 1000.0 / 60);
  };
  auto tap = [&](double x, double y) {
    p.queueTouch(platform::TouchPhase::began, 0, x, y);
    p.queueTouch(platform::TouchPhase::ended, 0, x, y);
  };
  auto tapNamed = [&](const char* name) {
    auto zone = bench::findShown(p.stage().shared_from_this(), name);
    if (!zone) {
      std::printf("bench_play: no %s on the screen\n", name);
      return false;
    }
    platform::Bounds b = zone->contentBounds();
    tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    return true;
  };
  // As a player: P L A Y, C L A S S I C, a touch to start the level, then its tiles change.
  runFor(5600);
  if (!tapNamed("playZone")) return 1;
  runFor(1800);
  if (!tapNamed("classicButtonZone")) return 1;
  runFor(1500);
  tap(512, 464);
  runFor(1000);

  SDL_Renderer* renderer = app.renderer();
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    app.step(now += 1000.0 / 60);
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
  int pw = 0, ph = 0;
  SDL_GetRendererOutputSize(renderer, &pw, &ph);
  std::printf("native play: %.3f ms/frame over %d frames (%s, %d x %d px)\n", ms, frames, device.c_str(), pw, ph);

  // As the player gets it: the same play at 60 frames a second on the wall clock, each frame
  // presented, and the CPU the whole process spends (its renderer's and mixer's threads too),
  // idle time between frames included. The page is measured the same way: CPU of the browser's
  // processes per frame at its display's rate. The display server's share is read by the
  // caller, between the two lines.
  std::printf("bench_play: paced frames start\n");
  std::fflush(stdout);
  double cpuStart = processCpuMs();
  auto paceStart = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    app.step(now += 1000.0 / 60);
    std::this_thread::sleep_until(paceStart + std::chrono::microseconds(static_cast<long long>((f + 1) * 1e6 / 60)));
  }
  std::printf("native play at 60 Hz: CPU %.3f ms/frame over %d frames (the game's process)\n",
              (processCpuMs() - cpuStart) / frames, frames);
  return 0;
}
