// The platform's own cost per frame: timers, tweens, traversal and building the triangles, with
// the draw calls going to a renderer that draws nothing.
#include <benchmark/benchmark.h>

#include "BusyScene.h"
#include "platform/headless/RecordingGraphics.h"

namespace {

// One whole frame; kept out of line so that callgrind can count exactly its instructions
// (bench/run.sh collects only inside it).
__attribute__((noinline)) void busyFrame(platform::Platform& p, platform::headless::RecordingGraphics& gfx, double now) {
  p.runFrame(now);
  gfx.calls.clear();
  p.render(gfx, 1024, 768);
}

void BM_BusyFrame(benchmark::State& state) {
  auto gfx = std::make_shared<platform::headless::RecordingGraphics>();
  platform::PlatformConfig config;
  config.profile = *platform::findProfile("ipad");
  config.assetRoot = HEXLUME_ASSET_DIR;
  platform::Platform p(config, gfx);
  bench::buildBusyScene(p);
  double now = 0;
  for (auto _ : state) {
    now += 1000.0 / 60;
    busyFrame(p, *gfx, now);
    benchmark::DoNotOptimize(gfx->calls.data());
  }
  state.counters["drawCalls"] = static_cast<double>(gfx->calls.size());
  // Seconds per frame times 6000 is the share of a 60 Hz frame, in percent.
  state.counters["framePercent"] = benchmark::Counter(static_cast<double>(state.iterations()) / 6000.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);
// A fixed count of frames for the instruction count.
BENCHMARK(BM_BusyFrame)->Name("BM_BusyFrame/100frames")->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
