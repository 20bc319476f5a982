// The real window on a real X server (Xvfb, started here on a display of its own, with the small
// evilwm as the window manager that fullscreen asks): its first size, resizing to wide and tall
// shapes, fullscreen and back, what it remembers, and the "@2x" art on a window of two pixels per
// unit. Skipped, with a line saying so, where Xvfb or evilwm is missing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/select.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "platform/Files.h"
#include "platform/headless/RecordingGameService.h"
#include "platform/sdl/SdlApp.h"

using platform::Resources;
using platform::TemporaryFolder;
namespace sdl = platform::sdl;

// Mesa's GL driver and D-Bus, loaded for a real window, keep allocations for the life of the
// process that the leak checker would report; our own code's leaks are watched by every other
// test program.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr int kScreenW = 2560, kScreenH = 1600;  // a 16:10 screen: fullscreen shows bars

// One Xvfb for the whole suite; -displayfd makes it pick a free display and say which.
class XServer : public testing::Environment {
 public:
  static std::string skipReason;
  void SetUp() override {
    std::string xvfb = installed("Xvfb"), wm = installed("evilwm");
    if (xvfb.empty() || wm.empty()) {
      skipReason = "Xvfb or evilwm is not installed (apt-get install xvfb evilwm): the X11 window tests are skipped";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]), screen = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
    server_ = spawn(xvfb, {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp"}, fds[0]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;  // written once the server is ready
    close(fds[0]);
    if (number.empty()) {
      skipReason = "Xvfb did not start: the X11 window tests are skipped";
      return;
    }
    const std::string display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    manager_ = spawn(wm, {"evilwm", "-fn", "fixed"}, -1);  // Xvfb's own font: no font packages needed
    if (!waitForWindowManager(display)) skipReason = "evilwm did not start: the X11 window tests are skipped";
  }
  // A desktop whose window manager is gone (crashed, or never worked): its announcement stays on
  // the root window, nobody answers it. Killed outright: evilwm notes a SIGTERM and acts on it
  // only at its next X event, which may never come, and the wait would then hang.
  void stopWindowManager() {
    if (manager_ <= 0) return;
    kill(manager_, SIGKILL);
    waitpid(manager_, nullptr, 0);
    manager_ = -1;
  }
  void TearDown() override {
    stopWindowManager();
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

 private:
  static std::string installed(const std::string& program) {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
      if (access((dir + program).c_str(), X_OK) == 0) return dir + program;
    return {};
  }
  static pid_t spawn(const std::string& program, std::vector<const char*> args, int closeInChild) {
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      if (closeInChild >= 0) close(closeInChild);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      execv(program.c_str(), const_cast<char* const*>(args.data()));
      _exit(127);
    }
    return pid;
  }
  // The manager announces itself on the root window; its property change wakes us.
  static bool waitForWindowManager(const std::string& name) {
    Display* dpy = XOpenDisplay(name.c_str());
    if (!dpy) return false;
    Window root = DefaultRootWindow(dpy);
    Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    XSelectInput(dpy, root, PropertyChangeMask);
    auto announced = [&] {
      Atom type;
      int format;
      unsigned long items = 0, after;
      unsigned char* data = nullptr;
      XGetWindowProperty(dpy, root, check, 0, 1, False, AnyPropertyType, &type, &format, &items, &after, &data);
      if (data) XFree(data);
      return items > 0;
    };
    bool ok = announced();
    while (!ok) {
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(ConnectionNumber(dpy), &readable);
      timeval limit{10, 0};
      if (!XPending(dpy) && select(ConnectionNumber(dpy) + 1, &readable, nullptr, nullptr, &limit) <= 0) break;
      while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
      }
      ok = announced();
    }
    XCloseDisplay(dpy);
    return ok;
  }
  pid_t server_ = -1, manager_ = -1;
};
std::string XServer::skipReason;
XServer* const xserver = static_cast<XServer*>(testing::AddGlobalTestEnvironment(new XServer));

// A shot that could not be taken or read is empty: 0 x 0, and every pixel reads 0xdeadbeef, so
// a test fails on it instead of ending the whole run.
struct Shot {
  SDL_Surface* surface = nullptr;
  Shot() = default;
  Shot(Shot&& other) noexcept : surface(std::exchange(other.surface, nullptr)) {}
  Shot& operator=(Shot&&) = delete;
  ~Shot() { SDL_FreeSurface(surface); }
  int w() const { return surface ? surface->w : 0; }
  int h() const { return surface ? surface->h : 0; }
  // 0xRRGGBB at a pixel
  Uint32 at(int x, int y) const {
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0xdeadbeef;
    Uint8 r, g, b;
    Uint32 v = static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    SDL_GetRGB(v, surface->format, &r, &g, &b);
    return (Uint32(r) << 16) | (Uint32(g) << 8) | b;
  }
};

struct X11Window : testing::Test {
  TemporaryFolder documents;
  std::string shotFile(const std::string& name) { return std::string(HEXLUME_BINARY_DIR) + "/window-" + name + ".png"; }

  void SetUp() override {
    if (!XServer::skipReason.empty()) GTEST_SKIP() << XServer::skipReason;
  }
  std::unique_ptr<sdl::SdlApp> open(int w = 0, int h = 0) {
    sdl::SdlOptions options;
    options.documentsDir = documents.path().string();
    options.windowWidth = w, options.windowHeight = h;
    auto app = std::make_unique<sdl::SdlApp>(options);
    // A window that did not open fails the test here, not later in a crash on its missing parts.
    if (!app->ok()) throw std::runtime_error("the window did not open");
    return app;
  }
  // Frames run until the window's pixel size is the one asked for (the X server answers in its
  // own time); false when it never comes.
  bool settle(sdl::SdlApp& app, int w, int h) {
    for (int i = 0; i < 300; ++i) {
      app.step(now_ += 16);
      int pw, ph;
      SDL_GetRendererOutputSize(app.renderer(), &pw, &ph);
      if (pw == w && ph == h) {
        for (int more = 0; more < 3; ++more) app.step(now_ += 16);  // the renderer hears of it too
        return true;
      }
      SDL_WaitEventTimeout(nullptr, 10);
    }
    return false;
  }
  Shot shoot(sdl::SdlApp& app, const std::string& name) {
    Shot s;
    EXPECT_TRUE(app.screenshot(shotFile(name)));
    SDL_Surface* loaded = IMG_Load(shotFile(name).c_str());
    if (!loaded) {
      ADD_FAILURE() << "the shot " << shotFile(name) << " could not be read: " << IMG_GetError();
      return s;
    }
    s.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return s;
  }
  // The canvas in red, and a green bar that reaches far beyond the canvas on every side: the
  // clip keeps it out of the black bars.
  void paint(sdl::SdlApp& app) {
    platform::Display& d = app.platform().display();
    auto canvas = d.newRect(&app.platform().stage(), 512, 384, 1024, 768);
    canvas->setFillColor(255, 0, 0);
    auto across = d.newRect(&app.platform().stage(), 512, 384, 3000, 100);
    across->setFillColor(0, 255, 0);
    auto down = d.newRect(&app.platform().stage(), 100, 384, 100, 3000);
    down->setFillColor(0, 255, 0);
  }
  void pushKey(SDL_Scancode code, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  double now_ = 0;
};

}  // namespace

// The StartupWMClass line of the desktop entry the package installs.
std::string startupWindowClass() {
  auto entry = platform::readTextFile(std::string(HEXLUME_SOURCE_DIR) + "/packaging/com.korvani.Hexlume.desktop");
  const std::string key = "\nStartupWMClass=";
  auto at = entry ? entry->find(key) : std::string::npos;
  if (at == std::string::npos) return "";
  at += key.size();
  return entry->substr(at, entry->find('\n', at) - at);
}

// The class the X server keeps for the window, as a window manager reads it.
std::string windowClass(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return "";
  XClassHint hint{};
  if (!XGetClassHint(info.info.x11.display, info.info.x11.window, &hint)) return "";
  std::string name = hint.res_class ? hint.res_class : "";
  XFree(hint.res_name);
  XFree(hint.res_class);
  return name;
}

TEST_F(X11Window, OpensAtTheLargestFourByThreeInMostOfTheScreenWithTitleAndIcon) {
  auto app = open();
  int w, h;
  SDL_GetWindowSize(app->window(), &w, &h);
  EXPECT_EQ(h, static_cast<int>(0.85 * kScreenH));
  EXPECT_NEAR(w, h * 4 / 3, 1);
  EXPECT_STREQ(SDL_GetWindowTitle(app->window()), "Hexlume");
  EXPECT_TRUE(SDL_GetWindowFlags(app->window()) & SDL_WINDOW_RESIZABLE);
  // The desktop finds the launcher of the window by its class, not by the binary's name.
  EXPECT_NE(startupWindowClass(), "");
  EXPECT_EQ(windowClass(app->window()), startupWindowClass());
}

// What the X server shows in the window, read over a connection of our own: no frame of the
// game is drawn for it.
Uint32 shownAt(SDL_Window* window, int x, int y) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0xdeadbeef;
  XSync(info.info.x11.display, False);  // everything the window was sent has reached the server
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 0xdeadbeef;
  Uint32 rgb = 0xdeadbeef;
  if (XImage* image = XGetImage(dpy, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap)) {
    rgb = static_cast<Uint32>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
  }
  XCloseDisplay(dpy);
  return rgb;
}

TEST_F(X11Window, ShowsTheLaunchColourBeforeTheGameHasDrawnAnything) {
  sdl::SdlOptions options;
  options.documentsDir = documents.path().string();
  options.windowWidth = 1024, options.windowHeight = 768;
  options.launchColour = hexlume::kBackgroundColour;
  sdl::SdlApp app(options);
  ASSERT_TRUE(app.ok());
  EXPECT_EQ(app.presentedFrames(), 1);
  EXPECT_EQ(shownAt(app.window(), 512, 384), 0xF0F0E6u);
  EXPECT_EQ(shownAt(app.window(), 1, 766), 0xF0F0E6u);
}

TEST_F(X11Window, ResizedWideAndTallTheCanvasKeepsItsShapeBetweenBlackBars) {
  auto app = open(1024, 768);
  paint(*app);
  struct Case {
    const char* name;
    int w, h;
    int barX, barY;     // a pixel in a bar
    int canvasX, canvasY;  // a pixel of the canvas
  } cases[] = {
      {"wide", 1600, 900, 100, 450, 800, 300},  // canvas 1200 x 900 from x = 200
      {"tall", 800, 1000, 400, 100, 400, 300},  // canvas 800 x 600 from y = 200
  };
  for (const auto& c : cases) {
    SDL_SetWindowSize(app->window(), c.w, c.h);
    ASSERT_TRUE(settle(*app, c.w, c.h)) << c.name;
    Shot s = shoot(*app, c.name);
    EXPECT_EQ(s.at(c.barX, c.barY), 0x000000u) << c.name;
    EXPECT_EQ(s.at(c.w - 1 - c.barX, c.h - 1 - c.barY), 0x000000u) << c.name;
    EXPECT_EQ(s.at(c.canvasX, c.canvasY), 0xFF0000u) << c.name;
  }
  // The green bars stop at the canvas's edges.
  Shot tall = shoot(*app, "tall");
  EXPECT_EQ(tall.at(400, 205), 0xFF0000u);
  EXPECT_EQ(tall.at(400, 195), 0x000000u);
  EXPECT_EQ(tall.at(78, 150), 0x000000u);  // the upright green bar, above the canvas
  EXPECT_EQ(tall.at(78, 250), 0x00FF00u);
}

TEST_F(X11Window, FElevenAndAltEnterToggleDesktopFullscreenAndTheChoiceIsRemembered) {
  {
    auto app = open(1024, 768);
    paint(*app);
    pushKey(SDL_SCANCODE_F11);
    ASSERT_TRUE(settle(*app, kScreenW, kScreenH));
    EXPECT_TRUE(app->isFullscreen());
    SDL_DisplayMode mode;
    SDL_GetCurrentDisplayMode(0, &mode);
    EXPECT_EQ(mode.w, kScreenW);  // desktop fullscreen: the screen's mode stays
    Shot s = shoot(*app, "fullscreen");
    // 16:10 around 4:3: bars of (2560 - 1600 * 4 / 3) / 2 = 213 pixels at the sides.
    EXPECT_EQ(s.at(100, 800), 0x000000u);
    EXPECT_EQ(s.at(kScreenW - 100, 800), 0x000000u);
    EXPECT_EQ(s.at(1280, 300), 0xFF0000u);
    EXPECT_TRUE(app->settings().fullscreen);
    pushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
    ASSERT_TRUE(settle(*app, 1024, 768));
    EXPECT_FALSE(app->isFullscreen());
    SDL_SetWindowSize(app->window(), 1200, 900);
    ASSERT_TRUE(settle(*app, 1200, 900));
    pushKey(SDL_SCANCODE_F11);
    ASSERT_TRUE(settle(*app, kScreenW, kScreenH));
  }
  // Left fullscreen: the next start opens fullscreen, and its window size is the one left.
  EXPECT_EQ(*platform::readTextFile(documents.path() / sdl::kDesktopSettingsFile),
            "# Hexlume on the desktop: how the window was left.\nfullscreen on\nwindow 1200 900\n");
  auto again = open();
  EXPECT_TRUE(again->isFullscreen());
  pushKey(SDL_SCANCODE_F11);
  EXPECT_TRUE(settle(*again, 1200, 900));
}

// Without a window manager nobody gives the window its size back after fullscreen: the game
// does, and the screen's size never becomes the window size to remember.
TEST_F(X11Window, FullscreenTwiceWithoutAWindowManagerKeepsTheWindowSizeAndThePicture) {
  xserver->stopWindowManager();
  {
    auto app = open(1024, 768);
    paint(*app);
    pushKey(SDL_SCANCODE_F11);
    ASSERT_TRUE(settle(*app, kScreenW, kScreenH));
    pushKey(SDL_SCANCODE_F11);
    ASSERT_TRUE(settle(*app, 1024, 768));
    EXPECT_FALSE(app->isFullscreen());
    int w, h;
    SDL_GetWindowSize(app->window(), &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    Shot s = shoot(*app, "fullscreen-twice-without-manager");
    ASSERT_EQ(s.w(), 1024);
    // The whole canvas, corner to corner, not a cut-out of a screen-sized frame.
    EXPECT_EQ(s.at(1020, 10), 0xFF0000u);
    EXPECT_EQ(s.at(1020, 760), 0xFF0000u);
    EXPECT_EQ(s.at(10, 384), 0x00FF00u);
  }
  EXPECT_EQ(*platform::readTextFile(documents.path() / sdl::kDesktopSettingsFile),
            "# Hexlume on the desktop: how the window was left.\nfullscreen off\n");
}

TEST_F(X11Window, TwoPixelsPerUnitDrawWithTheDoubleSizeArt) {
  for (auto [w, h, scale] : {std::tuple{2048, 1536, 2.0}, std::tuple{1024, 768, 1.0}}) {
    auto app = open(w, h);
    Resources& r = app->platform().resources();
    EXPECT_EQ(r.pixelsPerUnit() >= 1.5, scale == 2.0) << w;
    EXPECT_EQ(r.image("img/bg.jpg").scale, scale) << w;
  }
}

// The whole game in the window's shapes, as a player would see it after start-up: the menu in
// the middle, bars where the window's shape differs from the one it opened with.
TEST_F(X11Window, TheGameFillsTheVisibleAreaInEveryWindowShape) {
  struct Case {
    const char* name;
    int w, h;            // opened at
    int resizeW, resizeH;  // then resized to (0: not)
    bool barsAtSides;
  } cases[] = {
      {"game-wide", 1600, 900, 0, 0, false},         // opens wide: the visible area is wide, no bars
      {"game-resized-tall", 1024, 768, 768, 1024, false},  // bars above and below
      {"game-2x", 2048, 1536, 0, 0, false},
  };
  for (const auto& c : cases) {
    auto app = open(c.w, c.h);
    hexlume::App game(app->platform());
    app->platform().queueSystem(platform::SystemEvent::applicationStart);
    for (int i = 0; i < 5 * 60; ++i) app->step(now_ += 1000.0 / 60);  // past the logo, into the menu
    int w = c.w, h = c.h;
    if (c.resizeW) {
      SDL_SetWindowSize(app->window(), c.resizeW, c.resizeH);
      ASSERT_TRUE(settle(*app, c.resizeW, c.resizeH)) << c.name;
      w = c.resizeW, h = c.resizeH;
    }
    Shot s = shoot(*app, c.name);
    EXPECT_NE(s.at(w / 2, h / 2), 0x000000u) << c.name;
    if (c.resizeW) {
      EXPECT_EQ(s.at(w / 2, 10), 0x000000u) << c.name;
      EXPECT_EQ(s.at(w / 2, h - 10), 0x000000u) << c.name;
    } else {
      EXPECT_NE(s.at(10, h / 2), 0x000000u) << c.name;
      EXPECT_NE(s.at(w / 2, 10), 0x000000u) << c.name;
    }
  }
}

namespace {

// The object of that name that a touch reaches, anywhere on the stage.
std::shared_ptr<platform::DisplayObject> touchable(platform::DisplayObject& node, const std::string& name) {
  if (node.name == name && node.receivesTouches()) return node.shared_from_this();
  if (auto* group = dynamic_cast<platform::Group*>(&node))
    for (auto& child : group->children())
      if (auto found = touchable(*child, name)) return found;
  return nullptr;
}

}  // namespace

// The leaderboard viewer as the window draws it, logged in to a service that answers with a
// busy board: the scores overlay's leaderboard button opens it.
TEST_F(X11Window, TheLeaderboardViewerInTheWindow) {
  sdl::SdlOptions options;
  options.documentsDir = documents.path().string();
  options.windowWidth = 1024, options.windowHeight = 768;
  options.serviceAddress = "http://127.0.0.1:9";
  options.makeGameService = [](const std::string&, const std::string&) {
    auto service = std::make_unique<platform::RecordingGameService>();
    service->scriptLogin(platform::LocalPlayer{"0123456789abcdef", "ADA"});
    platform::LeaderboardPage page{"com.korvani.lumHD", platform::LeaderboardScope::week, {}, {}};
    const char* names[] = {"GRACE", "ALAN", "ZOË", "JOSÉ", "KATHERINE", "LINUS", "BARBARA", "DENNIS", "RADIA", "ADA"};
    for (int i = 0; i < 10; ++i) page.top.push_back({i + 1, names[i], 64000 - i * 5100, i == 9});
    service->scriptLeaderboard(page);
    return service;
  };
  sdl::SdlApp app(options);
  ASSERT_TRUE(app.ok());
  hexlume::App game(app.platform());
  app.platform().queueSystem(platform::SystemEvent::applicationStart);
  auto run = [&](double ms) {
    for (double end = now_ + ms; now_ < end;) app.step(now_ += 1000.0 / 60);
  };
  auto tap = [&](const std::string& name) {
    auto target = touchable(app.platform().stage(), name);
    ASSERT_TRUE(target) << name;
    platform::Bounds b = target->contentBounds();
    app.platform().queueTouch(platform::TouchPhase::began, 0, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    run(50);
    app.platform().queueTouch(platform::TouchPhase::ended, 0, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    run(50);
  };
  run(5600);  // the menu's buttons are up
  tap("scoresZone");
  run(600);
  tap("leaderboardButton");
  run(1800);  // the card has slid in and the back strip's flash has faded
  ASSERT_TRUE(game.leaderboardViewer.isOpen());
  Shot s = shoot(app, "leaderboard-viewer");
  // The card is dark; the player's own row is the lighter bar across it.
  int w = s.w(), h = s.h();
  EXPECT_LT(s.at(w * 900 / 1024, h * 700 / 768) & 0xff, 0x30u);
  EXPECT_TRUE(touchable(app.platform().stage(), "viewerBoardLevel")) << "its tabs take touches";
}

// Versus in the window as itself: two players side by side before the monitor, each board
// upright in its half, at the 4:3 size and on a 2560 x 1440 window. The tiles are drawn where
// the layout puts them: a tile's middle shows the tile, not the background below the board.
TEST_F(X11Window, VersusShowsBothBoardsUprightSideBySide) {
  struct Case {
    const char* name;
    int w, h;
  } cases[] = {{"versus-1024x768", 1024, 768}, {"versus-2560x1440", 2560, 1440}};
  for (const auto& c : cases) {
    auto app = open(c.w, c.h);
    ASSERT_TRUE(settle(*app, c.w, c.h)) << c.name;
    hexlume::App game(app->platform());
    platform::Platform& p = app->platform();
    p.queueSystem(platform::SystemEvent::applicationStart);
    auto run = [&](double ms) {  // at 20 frames a second: a 2560 x 1440 frame is slow in Mesa's software GL
      for (double end = now_ + ms; now_ < end;) app->step(now_ += 50);
    };
    run(5500);
    p.scenes().gotoScene("mpGame");
    run(2500);
    for (int code : {platform::scancode::letter('w'), platform::scancode::letter('o')}) p.queueKeyDown(code);
    run(50);
    for (int code : {platform::scancode::letter('w'), platform::scancode::letter('o')}) p.queueKeyUp(code);
    run(3500);  // "G O", the boards are built and the first beat colours them
    Shot s = shoot(*app, c.name);
    const platform::ScreenMetrics& m = p.screen();
    auto pixel = [&](platform::Point at) {
      return s.at(int((at.x - m.minVisibleX) * s.w() / m.visibleWidth()), int((at.y - m.minVisibleY) * s.h() / m.visibleHeight()));
    };
    for (const char* name : {"p1tile9", "p2tile9"}) {
      auto tile = touchable(p.stage(), name);
      ASSERT_TRUE(tile) << c.name << " " << name;
      double turned = 0;
      for (auto o = tile->parent(); o; o = o->parent()) turned += o->rotation;
      EXPECT_EQ(turned, 0) << c.name << ": the board is upright";
      platform::Point centre = tile->localToContent({0, 0});
      EXPECT_EQ(centre.x < 512, name[1] == '1') << c.name << " " << name;
      EXPECT_NE(pixel(centre), pixel({centre.x, m.maxVisibleY - 120})) << c.name << " " << name;
    }
  }
}
