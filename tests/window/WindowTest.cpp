#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>

#include "app/App.h"
#include "platform/Files.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlGraphics.h"

using namespace platform;

namespace {
void push(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  }
  SDL_PushEvent(&e);
}
void pushKey(SDL_Scancode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = key;
  e.key.keysym.sym = SDL_GetKeyFromScancode(key);
  SDL_PushEvent(&e);
}
void pushWindow(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}
}  // namespace

// The desktop backend on whatever video driver the machine has (X11 under Xvfb, or SDL's dummy
// driver): the window's events reach the platform the way the game expects them.
TEST(Window, MouseKeysAndFocusReachTheGame) {
  TemporaryFolder documents;
  sdl::SdlOptions options;
  options.documentsDir = documents.path().string();
  options.windowWidth = 1024, options.windowHeight = 768;
  sdl::SdlApp app(options);
  if (!app.ok()) GTEST_SKIP() << "no video driver";
  Platform& p = app.platform();
  auto r = p.display().newRect(&p.stage(), 700, 500, 100, 100);
  std::vector<std::string> seen;
  r->addTouchListener([&](const TouchEvent& e) {
    seen.push_back(std::string(phaseName(e.phase)) + " " + std::to_string(e.id) + " " +
                   std::to_string(static_cast<int>(e.x)) + "," + std::to_string(static_cast<int>(e.y)));
    return true;
  });
  std::vector<SystemEvent> events;
  p.addSystemListener([&](SystemEvent e) { events.push_back(e); });
  int escapes = 0;
  p.setKeyListener([&](Key k) { return k == Key::escape && ++escapes; });

  // The window opens at 1024 x 768 points: window points are content units.
  int ww, wh;
  SDL_GetWindowSize(app.window(), &ww, &wh);
  ASSERT_EQ(ww, 1024);
  ASSERT_EQ(wh, 768);
  push(SDL_MOUSEBUTTONDOWN, 700, 500);
  push(SDL_MOUSEMOTION, 710, 505);
  push(SDL_MOUSEBUTTONUP, 710, 505);
  pushKey(SDL_SCANCODE_ESCAPE);
  pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindow(SDL_WINDOWEVENT_MINIMIZED);  // already suspended: no second event
  pushWindow(SDL_WINDOWEVENT_RESTORED);
  double t = 0;
  for (int i = 0; i < 3; ++i) app.step(t += 16);
  EXPECT_EQ(seen, (std::vector<std::string>{"began 0 700,500", "moved 0 710,505", "ended 0 710,505"}));
  EXPECT_EQ(escapes, 1);
  EXPECT_EQ(events, (std::vector<SystemEvent>{SystemEvent::applicationSuspend, SystemEvent::applicationResume}));
  // Playing with keys hides the mouse cursor; the mouse brings it back.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  push(SDL_MOUSEMOTION, 300, 300);
  app.step(t += 16);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// The music and sound switches outlive the run in desktop.cfg: the game starts with them as
// they were left, and a flip is written at once (a crash or a kill later keeps it).
TEST(Window, TheSoundSwitchesAreRememberedInTheSettingsFile) {
  TemporaryFolder documents;
  std::ofstream(documents.path() / sdl::kDesktopSettingsFile) << "fullscreen off\nmusic off\nsound on\n";
  sdl::SdlOptions options;
  options.documentsDir = documents.path().string();
  options.windowWidth = 1024, options.windowHeight = 768;
  sdl::SdlApp app(options);
  if (!app.ok()) GTEST_SKIP() << "no video driver";
  testing::internal::CaptureStdout();
  hexlume::App game(app.platform());
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(game.settings.musicOn);
  EXPECT_TRUE(game.settings.soundOn);
  app.platform().rememberSoundSwitches({true, false});
  EXPECT_EQ(*readTextFile(documents.path() / sdl::kDesktopSettingsFile),
            "# Hexlume on the desktop: how the window was left.\nfullscreen off\nmusic on\nsound off\n");
}
