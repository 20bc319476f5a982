// What a headless dump costs: flat trees and deeply nested ones of growing size (the cost per
// node must stay the same: linear in the node count, whatever the depth), and the game's own
// Classic screen in play. Ends with the Classic dump against its 0.2 ms goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <iostream>

#include "GameStart.h"
#include "app/App.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/raster/SoftwareRasteriser.h"

namespace {

using platform::headless::HeadlessPlatform;

long countNodes(const platform::DisplayObject& o) {
  long n = 1;
  if (auto* g = dynamic_cast<const platform::Group*>(&o))
    for (const auto& c : g->children()) n += countNodes(*c);
  return n;
}

// Returns the milliseconds of one dump.
double dumpLoop(benchmark::State& state, HeadlessPlatform& app) {
  long nodes = countNodes(app.platform().stage());
  std::size_t bytes = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::string d = app.dump();
    bytes = d.size();
    benchmark::DoNotOptimize(d.data());
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
              static_cast<double>(state.iterations());
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["nsPerNode"] = ms * 1e6 / static_cast<double>(nodes);
  return ms;
}

void BM_DumpFlat(benchmark::State& state) {
  HeadlessPlatform app(platform::headless::withScreenshots({"ipad", 1, "", HEXLUME_ASSET_DIR}));
  auto& p = app.platform();
  for (long i = 0; i < state.range(0); ++i) p.display().newRect(&p.stage(), double(i % 1000), double(i / 1000), 5, 5);
  dumpLoop(state, app);
}
BENCHMARK(BM_DumpFlat)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Groups inside groups, each turned and scaled a little, a rectangle in each.
void BM_DumpDeep(benchmark::State& state) {
  HeadlessPlatform app(platform::headless::withScreenshots({"ipad", 1, "", HEXLUME_ASSET_DIR}));
  auto& p = app.platform();
  platform::Group* parent = &p.stage();
  std::vector<std::shared_ptr<platform::Group>> chain;
  for (long i = 0; i < state.range(0); ++i) {
    auto g = p.display().newGroup(parent);
    g->x = 1;
    g->rotation = 0.1;
    p.display().newRect(g.get(), 0, 0, 5, 5);
    chain.push_back(g);
    parent = g.get();
  }
  dumpLoop(state, app);
}
BENCHMARK(BM_DumpDeep)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

double classicMs = 0;

void BM_DumpClassic(benchmark::State& state) {
  HeadlessPlatform app(platform::headless::withScreenshots({"ipad", 11, "", HEXLUME_ASSET_DIR}));
  std::streambuf* console = std::cout.rdbuf(nullptr);  // the game's console lines
  auto game = bench::startClassic(app);
  app.touch(512, 464);
  app.advance(2000);
  std::cout.rdbuf(console);
  classicMs = dumpLoop(state, app);
}
BENCHMARK(BM_DumpClassic)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (classicMs > 0) std::printf("Classic screen dump %.3f ms; ratio to the 0.2 ms goal: %.3f\n", classicMs, classicMs / 0.2);
  return 0;
}
