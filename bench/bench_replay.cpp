// How fast a replay plays headless, as the game service checks a score: a ten-minute Arcade game
// recorded by a bot that taps what a player would, then played again and again from its file.
// Prints the replay's speed as a multiple of real time (goal: 600x, a ten-minute game checked
// in a second) and the size of its file.
//   bench_replay [--benchmark_min_time=...]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "app/App.h"
#include "platform/headless/HeadlessPlatform.h"
#include "replay/ReplayFile.h"
#include "app/ReplayPlayback.h"

namespace {

using platform::headless::HeadlessPlatform;

constexpr double kGameMs = 10 * 60 * 1000;

bool sameTint(const platform::DisplayObject& a, const platform::DisplayObject& b) {
  return std::abs(a.fill.r - b.fill.r) < 1e-3 && std::abs(a.fill.g - b.fill.g) < 1e-3 && std::abs(a.fill.b - b.fill.b) < 1e-3;
}

// Ten minutes of Arcade, the tiles in the target colour tapped every tenth of a second; then
// back to the menu, which ends the game and keeps it.
hexlume::Replay recordGame() {
  platform::headless::HeadlessOptions options;
  options.seed = 5;
  HeadlessPlatform app(options);
  app.platform().queueSystem(platform::SystemEvent::applicationStart);
  hexlume::App game(app.platform());
  app.advance(3900);
  app.platform().scenes().gotoScene("arcadeGame", platform::SceneEffect::slideRight);
  app.advance(900);
  app.touch(512, 464);
  while (app.now() < kGameMs) {
    auto target = app.find("targetCube");
    std::vector<platform::Point> fingers;
    for (int n = 1; n <= 16 && target; ++n)
      for (auto& t : app.findAll("tile" + std::to_string(n)))
        if (!t->removed() && HeadlessPlatform::isShown(*t) && t->hasTouchListeners() && sameTint(*t, *target)) {
          auto b = t->contentBounds();
          fingers.push_back({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2});
        }
    if (!fingers.empty()) app.touches(fingers);
    app.advance(100);
  }
  app.key(platform::Key::back);
  app.advance(100);
  // The game keeps its last game in a file, which is what a score's check gets sent.
  std::ifstream file(*game.replays.archive().lastGameFile(), std::ios::binary);
  std::string problem;
  return *hexlume::decodeReplay(std::string(std::istreambuf_iterator<char>(file), {}), problem);
}

const hexlume::Replay& tenMinutes() {
  static const hexlume::Replay replay = recordGame();
  return replay;
}

void ReplayTenMinuteGame(benchmark::State& state) {
  const hexlume::Replay& replay = tenMinutes();
  const std::string bytes = hexlume::encodeReplay(replay);
  platform::InputTapeReader tape(replay.tape, replay.startTicks);
  platform::TapeFrame frame;
  while (tape.next(frame)) {
  }
  const double gameMs = platform::ticksToMs(frame.ticks - replay.startTicks);
  for (auto _ : state) {
    std::string problem;
    auto read = hexlume::decodeReplay(bytes, problem);
    platform::headless::HeadlessOptions options;
    options.profile = read->device;
    options.renderPixelsPerUnit = read->renderPixelsPerUnit;
    HeadlessPlatform app(options);
    hexlume::ReplayPlayback playback(app.platform(), *read);
    playback.runToEnd();
    if (!playback.reproduced()) state.SkipWithError("the replay did not reproduce its result");
  }
  state.counters["gameSeconds"] = gameMs / 1000;
  state.counters["fileKB"] = static_cast<double>(bytes.size()) / 1024;
  // Iterations of gameMs each, per second of the benchmark's clock: the multiple of real time.
  state.counters["timesRealTime"] =
      benchmark::Counter(gameMs / 1000, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(ReplayTenMinuteGame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  // The game's console lines go nowhere; the report goes to stderr.
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::ConsoleReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
