// A game played in the real window on the real clock (frames come when they come), recorded as
// every game is, replays headless to the same score, level and final board.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <set>

#include "common/LastGame.h"
#include "app/App.h"
#include "platform/Files.h"
#include "platform/InputTape.h"
#include "platform/sdl/SdlApp.h"
#include "replay/ReplayFixture.h"

namespace {

void click(double x, double y) {
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(y);
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
}

void pressBack() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  SDL_PushEvent(&e);
}

void shownTiles(const std::shared_ptr<platform::DisplayObject>& o, std::vector<std::shared_ptr<platform::DisplayObject>>& out) {
  if (!o->isVisible || o->alpha <= 0 || o->removed()) return;
  if (o->name.rfind("tile", 0) == 0 && o->hasTouchListeners() && o->xScale > 0.7) out.push_back(o);
  if (auto* g = dynamic_cast<platform::Group*>(o.get()))
    for (const auto& c : g->children()) shownTiles(c, out);
}

std::shared_ptr<platform::DisplayObject> named(const std::shared_ptr<platform::DisplayObject>& o, const std::string& name) {
  if (o->name == name && o->isVisible) return o;
  if (auto* g = dynamic_cast<platform::Group*>(o.get()))
    for (const auto& c : g->children())
      if (auto found = named(c, name)) return found;
  return nullptr;
}

bool sameColour(const platform::Color& a, const platform::Color& b) {
  auto byte = [](double v) { return std::lround(v * 255); };
  return byte(a.r) == byte(b.r) && byte(a.g) == byte(b.g) && byte(a.b) == byte(b.b);
}

TEST(ReplayInTheWindow, AGameOnTheRealClockReplaysHeadlessToTheSameResult) {
  platform::TemporaryFolder documents("hexlume-window-replay");
  platform::sdl::SdlOptions options;
  options.documentsDir = documents.path().string();
  options.windowWidth = 1024, options.windowHeight = 768;  // window points are content units
  options.seed = 21;
  platform::sdl::SdlApp app(options);
  if (!app.ok()) GTEST_SKIP() << "no window here";
  ::testing::internal::CaptureStdout();
  hexlume::App game(app.platform());
  const auto start = std::chrono::steady_clock::now();
  auto now = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
  // Frames on the window's own clock, as fast as the window gives them.
  auto runTo = [&](double ms) {
    while (now() < ms) app.step(now());
  };
  platform::Platform& p = app.platform();
  auto stage = std::static_pointer_cast<platform::DisplayObject>(p.stage().shared_from_this());
  runTo(3900);
  p.scenes().gotoScene("game", platform::SceneEffect::slideDown);
  runTo(4900);
  click(512, 464);  // the level starts
  runTo(5900);
  for (double t = 5900; t < 9900; t += 100) {
    // The frame around the board shows the colour to tap.
    auto target = std::dynamic_pointer_cast<platform::Rect>(named(stage, "levelFrame"));
    std::vector<std::shared_ptr<platform::DisplayObject>> tiles;
    shownTiles(stage, tiles);
    for (auto& tile : tiles)
      if (target && sameColour(tile->fill, target->stroke)) {
        platform::Bounds b = tile->contentBounds();
        click((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        break;
      }
    runTo(t + 100);
  }
  pressBack();  // back to the menu: the game ends and is kept
  runTo(10100);
  ::testing::internal::GetCapturedStdout();

  const auto lastGame = lastGameOf(game.replays);
  ASSERT_TRUE(lastGame);
  const hexlume::Replay replay = *lastGame;
  EXPECT_GT(replay.result.score, 0) << "the clicks collected tiles";
  // The frames came at the window's pace, not on a fixed step.
  platform::InputTapeReader tape(replay.tape, replay.startTicks);
  platform::TapeFrame frame;
  long long last = replay.startTicks;
  std::set<long long> lengths;
  while (tape.next(frame)) {
    lengths.insert(frame.ticks - last);
    last = frame.ticks;
  }
  EXPECT_GT(lengths.size(), 3u);
  auto played = playBack(replay);
  ASSERT_TRUE(played);
  EXPECT_EQ(*played, replay.result);
}

}  // namespace
