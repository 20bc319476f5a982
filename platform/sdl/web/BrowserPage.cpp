#include "platform/sdl/web/BrowserPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <iostream>
#include <utility>

#include "platform/sdl/SdlApp.h"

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

}  // namespace

DeviceProfile pageProfile() {
  double ratio = emscripten_get_device_pixel_ratio();
  DeviceProfile p = browserProfile(canvasCssWidth(), canvasCssHeight(), ratio, hasTouchScreen() != 0);
  std::cout << "Page: " << canvasCssWidth() << " x " << canvasCssHeight() << " CSS px at ratio " << ratio
            << (hasTouchScreen() ? ", touch screen" : "") << ": plays as " << p.name << std::endl;
  return p;
}

void mountDocuments(const std::string& folder, std::function<void()> ready) {
  documentsReady() = std::move(ready);
  mountPersistentFolder(folder.c_str());
}

DocumentsFlusher::DocumentsFlusher(std::filesystem::path folder) : folder_(std::move(folder)) {
  lastSeen_ = look();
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
  emscripten_pause_main_loop();
  copyDocumentsToStorage();
}

namespace {

struct HiddenWatch {
  SdlApp* app;
  std::function<double()> clock;
};

EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
  auto* watch = static_cast<HiddenWatch*>(data);
  watch->app->setSuspended(event->hidden != 0);
  if (event->hidden) watch->app->step(watch->clock());
  return EM_FALSE;
}

}  // namespace

void suspendWhenHidden(SdlApp& app, std::function<double()> clock) {
  static HiddenWatch watch;
  watch = {&app, std::move(clock)};
  emscripten_set_visibilitychange_callback(&watch, EM_FALSE, onVisibilityChange);
}

}  // namespace platform::sdl::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void hexlume_documents_ready() {
  auto ready = std::move(platform::sdl::web::documentsReady());
  if (ready) ready();
}

EMSCRIPTEN_KEEPALIVE void hexlume_documents_stored() { emscripten_resume_main_loop(); }

}
