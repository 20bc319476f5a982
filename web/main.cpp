// The game in a browser page: the SDL backend on the page's canvas, its frames driven by the
// browser's animation frames while one is due, its documents in the browser's persistent storage.
#include <SDL.h>
#include <emscripten.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "platform/headless/Dump.h"
#include "platform/sdl/OpenALAudio.h"
#include "platform/sdl/SdlApp.h"
#include "platform/ConsoleEcho.h"
#include "platform/OnlineGameService.h"
#include "platform/sdl/web/BrowserPage.h"
#include "platform/sdl/web/BrowserPosting.h"
#include "platform/sdl/web/FetchHttpClient.h"
#include "platform/sdl/web/PageLoop.h"

namespace {

const std::string documentsFolder = "/documents";

struct Page {
  std::unique_ptr<platform::sdl::SdlApp> app;
  std::unique_ptr<hexlume::App> game;
  std::unique_ptr<platform::sdl::web::PageLoop> loop;
  std::unique_ptr<platform::sdl::web::DocumentsFlusher> flusher;
  std::unique_ptr<platform::sdl::web::PageSuspension> suspension;
  platform::sdl::web::TextFieldMirror textField;
  double startMs = 0;
  std::string lastDump, lastView, lastReport;
  // Benchmarks: the next framesToMeasure frames are timed whole, the GPU's work included;
  // framesRun counts every frame the loop has run, for CPU per frame.
  int framesToMeasure = 0, framesMeasured = 0, framesRun = 0;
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
  ++p.framesRun;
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
  p.textField.afterFrame(*p.app);
  p.flusher->afterFrame();
}

EM_JS(void, tellPageStarted, (), { Module.hexlumePage.started(); });
// The page asks for a canvas that keeps its drawing buffer; a browser may give another.
EM_JS(int, canvasKeepsItsDrawingBuffer, (), {
  const attributes = GLctx ? GLctx.getContextAttributes() : null;
  return attributes && attributes.preserveDrawingBuffer ? 1 : 0;
});
EM_JS(void, tellPageBackAnswer, (int taken), { Module.hexlumePage.backAnswered(!!taken); });
// Phones with a vibration motor and a browser that drives it (the Vibration API); elsewhere
// nothing happens.
EM_JS(void, vibratePage, (int ms), {
  if (navigator.vibrate) navigator.vibrate(ms);
});

// Files the game needs later than the menu come in packages of their own, fetched when they are
// needed: the image set of this screen's sharpness (the game starts once it is in place), the
// game music (it plays from when it has come) and the game's effects (heard once they have). A package that cannot be fetched is asked
// for again the next time; what it holds stays missing meanwhile, and the game goes on.
EM_JS(void, fetchPackage, (const char* name, int startsTheGame), {
  const file = UTF8ToString(name) + '.js';
  const asked = Module.hexlumePackagesAsked || (Module.hexlumePackagesAsked = new Set());
  if (asked.has(file)) return;
  asked.add(file);
  const script = document.createElement('script');
  script.src = file;
  let done = false;
  const finish = () => {
    if (done || !startsTheGame) return;
    done = true;
    Module.monitorRunDependencies = undefined;
    Module._hexlume_images_ready();
  };
  // The package's loader holds a run dependency until its files are written.
  if (startsTheGame) Module.monitorRunDependencies = (left) => { if (left === 0) finish(); };
  script.onerror = () => {
    console.log('hexlume: the package ' + file + ' did not load');
    asked.delete(file);
    script.remove();
    finish();
  };
  document.body.appendChild(script);
  Module.hexlumePage.keepForOffline(UTF8ToString(name));
});

// The address's seed parameter, "" where it has none. Tests and bug reports give one to play the
// same game again; a player's page has none and is seeded from the clock.
// A seed longer than the buffer is no number anyway: it comes back cut, and is refused.
EM_JS(void, addressSeedInto, (char* out, int size), {
  const seed = new URLSearchParams(location.search).get("seed");
  stringToUTF8(seed === null ? "" : seed, out, size);
});

unsigned pageSeed() {
  char given[32];
  addressSeedInto(given, sizeof given);
  std::string text = given;
  unsigned seed = 0;
  if (text.empty()) return static_cast<unsigned>(std::time(nullptr));
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (error == std::errc() && end == text.data() + text.size()) return seed;
  std::printf("hexlume: the address's seed needs a whole number from 0 to 4294967295, not %s: the game is seeded from the clock\n",
              platform::echoQuoted(text).c_str());
  return static_cast<unsigned>(std::time(nullptr));
}

bool isLateMusic(const std::string& path) {
  return std::filesystem::path(path).replace_extension(".ogg") == HEXLUME_LATE_MUSIC;
}

bool isGameEffect(const std::string& path) {
  const std::filesystem::path ogg = std::filesystem::path(path).replace_extension(".ogg");
  return ogg.parent_path() == "/assets/snd" &&
         std::string(HEXLUME_GAME_EFFECTS).find(" " + ogg.filename().string() + " ") != std::string::npos;
}

void fetchLateSound(const std::string& path) {
  fetchPackage(isLateMusic(path) ? "hexlume-music" : "hexlume-effects", 0);
}

// The effects only a game plays are fetched at the player's first touch, click or key: a page
// stays silent until one (browsers keep its audio shut till then), and a game is taps away.
int fetchGameEffectsOnFirstInput(void*, SDL_Event* event) {
  static bool asked = false;
  if (!asked && (event->type == SDL_FINGERDOWN || event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_KEYDOWN)) {
    asked = true;
    fetchPackage("hexlume-effects", 0);
  }
  return 0;
}

void start() {
  Page& p = page();
  platform::sdl::SdlOptions options;
  options.profile = platform::sdl::web::pageProfile();
  options.documentsDir = documentsFolder;
  options.seed = pageSeed();
  options.vibrate = [](int ms) { vibratePage(ms); };
  options.windowKeepsItsPicture = [] { return canvasKeepsItsDrawingBuffer() != 0; };
  options.makePosting = [](std::function<bool(const std::string&)> openURL) -> std::unique_ptr<platform::Posting> {
    return std::make_unique<platform::sdl::web::BrowserPosting>(std::move(openURL));
  };
  // The game service is the page's own origin: the server that serves the page serves the API.
  options.serviceAddress = platform::sdl::web::pageOrigin();
  options.makeGameService = [](const std::string& address, const std::string& documentsDir) {
    return std::make_unique<platform::OnlineGameService>(
        address, documentsDir, std::make_unique<platform::sdl::web::FetchHttpClient>(address));
  };
  p.app = std::make_unique<platform::sdl::SdlApp>(options);
  if (!p.app->ok()) return;
  platform::sdl::web::feedAudioOnlyWhileItRuns();
  p.app->mixer().setLateFiles({[](const std::string& path) { return isLateMusic(path) || isGameEffect(path); },
                               fetchLateSound});
  SDL_AddEventWatch(fetchGameEffectsOnFirstInput, nullptr);
  fetchPackage(p.app->platform().resources().prefersDoubleSize() ? "hexlume-2x" : "hexlume-1x", 1);
}

void play() {
  Page& p = page();
  p.game = std::make_unique<hexlume::App>(p.app->platform());
  p.startMs = emscripten_get_now();
  p.loop = std::make_unique<platform::sdl::web::PageLoop>(*p.app, clockMs, frame);
  p.flusher = std::make_unique<platform::sdl::web::DocumentsFlusher>(documentsFolder, *p.loop);
  p.suspension = std::make_unique<platform::sdl::web::PageSuspension>(*p.app, clockMs);
  p.app->platform().queueSystem(platform::SystemEvent::applicationStart);
  p.loop->start();
  tellPageStarted();
}

}  // namespace

// For tests and bots in the page: the display tree as the headless dump writes it, and where
// content units land in the page's CSS pixels.
extern "C" {

EMSCRIPTEN_KEEPALIVE void hexlume_images_ready() {
  if (page().app && !page().game) play();
}

EMSCRIPTEN_KEEPALIVE const char* hexlume_dump() {
  Page& p = page();
  if (!p.app) return "null";
  platform::Platform& platform = p.app->platform();
  p.lastDump = platform::headless::dumpTree(platform.getTimer(), platform.scenes(), platform.stage());
  return p.lastDump.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* hexlume_view() {
  Page& p = page();
  if (!p.app) return "null";
  platform::sdl::web::CssMapping css = platform::sdl::web::cssMapping(*p.app);
  char json[256];
  std::snprintf(json, sizeof json,
                "{\"cssPerUnit\": %.6f, \"originX\": %.3f, \"originY\": %.3f, \"cssWidth\": %d, "
                "\"cssHeight\": %d, \"pixelWidth\": %d, \"pixelHeight\": %d}",
                css.cssPerUnit, css.originX, css.originY, css.cssWidth, css.cssHeight, css.pixelWidth, css.pixelHeight);
  p.lastView = json;
  return p.lastView.c_str();
}

// The page's half of the phone's keyboard: the input element's text and caret (a byte offset),
// and its Enter or a touch beside the field.
EMSCRIPTEN_KEEPALIVE void hexlume_text_edit(const char* text, int caret) {
  if (page().app) page().app->platform().queueTextEdit(text, caret > 0 ? static_cast<std::size_t>(caret) : 0);
  platform::sdl::web::wakePageLoop();
}

EMSCRIPTEN_KEEPALIVE void hexlume_text_submit() {
  if (page().app) page().app->platform().queueKey(platform::Key::enter);
  platform::sdl::web::wakePageLoop();
}

// The browser's back button is the phone's back key; the page hears whether the game took it.
EMSCRIPTEN_KEEPALIVE void hexlume_back() {
  if (!page().app) return tellPageBackAnswer(0);
  page().app->platform().queueKey(platform::Key::back, [](bool taken) { tellPageBackAnswer(taken ? 1 : 0); });
  platform::sdl::web::wakePageLoop();
}

// The page's turn-your-device cover shows or goes.
EMSCRIPTEN_KEEPALIVE void hexlume_page_covered(int covered) {
  if (page().suspension) page().suspension->setCovered(covered != 0);
}

EMSCRIPTEN_KEEPALIVE void hexlume_measure_frames(int count) {
  Page& p = page();
  p.framesToMeasure = count;
  p.framesMeasured = 0;
  p.measuredMs = 0;
  platform::sdl::web::wakePageLoop();
}

EMSCRIPTEN_KEEPALIVE const char* hexlume_frame_report() {
  Page& p = page();
  char json[128];
  std::snprintf(json, sizeof json, "{\"frames\": %d, \"meanMs\": %.4f, \"pending\": %d, \"framesRun\": %d}",
                p.framesMeasured, p.framesMeasured ? p.measuredMs / p.framesMeasured : 0.0, p.framesToMeasure,
                p.framesRun);
  p.lastReport = json;
  return p.lastReport.c_str();
}

}

int main() {
  platform::sdl::web::mountDocuments(documentsFolder, start);
  return 0;
}
