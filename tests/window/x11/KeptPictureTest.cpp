// The window keeps its picture and redraws only the box where a frame changed: every frame it
// presents must be, pixel for pixel, the frame drawn whole. A scripted session (the menu's
// animations, points of a Classic game, a Versus round) runs on a virtual clock with a seed, so
// the same frames come every run; each presented frame is read back from the window, then the
// whole frame is drawn over it as it was drawn before the picture was kept and read back too.
// Once presented, what the X server shows in the window must be that whole frame as well: a
// window that sends only the changed box to the screen must send all of it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/Files.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlGraphics.h"

namespace {

std::shared_ptr<platform::DisplayObject> shown(const std::shared_ptr<platform::DisplayObject>& o, const std::string& name) {
  if (!o || !o->isVisible || o->removed()) return nullptr;
  if (o->name == name) return o;
  if (auto* g = dynamic_cast<platform::Group*>(o.get()))
    for (const auto& c : g->children())
      if (auto found = shown(c, name)) return found;
  return nullptr;
}

void tilesNamed(const std::shared_ptr<platform::DisplayObject>& o, const std::string& prefix,
                std::vector<std::shared_ptr<platform::DisplayObject>>& out) {
  if (!o->isVisible || o->alpha <= 0 || o->removed()) return;
  if (o->name.rfind(prefix, 0) == 0 && o->hasTouchListeners() && o->xScale > 0.7) out.push_back(o);
  if (auto* g = dynamic_cast<platform::Group*>(o.get()))
    for (const auto& c : g->children()) tilesNamed(c, prefix, out);
}

bool sameColour(const platform::Color& a, const platform::Color& b) {
  auto byte = [](double v) { return std::lround(v * 255); };
  return byte(a.r) == byte(b.r) && byte(a.g) == byte(b.g) && byte(a.b) == byte(b.b);
}

struct Comparison {
  long frames = 0, differing = 0;
  long firstDiffering = -1;
  int atX = 0, atY = 0;
  std::uint32_t kept = 0, whole = 0;

  void compare(const std::vector<std::uint32_t>& seen, const std::vector<std::uint32_t>& wholeFrame, int width) {
    if (seen != wholeFrame) {
      if (firstDiffering < 0) {
        std::size_t i = 0;
        while (seen[i] == wholeFrame[i]) ++i;
        firstDiffering = frames, atX = int(i % width), atY = int(i / width), kept = seen[i], whole = wholeFrame[i];
      }
      ++differing;
    }
    ++frames;
  }
};

// The window's pixels as the X server holds them, opaque ARGB; false where they cannot be read
// as 32-bit pixels.
bool readWindow(SDL_Window* window, int width, int height, std::vector<std::uint32_t>& into) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, unsigned(width), unsigned(height),
                            AllPlanes, ZPixmap);
  if (!image) return false;
  bool ok = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->blue_mask == 0xff;
  for (int y = 0; ok && y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + std::size_t(y) * image->bytes_per_line);
    for (int x = 0; x < width; ++x) into[std::size_t(y) * width + x] = 0xff000000u | (row[x] & 0xffffffu);
  }
  XDestroyImage(image);
  return ok;
}

// Plays the session on the given SDL render driver and checks every presented frame.
void playAndCompare(const char* renderDriver) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderDriver);
  platform::TemporaryFolder documents("hexlume-kept-picture");
  platform::sdl::SdlOptions options;
  options.documentsDir = documents.path().string();
  options.windowWidth = 768, options.windowHeight = 525;  // wider than the visible area: bars
  options.seed = 5;
  platform::sdl::SdlApp app(options);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
  if (!app.ok()) GTEST_SKIP() << "no window here";
  SDL_RendererInfo info;
  SDL_GetRendererInfo(app.renderer(), &info);
  if (SDL_strcmp(info.name, renderDriver) != 0) GTEST_SKIP() << "no " << renderDriver << " renderer here";
  ::testing::internal::CaptureStdout();
  hexlume::App game(app.platform());
  platform::Platform& p = app.platform();
  SDL_Renderer* renderer = app.renderer();
  int pw = 0, ph = 0;
  SDL_GetRendererOutputSize(renderer, &pw, &ph);
  std::vector<std::uint32_t> kept(std::size_t(pw) * ph), whole(kept.size()), onScreen(kept.size());
  auto read = [&](std::vector<std::uint32_t>& into) {
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, into.data(), pw * 4);
  };
  Comparison c, shownByX;
  bool windowReadable = true;
  app.setBeforePresent([&] {
    read(kept);
    // The whole frame, as every frame was drawn before: black, then the visible area.
    const platform::ScreenMetrics& m = p.screen();
    platform::Transform toPixels = p.contentToPixels(pw, ph);
    platform::Point from = toPixels.apply({m.minVisibleX, m.minVisibleY});
    platform::Point to = toPixels.apply({m.maxVisibleX, m.maxVisibleY});
    SDL_Rect visible{int(std::lround(from.x)), int(std::lround(from.y)), int(std::lround(to.x - from.x)),
                     int(std::lround(to.y - from.y))};
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderSetClipRect(renderer, &visible);
    p.render(app.graphics(), pw, ph);
    SDL_RenderSetClipRect(renderer, nullptr);
    read(whole);
    c.compare(kept, whole, pw);
  });

  double now = 0;
  auto run = [&](double ms) {
    for (double end = now + ms; now < end;) {
      long presented = app.presentedFrames();
      app.step(now += 1000.0 / 60);
      if (app.presentedFrames() == presented || !windowReadable) continue;
      windowReadable = readWindow(app.window(), pw, ph, onScreen);
      if (windowReadable) shownByX.compare(onScreen, whole, pw);
    }
  };
  auto tap = [&](double x, double y) {
    p.queueTouch(platform::TouchPhase::began, 0, x, y);
    run(17);
    p.queueTouch(platform::TouchPhase::ended, 0, x, y);
    run(17);
  };
  auto stage = std::static_pointer_cast<platform::DisplayObject>(p.stage().shared_from_this());
  auto tapNamed = [&](const std::string& name) {
    auto o = shown(stage, name);
    if (!o) return false;
    platform::Bounds b = o->contentBounds();
    tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    return true;
  };
  // Taps a tile of the prefix's boards that shows the colour; false when none does.
  auto tapTileShowing = [&](const std::string& prefix, const platform::Color& colour) {
    std::vector<std::shared_ptr<platform::DisplayObject>> tiles;
    tilesNamed(stage, prefix, tiles);
    for (auto& tile : tiles)
      if (sameColour(tile->fill, colour)) {
        platform::Bounds b = tile->contentBounds();
        tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        return true;
      }
    return false;
  };

  // The titles and the main menu's animations, then Classic: points, and a pause on the way.
  run(5600);
  ASSERT_TRUE(tapNamed("playZone"));
  run(1800);
  ASSERT_TRUE(tapNamed("classicButtonZone"));
  run(1500);
  tap(512, 464);
  run(1000);
  for (int taps = 0, tries = 0; taps < 10 && tries < 200; ++tries) {
    auto frame = std::dynamic_pointer_cast<platform::Rect>(shown(stage, "levelFrame"));
    if (frame && tapTileShowing("tile", frame->stroke)) ++taps;
    run(150);
  }
  ASSERT_TRUE(tapNamed("pauseButton"));
  run(1200);
  // Out of the game to the menu, and into a Versus round.
  SDL_Event back{};
  back.type = SDL_KEYDOWN;
  back.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  for (int i = 0; i < 3 && p.scenes().currentName() != "mainmenu"; ++i) {
    SDL_PushEvent(&back);
    run(1500);
  }
  if (p.scenes().currentName() != "mainmenu") p.scenes().gotoScene("mainmenu");
  run(2500);
  ASSERT_TRUE(tapNamed("playZone"));
  run(1800);
  ASSERT_TRUE(tapNamed("versusButtonZone"));
  run(2000);
  ASSERT_TRUE(tapNamed("p1StartZone"));
  ASSERT_TRUE(tapNamed("p2StartZone"));
  run(2100);
  for (int taps = 0, tries = 0; taps < 8 && tries < 200; ++tries) {
    auto divider = shown(stage, "divider");
    if (divider && tapTileShowing(taps % 2 ? "p2tile" : "p1tile", divider->fill)) ++taps;
    run(150);
  }
  run(1500);
  ::testing::internal::GetCapturedStdout();

  EXPECT_GT(c.frames, 300) << "the session presented its frames";
  ASSERT_TRUE(windowReadable) << "the window's pixels could not be read from the X server";
  EXPECT_EQ(shownByX.frames, c.frames);
  EXPECT_EQ(shownByX.differing, 0) << "on screen, of " << shownByX.frames << " frames; the first at frame "
                                   << shownByX.firstDiffering << ", pixel (" << shownByX.atX << ", " << shownByX.atY
                                   << "): shown " << std::hex << shownByX.kept << ", whole " << shownByX.whole;
  EXPECT_EQ(c.differing, 0) << "of " << c.frames << " frames; the first at frame " << c.firstDiffering << ", pixel ("
                            << c.atX << ", " << c.atY << "): kept " << std::hex << c.kept << ", whole " << c.whole;
}

// Mesa's OpenGL over GLX shows only the changed box and keeps the picture in the back buffer.
TEST(KeptPicture, EveryPresentedFrameIsTheWholeFrame) { playAndCompare("opengl"); }

// OpenGL ES, as in the browser, keeps the picture in a texture and copies it round the box.
TEST(KeptPicture, EveryPresentedFrameIsTheWholeFrameKeptInATexture) { playAndCompare("opengles2"); }

}  // namespace
