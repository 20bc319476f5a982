#include "platform/sdl/web/BrowserPage.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <iostream>
#include <utility>

#include "platform/sdl/SdlApp.h"
#include "platform/sdl/web/PageLoop.h"

namespace platform::sdl::web {

namespace {

EM_JS(double, canvasCssWidth, (), {
  var c = document.getElementById('canvas');
  return c ? c.getBoundingClientRect().width : window.innerWidth;
});
EM_JS(double, canvasCssHeight, (), {
  var c = document.getElementById('canvas');
  return c ? c.getBoundingClientRect().height : window.innerHeight;
});
// Without its query and fragment: the address others are given when a score is shared. An
// address longer than the buffer is left out rather than cut.
EM_JS(int, pageAddressInto, (char* out, int size), {
  var address = location.origin + location.pathname;
  if (lengthBytesUTF8(address) >= size) return 0;
  stringToUTF8(address, out, size);
  return 1;
});
EM_JS(int, hasTouchScreen, (), {
  return (navigator.maxTouchPoints || 0) > 0 || ('ontouchstart' in window) ? 1 : 0;
});

EM_JS(void, mountPersistentFolder, (const char* folder), {
  var path = UTF8ToString(folder);
  FS.mkdirTree(path);
  FS.mount(IDBFS, {}, path);
  // Without this the browser may clear the storage when the device runs short of space.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
  FS.syncfs(true, function(error) {
    if (error) console.log('Documents: the stored files could not be read (' + error + '), starting without them');
    Module['_hexlume_documents_ready']();
  });
});

EM_JS(void, copyDocumentsToStorage, (), {
  FS.syncfs(false, function(error) {
    if (error) console.log('Documents: saving to the browser storage failed (' + error + ')');
    Module['_hexlume_documents_stored']();
  });
});

// The page is one per process: so are its callbacks.
std::function<void()>& documentsReady() {
  static std::function<void()> ready;
  return ready;
}

std::function<void()>& documentsStored() {
  static std::function<void()> stored;
  return stored;
}

}  // namespace

DeviceProfile pageProfile() {
  double ratio = emscripten_get_device_pixel_ratio();
  DeviceProfile p = browserProfile(canvasCssWidth(), canvasCssHeight(), ratio, hasTouchScreen() != 0);
  char address[2048];
  if (pageAddressInto(address, sizeof address)) p.pageAddress = address;
  std::cout << "Page: " << canvasCssWidth() << " x " << canvasCssHeight() << " CSS px at ratio " << ratio
            << (hasTouchScreen() ? ", touch screen" : "") << ": plays as " << p.name << std::endl;
  return p;
}

void mountDocuments(const std::string& folder, std::function<void()> ready) {
  documentsReady() = std::move(ready);
  mountPersistentFolder(folder.c_str());
}

DocumentsFlusher::DocumentsFlusher(std::filesystem::path folder, PageLoop& loop)
    : folder_(std::move(folder)), loop_(loop) {
  lastSeen_ = look();
  documentsStored() = [this] { loop_.release(); };
}

std::map<std::string, std::string> DocumentsFlusher::look() const {
  // A replaced file is a new file: its inode changes even when size and time do not.
  std::map<std::string, std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    struct stat info {};
    if (::stat(entry.path().c_str(), &info) != 0) continue;
    files[entry.path().filename().string()] = std::to_string(info.st_ino) + ":" +
                                              std::to_string(info.st_size) + ":" +
                                              std::to_string(info.st_mtime);
  }
  return files;
}

void DocumentsFlusher::afterFrame() {
  auto now = look();
  if (now == lastSeen_) return;
  lastSeen_ = std::move(now);
  loop_.hold();
  copyDocumentsToStorage();
}

PageSuspension::PageSuspension(SdlApp& app, std::function<double()> clock) : app_(app), clock_(std::move(clock)) {
  emscripten_set_visibilitychange_callback(this, EM_FALSE, [](int type, const EmscriptenVisibilityChangeEvent* e,
                                                              void* self) -> EM_BOOL {
    return onVisibilityChange(type, e, self);
  });
}

int PageSuspension::onVisibilityChange(int, const void* event, void* self) {
  auto& suspension = *static_cast<PageSuspension*>(self);
  suspension.hidden_ = static_cast<const EmscriptenVisibilityChangeEvent*>(event)->hidden != 0;
  suspension.apply();
  // A hidden tab stops getting animation frames at once, so the suspend has to be run in a
  // frame of its own right then, not when the tab comes back.
  if (suspension.hidden_) suspension.app_.step(suspension.clock_());
  return EM_FALSE;
}

void PageSuspension::setCovered(bool covered) {
  covered_ = covered;
  apply();
}

void PageSuspension::apply() {
  app_.setSuspended(hidden_ || covered_);
  wakePageLoop();  // the game hears of it in its next frame
}

CssMapping cssMapping(SdlApp& app) {
  CssMapping m;
  SDL_GetWindowSize(app.window(), &m.cssWidth, &m.cssHeight);
  SDL_GetRendererOutputSize(app.renderer(), &m.pixelWidth, &m.pixelHeight);
  platform::Transform toPixels = app.platform().contentToPixels(m.pixelWidth, m.pixelHeight);
  platform::Point origin = toPixels.apply({0, 0}), unit = toPixels.apply({1, 1});
  const double cssPerPixel = m.pixelWidth > 0 ? double(m.cssWidth) / m.pixelWidth : 1;
  m.cssPerUnit = (unit.x - origin.x) * cssPerPixel;
  m.originX = origin.x * cssPerPixel;
  m.originY = origin.y * cssPerPixel;
  return m;
}

namespace {

EM_JS(void, showTextField, (int open, const char* text, int caret, int maxBytes, double left, double top,
                            double width, double height), {
  if (Module.hexlumePage && Module.hexlumePage.textField)
    Module.hexlumePage.textField(!!open, UTF8ToString(text), caret, maxBytes, left, top, width, height);
});

}  // namespace

void TextFieldMirror::afterFrame(SdlApp& app) {
  auto field = app.platform().native().focusedField();
  std::string state = "closed";
  Bounds box{};
  if (field) {
    box = field->contentBounds();
    state = field->text() + '\n' + std::to_string(field->caret()) + ' ' + std::to_string(field->maxBytes()) + ' ' +
            std::to_string(box.xMin) + ' ' + std::to_string(box.yMin) + ' ' + std::to_string(box.xMax) + ' ' +
            std::to_string(box.yMax);
  }
  if (state == lastSent_) return;
  lastSent_ = state;
  if (!field) return showTextField(0, "", 0, 0, 0, 0, 0, 0);
  CssMapping css = cssMapping(app);
  showTextField(1, field->text().c_str(), static_cast<int>(field->caret()), static_cast<int>(field->maxBytes()),
                css.originX + box.xMin * css.cssPerUnit, css.originY + box.yMin * css.cssPerUnit,
                (box.xMax - box.xMin) * css.cssPerUnit, (box.yMax - box.yMin) * css.cssPerUnit);
}

namespace {

// Emscripten's OpenAL keeps one interval timer per context that schedules the sources' buffers.
// It wakes the page 40 times a second by default to look 100 ms ahead; the page's sounds need
// neither: a sound is scheduled the moment it is played, and a music stream each time a buffer
// is queued, with three quarters of a second kept queued. So it looks 300 ms ahead 10 times a
// second. And it runs only while it has something to do: while the context runs and a source
// plays. A menu without music, or a page whose audio the browser still holds, is not woken by
// it at all; the first source played starts it again, as it is scheduled.
EM_JS(void, tieAudioTimersToTheirContexts, (), {
  AL.QUEUE_INTERVAL = 100;
  AL.QUEUE_LOOKAHEAD = 0.3;
  const playing = 0x1012;  // AL_PLAYING
  for (const id in AL.contexts) {
    const ctx = AL.contexts[id];
    if (ctx.interval) clearInterval(ctx.interval);
    ctx.interval = null;
    const anyPlaying = () => {
      for (const i in ctx.sources) if (ctx.sources[i].state === playing) return true;
      return false;
    };
    const follow = () => {
      const wanted = ctx.audioCtx.state === 'running' && !AL.paused && anyPlaying();
      if (!wanted && ctx.interval) {
        clearInterval(ctx.interval);
        ctx.interval = null;
      } else if (wanted && !ctx.interval) {
        ctx.interval = setInterval(() => { AL.scheduleContextAudio(ctx); follow(); }, AL.QUEUE_INTERVAL);
        AL.scheduleContextAudio(ctx);
      }
    };
    ctx.followPlaying = follow;
    ctx.audioCtx.addEventListener('statechange', follow);
    follow();
  }
  // Every play, pause, stop and end of a source passes here.
  const setSourceState = AL.setSourceState;
  AL.setSourceState = function(src, state) {
    setSourceState.call(AL, src, state);
    if (src.context && src.context.followPlaying) src.context.followPlaying();
  };
});

}  // namespace

void feedAudioOnlyWhileItRuns() { tieAudioTimersToTheirContexts(); }

}  // namespace platform::sdl::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void hexlume_documents_ready() {
  auto ready = std::move(platform::sdl::web::documentsReady());
  if (ready) ready();
}

EMSCRIPTEN_KEEPALIVE void hexlume_documents_stored() {
  if (platform::sdl::web::documentsStored()) platform::sdl::web::documentsStored()();
}

}
