// The game's own cost per frame, without the pixels: timers, tweens, traversal, building the
// triangles and making the textures that a frame needs (texts drawn by the font renderer,
// images uploaded), with every draw call cut to nothing. Two scenes: a busy synthetic one
// whose timers fire, tweens end and texts change, and the real Classic level in play with a
// player tapping. Ends with the costliest frame's share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <iostream>

#include "BusyScene.h"
#include "GameStart.h"
#include "app/App.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/raster/SoftwareRasteriser.h"
#include "platform/sdl/SdlGraphics.h"

namespace {

// Hands each draw call over as one empty triangle: the backend still makes the texture the
// call needs, but fills no pixel.
class NoPixels : public platform::Graphics {
 public:
  explicit NoPixels(platform::Graphics& inner) : inner_(inner) {}
  platform::TextureId loadImage(const std::string& p, platform::TextureSize& s) override { return inner_.loadImage(p, s); }
  platform::TextureId renderText(const platform::TextRequest& r, platform::TextureSize& s) override {
    return inner_.renderText(r, s);
  }
  void destroyTexture(platform::TextureId id) override { inner_.destroyTexture(id); }
  bool isOpaque(platform::TextureId t) const override { return inner_.isOpaque(t); }
  bool premultipliedAlpha() const override { return inner_.premultipliedAlpha(); }
  void drawTriangles(platform::TextureId t, platform::BlendMode b, bool o, const platform::Vertex* v, int n) override {
    if (n < 3) return;
    const platform::Vertex point[3] = {v[0], v[0], v[0]};
    inner_.drawTriangles(t, b, o, point, 3);
    ++calls;
  }
  long calls = 0;

 private:
  platform::Graphics& inner_;
};

// The thread's own time: on a busy machine the wall clock also counts waiting for a core.
double threadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// One whole frame; kept out of line so that callgrind can count exactly its instructions
// (bench/run.sh collects only inside it).
__attribute__((noinline)) void busyFrame(platform::Platform& p, platform::Graphics& out, double now) {
  p.runFrame(now);
  if (p.prepareFrame(out, 1024, 768)) p.drawPreparedFrame(out);
}

double worstFrameShare = 0;  // of all benchmarks run, of a 60 Hz frame

// Counters in plain numbers: the mean frame and the costliest as a share of a 60 Hz frame, in
// percent, of the thread's own time.
void report(benchmark::State& state, double totalSeconds, double worstSeconds, long calls) {
  double frames = static_cast<double>(state.iterations());
  state.counters["framePercent"] = 100.0 * totalSeconds / frames * 60.0;
  state.counters["worstFramePercent"] = 100.0 * worstSeconds * 60.0;
  state.counters["drawCalls"] = static_cast<double>(calls) / frames;
  worstFrameShare = std::max(worstFrameShare, worstSeconds * 60.0);
}

struct SoftwareTarget {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ~SoftwareTarget() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

void BM_BusyFrame(benchmark::State& state) {
  SoftwareTarget target;
  auto graphics = std::make_shared<platform::sdl::SdlGraphics>(target.renderer);
  NoPixels out(*graphics);
  platform::PlatformConfig config;
  config.profile = *platform::findProfile("ipad");
  config.assetRoot = HEXLUME_ASSET_DIR;
  platform::Platform p(config, graphics);
  bench::buildBusyScene(p);
  double now = 1000.0 / 60;
  busyFrame(p, out, now);  // the first frame waits for the sheet and draws every text once
  double total = 0, worst = 0;
  for (auto _ : state) {
    now += 1000.0 / 60;
    double start = threadSeconds();
    busyFrame(p, out, now);
    double s = threadSeconds() - start;
    total += s;
    worst = std::max(worst, s);
  }
  report(state, total, worst, out.calls);
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);
// A fixed count of frames for the instruction count.
BENCHMARK(BM_BusyFrame)->Name("BM_BusyFrame/100frames")->Iterations(100)->Unit(benchmark::kMicrosecond);

// Classic's first level from its start, a tap on the board every 250 ms: tiles are collected,
// combos burst, the clock and the score change.
void BM_ClassicFrame(benchmark::State& state) {
  platform::headless::HeadlessPlatform app(platform::headless::withScreenshots({"ipad", 11, "", HEXLUME_ASSET_DIR}));
  std::streambuf* console = std::cout.rdbuf(nullptr);  // the game's console lines
  auto game = bench::startClassic(app);
  app.touch(512, 464);
  NoPixels out(app.platform().resources().graphics());
  busyFrame(app.platform(), out, app.now() + 1000.0 / 60);  // makes the textures of the screen
  double total = 0, worst = 0;
  long frame = 0;
  for (auto _ : state) {
    ++frame;
    if (frame % 15 == 0) app.platform().queueTouch(platform::TouchPhase::began, 0, 180 + (frame * 37) % 660, 200 + (frame * 53) % 380);
    if (frame % 15 == 2) app.platform().queueTouch(platform::TouchPhase::ended, 0, 180 + ((frame - 2) * 37) % 660, 200 + ((frame - 2) * 53) % 380);
    double start = threadSeconds();
    busyFrame(app.platform(), out, app.now() + 1000.0 / 60);
    double s = threadSeconds() - start;
    total += s;
    worst = std::max(worst, s);
  }
  std::cout.rdbuf(console);
  report(state, total, worst, out.calls);
}
BENCHMARK(BM_ClassicFrame)->Iterations(1800)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("costliest frame without pixels, share of a 60 Hz frame: %.3f\n", worstFrameShare);
  return 0;
}
