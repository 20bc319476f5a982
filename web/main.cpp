// The game in a browser page: the SDL backend on the page's canvas, its frames driven by the
// browser's animation frames, its documents in the browser's persistent storage.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "app/App.h"
#include "platform/headless/Dump.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/web/BrowserPage.h"

namespace {

const std::string documentsFolder = "/documents";

struct Page {
  std::unique_ptr<platform::sdl::SdlApp> app;
  std::unique_ptr<hexlume::App> game;
  std::unique_ptr<platform::sdl::web::DocumentsFlusher> flusher;
  double startMs = 0;
  std::string lastDump, lastView, lastReport;
  // Benchmarks: the next framesToMeasure frames are timed whole, the GPU's work included.
  int framesToMeasure = 0, framesMeasured = 0;
  double measuredMs = 0;
};

Page& page() {
  static Page p;
  return p;
}

double clockMs() { return emscripten_get_now() - page().startMs; }

// Reading one pixel back waits until the GPU has drawn the frame.
void waitForTheGpu(SDL_Renderer* renderer) {
  Uint32 pixel = 0;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

void frame() {
  Page& p = page();
  if (p.framesToMeasure > 0) {
    double start = emscripten_get_now();
    p.app->step(clockMs());
    waitForTheGpu(p.app->renderer());
    p.measuredMs += emscripten_get_now() - start;
    ++p.framesMeasured;
    --p.framesToMeasure;
  } else {
    p.app->step(clockMs());
  }
  p.flusher->afterFrame();
}

void start() {
  Page& p = page();
  platform::sdl::SdlOptions options;
  options.profile = platform::sdl::web::pageProfile();
  options.documentsDir = documentsFolder;
  options.seed = static_cast<unsigned>(std::time(nullptr));
  p.app = std::make_unique<platform::sdl::SdlApp>(options);
  if (!p.app->ok()) return;
  p.game = std::make_unique<hexlume::App>(p.app->platform());
  p.flusher = std::make_unique<platform::sdl::web::DocumentsFlusher>(documentsFolder);
  p.startMs = emscripten_get_now();
  platform::sdl::web::suspendWhenHidden(*p.app, clockMs);
  p.app->platform().queueSystem(platform::SystemEvent::applicationStart);
  emscripten_set_main_loop(frame, 0, false);
}

}  // namespace

// For tests and bots in the page: the display tree as the headless dump writes it, and where
// content units land in the page's CSS pixels.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* hexlume_dump() {
  Page& p = page();
  if (!p.app) return "null";
  platform::Platform& platform = p.app->platform();
  p.lastDump = platform::headless::dumpTree(platform.getTimer(), platform.composer(), platform.stage());
  return p.lastDump.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* hexlume_view() {
  Page& p = page();
  if (!p.app) return "null";
  int cssWidth = 0, cssHeight = 0, pixelWidth = 0, pixelHeight = 0;
  SDL_GetWindowSize(p.app->window(), &cssWidth, &cssHeight);
  SDL_GetRendererOutputSize(p.app->renderer(), &pixelWidth, &pixelHeight);
  platform::Transform toPixels = p.app->platform().contentToPixels(pixelWidth, pixelHeight);
  platform::Point origin = toPixels.apply({0, 0}), unit = toPixels.apply({1, 1});
  double cssPerPixel = pixelWidth > 0 ? double(cssWidth) / pixelWidth : 1;
  char json[256];
  std::snprintf(json, sizeof json,
                "{\"cssPerUnit\": %.6f, \"originX\": %.3f, \"originY\": %.3f, \"cssWidth\": %d, "
                "\"cssHeight\": %d, \"pixelWidth\": %d, \"pixelHeight\": %d}",
                (unit.x - origin.x) * cssPerPixel, origin.x * cssPerPixel, origin.y * cssPerPixel, cssWidth,
                cssHeight, pixelWidth, pixelHeight);
  p.lastView = json;
  return p.lastView.c_str();
}

EMSCRIPTEN_KEEPALIVE void hexlume_measure_frames(int count) {
  Page& p = page();
  p.framesToMeasure = count;
  p.framesMeasured = 0;
  p.measuredMs = 0;
}

EMSCRIPTEN_KEEPALIVE const char* hexlume_frame_report() {
  Page& p = page();
  char json[128];
  std::snprintf(json, sizeof json, "{\"frames\": %d, \"meanMs\": %.4f, \"pending\": %d}", p.framesMeasured,
                p.framesMeasured ? p.measuredMs / p.framesMeasured : 0.0, p.framesToMeasure);
  p.lastReport = json;
  return p.lastReport.c_str();
}

}

int main() {
  platform::sdl::web::mountDocuments(documentsFolder, start);
  return 0;
}
