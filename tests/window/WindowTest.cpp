#include <gtest/gtest.h>

#include <SDL.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "app/App.h"
#include "platform/Files.h"
#include "platform/OnlineGameService.h"
#include "platform/net/CurlHttpClient.h"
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
// A window of the game's own size keeping its files in DOCUMENTS.
sdl::SdlOptions windowKeepingFilesIn(const TemporaryFolder& documents) {
  sdl::SdlOptions options;
  options.documentsDir = documents.path().string();
  options.windowWidth = 1024, options.windowHeight = 768;
  return options;
}
}  // namespace

// The desktop backend on whatever video driver the machine has (X11 under Xvfb, or SDL's dummy
// driver): the window's events reach the platform the way the game expects them.
TEST(Window, MouseKeysAndFocusReachTheGame) {
  TemporaryFolder documents;
  sdl::SdlApp app(windowKeepingFilesIn(documents));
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
  sdl::SdlApp app(windowKeepingFilesIn(documents));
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

namespace {

// A gamepad that exists only in SDL, with the standard buttons in SDL's own order, so that SDL
// maps it as a game controller the way it maps a real one.
struct VirtualPad {
  SDL_Joystick* joystick = nullptr;
  VirtualPad() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index >= 0) joystick = SDL_JoystickOpen(index);
  }
  ~VirtualPad() {
    if (!joystick || !SDL_WasInit(SDL_INIT_JOYSTICK)) return;  // gone with SDL
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  void hold(SDL_GameControllerButton button, bool down) { SDL_JoystickSetVirtualButton(joystick, button, down); }
};

struct PadSession {
  sdl::SdlApp& app;
  double now = 0;
  void run(double ms) {
    for (double end = now + ms; now < end;) app.step(now += 16);
  }
  void press(VirtualPad& pad, SDL_GameControllerButton button) {
    pad.hold(button, true);
    run(50);
    pad.hold(button, false);
    run(50);
  }
};

}  // namespace

// Two pads plugged in while the game runs: the menu, a level of Classic and a Versus round
// played with them alone.
TEST(Window, GamepadsPlugInAndPlayTheMenuClassicAndVersus) {
  // SDL passes a pad's buttons only to a window with the focus, which a test's window on an
  // invisible driver never gets.
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  TemporaryFolder documents;
  sdl::SdlApp app(windowKeepingFilesIn(documents));
  if (!app.ok()) GTEST_SKIP() << "no video driver";
  hexlume::App game(app.platform());
  Platform& p = app.platform();
  PadSession s{app};
  s.run(5500);  // the main menu
  VirtualPad first;
  ASSERT_TRUE(first.joystick) << SDL_GetError();
  s.run(100);
  EXPECT_EQ(app.gamepads().connected(), 1);

  s.press(first, SDL_CONTROLLER_BUTTON_A);  // "P L A Y", the default button
  s.run(900);
  for (int i = 0; i < 3; ++i) s.press(first, SDL_CONTROLLER_BUTTON_DPAD_UP);
  ASSERT_TRUE(p.keyboard().focused());
  EXPECT_EQ(p.keyboard().focused()->name, "classicButtonZone");
  s.press(first, SDL_CONTROLLER_BUTTON_A);
  s.run(2500);
  ASSERT_EQ(p.scenes().currentName(), "game");
  s.press(first, SDL_CONTROLLER_BUTTON_A);  // the tap in the middle that starts the level
  s.run(3000);
  s.press(first, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(p.gamepads().cursorTile(1), 8) << "the cursor starts in the middle and moves";
  s.press(first, SDL_CONTROLLER_BUTTON_START);
  s.run(700);
  EXPECT_TRUE(game.flags.overlayIsActive) << "Start pauses";
  EXPECT_EQ(p.gamepads().cursorTile(1), 0) << "the cursor goes while the pause menu is in front";
  s.press(first, SDL_CONTROLLER_BUTTON_START);
  s.run(700);
  EXPECT_FALSE(game.flags.overlayIsActive) << "and resumes";

  p.scenes().gotoScene("mpGame");
  s.run(2500);
  VirtualPad second;
  ASSERT_TRUE(second.joystick) << SDL_GetError();
  s.run(100);
  EXPECT_EQ(app.gamepads().connected(), 2);
  s.press(first, SDL_CONTROLLER_BUTTON_A);  // each player ready with his own pad
  s.press(second, SDL_CONTROLLER_BUTTON_A);
  s.run(4000);
  s.press(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  s.press(second, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_NE(p.gamepads().cursorTile(1), 0);
  EXPECT_NE(p.gamepads().cursorTile(2), 0);
  EXPECT_NE(p.gamepads().cursorTile(1), 9);
  EXPECT_NE(p.gamepads().cursorTile(2), 9);
}

// A pad that was plugged in before the game started: the game starts looking for pads only
// once its first frame is on screen, and must still find this one and take its buttons.
TEST(Window, APadPluggedInBeforeTheStartPlaysTheMenu) {
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();  // where pads get plugged in
  VirtualPad pad;
  ASSERT_TRUE(pad.joystick) << SDL_GetError();
  TemporaryFolder documents;
  sdl::SdlApp app(windowKeepingFilesIn(documents));
  if (!app.ok()) GTEST_SKIP() << "no video driver";
  hexlume::App game(app.platform());
  PadSession s{app};
  s.run(32);  // two frames
  EXPECT_EQ(app.gamepads().connected(), 1) << "seated in the frame after the first";
  s.run(5500);  // the main menu
  s.press(pad, SDL_CONTROLLER_BUTTON_A);  // "P L A Y", the default button
  s.run(900);
  for (int i = 0; i < 3; ++i) s.press(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
  ASSERT_TRUE(app.platform().keyboard().focused());
  EXPECT_EQ(app.platform().keyboard().focused()->name, "classicButtonZone");
}

namespace {
// A loopback port nobody listens on: a request to it is refused at once.
int closedPort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
  ::close(s);
  return ntohs(a.sin_port);
}
}  // namespace

// The window sleeps while nothing is due. The game service's answer comes in on libcurl's
// worker thread and must end that sleep itself: here the only other thing due is a timer ten
// seconds away on a clock that moves a quarter of a second each time the wait looks at it, so
// a loop that waits for anything but the answer hands it over only once that timer is due.
TEST(Window, AGameServiceAnswerWakesTheSleepingLoop) {
  TemporaryFolder documents;
  sdl::SdlOptions options;
  options.documentsDir = documents.path().string();
  options.serviceAddress = "http://127.0.0.1:" + std::to_string(closedPort());
  options.makeGameService = [](const std::string& address, const std::string& folder) {
    return std::make_unique<OnlineGameService>(address, folder, std::make_unique<net::CurlHttpClient>(address));
  };
  testing::internal::CaptureStdout();
  sdl::SdlApp app(options);
  if (!app.ok()) {
    testing::internal::GetCapturedStdout();
    GTEST_SKIP() << "no video driver";
  }
  double clockMs = 0;
  app.step(clockMs);  // the window's own first events are taken here
  constexpr double kTimerMs = 10000;
  app.platform().timer().schedule(kTimerMs, [] {});
  std::optional<bool> login;
  app.platform().gameService().init([&](bool in) { login = in; });
  auto clock = [&] { return clockMs += 250; };
  while (!login && clockMs < kTimerMs) {
    app.sleepUntilDue(clock);
    app.step(clockMs);
  }
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(login.has_value()) << "the answer waited for the timer";
  EXPECT_FALSE(*login) << "nobody listens there: not logged in";
  EXPECT_LT(clockMs, kTimerMs);
}
