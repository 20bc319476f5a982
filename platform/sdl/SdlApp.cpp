#include "platform/sdl/SdlApp.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "platform/AssetRoot.h"
#include "platform/EndingSignals.h"
#include "platform/sdl/DesktopDocuments.h"
#include "platform/sdl/DesktopGameService.h"
#include "platform/sdl/DesktopPosting.h"
#include "platform/sdl/KeptFrame.h"
#include "platform/sdl/OpenALAudio.h"
#include "platform/sdl/SdlGraphics.h"

namespace platform::sdl {

namespace {

constexpr const char* kNoDisplay = "hexlume: no display to open a window on ";

// SDL falls back to drivers that draw where nobody sees; only a test may ask for them.
bool invisibleDriverUnasked() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0)) return false;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return !asked || SDL_strcasecmp(asked, driver) != 0;
}

// The largest window of the visible area's shape in about 85 % of the usable screen.
void firstWindowSize(double aspect, int& w, int& h) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  double fitW = std::min(0.85 * usable.w, 0.85 * usable.h * aspect);
  w = static_cast<int>(fitW);
  h = static_cast<int>(fitW / aspect);
}

#ifndef __EMSCRIPTEN__
// The icon the asset generator drew; without it the window keeps the system's.
void setWindowIcon(SDL_Window* window, const std::string& assetRoot) {
  std::string file = assetRoot + "/icons/hexlume-128.png";
  if (SDL_Surface* icon = IMG_Load(file.c_str())) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  } else {
    std::cout << "WARNING: no window icon: " << IMG_GetError() << std::endl;
  }
}
#endif

}  // namespace

SdlApp::SdlApp(SdlOptions options) {
  // Without a display server SDL tries every driver, says so on its own and may end up drawing
  // offscreen; one line of ours says it better.
#ifndef __EMSCRIPTEN__  // a browser page is its own display
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
    std::cerr << kNoDisplay << "(DISPLAY and WAYLAND_DISPLAY are not set); --headless plays without one" << std::endl;
    return;
  }
#endif
  // The window's class is the desktop entry's name, whatever the binary is called, so that the
  // desktop puts the window under the game's launcher and icon (StartupWMClass, Wayland app id).
  // A class the player set in the environment wins.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << kNoDisplay << "(" << SDL_GetError() << "); --headless plays without one" << std::endl;
    return;
  }
  if (invisibleDriverUnasked()) {
    std::cerr << kNoDisplay << "(only the \"" << SDL_GetCurrentVideoDriver()
              << "\" driver, which shows nothing); --headless plays without one" << std::endl;
    return;
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as fingers, not as a mouse
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  DeviceProfile profile = options.profile.value_or(desktopProfile(1024, 768, 1));
  const bool asItself = options.device.empty() && !options.profile;
  if (!options.device.empty()) {
    if (auto p = findProfile(options.device))
      profile = *p;
    else
      std::cout << "WARNING: unknown device \"" << options.device << "\", running as the desktop" << std::endl;
  }
  std::string documents =
      options.documentsDir.empty() ? desktopDocumentsFolder().string() : options.documentsDir;
  // --documents keeps everything in one folder; otherwise the settings go where XDG wants them.
  std::filesystem::path settingsFolder = documents;
  if (options.documentsDir.empty()) {
    settingsFolder = desktopSettingsFolder(documents);
    moveOldDesktopSettings(documents, settingsFolder, kDesktopSettingsFile);
  }
  settingsFile_ = (settingsFolder / kDesktopSettingsFile).string();
  settings_ = loadDesktopSettings(settingsFile_);

  int w = static_cast<int>(profile.visibleWidth), h = static_cast<int>(profile.visibleHeight);
  if (options.windowWidth > 0 && options.windowHeight > 0)
    w = options.windowWidth, h = options.windowHeight;
  else if (settings_.hasWindowSize())
    w = settings_.windowWidth, h = settings_.windowHeight;
  else
    firstWindowSize(profile.visibleWidth / profile.visibleHeight, w, h);
  // In the middle of the usable screen, which leaves out the desktop's panels.
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    fitWindowInto(w, h, usable.w, usable.h);
    x = usable.x + (usable.w - w) / 2, y = usable.y + (usable.h - h) / 2;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen || settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Hexlume", x, y, w, h, flags);
  windowedWidth_ = w, windowedHeight_ = h;
  if (!window_) {
    std::cerr << "hexlume: the window did not open: " << SDL_GetError() << std::endl;
    return;
  }
  SDL_SetWindowMinimumSize(window_, kMinWindowSide, kMinWindowSide * 3 / 4);
  if (!options.softwareRenderer)
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) {
    std::cerr << "hexlume: no renderer for the window: " << SDL_GetError() << std::endl;
    return;
  }
    if (options.launchColour) showLaunchColour(*options.launchColour);
  // Opening the audio device takes a while: it happens while the game loads and draws its
  // first frames, and only the first sound waits for it. Not sooner: it and the renderer both
  // load libraries, which dlopen lets through one at a time, and beside the renderer's start
  // it held the launch colour up by 10-20 ms.
  std::unique_ptr<OpenALAudio> mixer = OpenALAudio::openInBackground();
  SDL_GetWindowSize(window_, &w, &h);  // fullscreen: the screen's size
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer_, &info);
  int pw = w, ph = h;
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  if (asItself) profile = desktopProfile(w, h, 1);
  // Output pixels per content unit: HiDPI doubles them, a shrunk window lessens them, and a
  // window of another shape letter-boxes the visible area.
  double outputPpu = std::min(pw / profile.visibleWidth, ph / profile.visibleHeight);
  if (asItself) profile.pixelsPerUnit = outputPpu;
  graphics_ = std::make_shared<SdlGraphics>(renderer_);
  keptFrame_ = std::make_unique<KeptFrame>(renderer_, options.windowKeepsItsPicture && options.windowKeepsItsPicture());
  redrawWhole_ = options.redrawWhole;
  std::cout << "Renderer: " << info.name << ", " << pw << " x " << ph << " pixels"
            << (graphics_->screenBlendSupported() ? "" : ", screen blend drawn as add") << std::endl;

  PlatformConfig config;
  config.profile = profile;
  config.assetRoot = defaultAssetRoot();
  config.documentsDir = documents;
  config.seed = options.seed;
  config.renderPixelsPerUnit =
      options.renderPixelsPerUnit > 0 ? options.renderPixelsPerUnit : std::max(outputPpu, profile.pixelsPerUnit);
  if (settings_.musicOn || settings_.soundOn)
    config.rememberedSoundSwitches = SoundSwitches{settings_.musicOn.value_or(true), settings_.soundOn.value_or(true)};

  PlatformServices services;
  mixer_ = mixer.get();
  services.audio = std::move(mixer);
  watchOnly_ = options.watchOnly;
  if (!watchOnly_) {
    const std::string address = options.serviceAddress.empty() ? settings_.service : options.serviceAddress;
    if (!address.empty() && options.makeGameService) services.gameService = options.makeGameService(address, documents);
    if (!services.gameService) services.gameService = std::make_unique<DesktopGameService>();
  }
  // Share pages open through the platform, which checks every address first.
  if (!watchOnly_) {
    auto checkedOpener = [this](const std::string& url) { return platform_->openURL(url); };
    services.posting = options.makePosting ? options.makePosting(checkedOpener)
                                           : std::make_unique<DesktopPosting>(checkedOpener);
  }
  services.openURL = [](const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    std::cout << "WARNING: could not open \"" << url << "\": " << SDL_GetError() << std::endl;
    return false;
  };
  services.vibrate = options.vibrate;
  services.rememberSoundSwitches = [this](const SoundSwitches& switches) {
    settings_.musicOn = switches.musicOn;
    settings_.soundOn = switches.soundOn;
    settingsChanged_ = true;
    saveSettings();
  };
  platform_ = std::make_unique<Platform>(config, graphics_, std::move(services));
  wakeForAnswers();
  SDL_StopTextInput();  // the keyboard types only while a text field has the focus
}

// What the first frame does not need waits until that frame is on screen: the icon's image
// and the gamepads' start held it up by a few milliseconds. Gamepads come and go while the
// game runs: each one plugged in arrives as an event, and starting the subsystem sends one for
// each already there, which the frame that follows hands on. Without the subsystem the game
// plays on without them.
void SdlApp::finishStarting() {
  startFinished_ = true;
#ifndef __EMSCRIPTEN__  // the page's icons are the web app manifest's
  setWindowIcon(window_, platform_->resources().assetRoot());
#endif
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::cout << "WARNING: no gamepads: " << SDL_GetError() << std::endl;
}

// Presented before anything else is loaded: the window has the game's colour as soon as an
// empty window would have been drawn. A clear is all it takes, so no shader has to be compiled
// for this frame (the first draw of any kind costs a software renderer several milliseconds).
void SdlApp::showLaunchColour(const Color& c) {
  SDL_SetRenderDrawColor(renderer_, channelByte(c.r), channelByte(c.g), channelByte(c.b), 255);
  SDL_RenderClear(renderer_);
  present({});
}

void SdlApp::present(const PixelBoxes& drawn) {
  if (redrawWhole_ || !keptFrame_)  // nothing kept yet before the launch colour
    SDL_RenderPresent(renderer_);
  else
    keptFrame_->present(drawn);
  if (presentedFrames_++ == 0) firstPresentedAt_ = std::chrono::steady_clock::now();
}

// An answer of the game service that arrives while the loop sleeps is an event of its own: the
// wait ends at once and the next frame hands the answer over, instead of the answer waiting for
// whatever wakes the loop next. The event itself carries nothing.
void SdlApp::wakeForAnswers() {
  const Uint32 type = SDL_RegisterEvents(1);
  if (type == static_cast<Uint32>(-1)) return;  // none left: answers wait for the next wake
  platform_->gameService().setAnswerWaker([type] {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);  // SDL's queue takes events from any thread
  });
}

SdlApp::~SdlApp() {
  if (platform_) saveSettings();
  platform_.reset();
  keptFrame_.reset();
  graphics_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  pads_.closeAll();
  SDL_Quit();
}

Point SdlApp::toContent(double windowX, double windowY) const {
  int ww, wh, pw, ph;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  Point px{windowX * pw / std::max(ww, 1), windowY * ph / std::max(wh, 1)};
  Point content = platform_->contentToPixels(pw, ph).inverse().apply(px);
  return {onTouchGrid(content.x), onTouchGrid(content.y)};
}

void SdlApp::setSuspended(bool suspended) {
  if (suspended == suspended_) return;
  suspended_ = suspended;
  platform_->queueSystem(suspended ? SystemEvent::applicationSuspend : SystemEvent::applicationResume);
}

// Watching a replay, the window's own keys still work (fullscreen, closing it), the rest go to
// the key watcher and nothing reaches the game.
bool SdlApp::watchedOnly(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (e.key.keysym.scancode == SDL_SCANCODE_F11) return false;
      if (keyWatcher_ && !e.key.repeat) keyWatcher_(e.key.keysym.scancode);
      return true;
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: return true;
    case SDL_WINDOWEVENT:
      // Suspending is the recorded game's, not the watcher's.
      return e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
             e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED;
    default: return false;
  }
}

void SdlApp::handle(const SDL_Event& e) {
  if (watchOnly_ && watchedOnly(e)) {
    if (e.type == SDL_WINDOWEVENT) redrawFrames_ = 2;
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      platform_->queueSystem(SystemEvent::applicationExit);
      quit_ = true;
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = e.key.keysym;
      bool alt = (k.mod & KMOD_ALT) != 0;
      if (k.scancode == SDL_SCANCODE_F11 ||
          (alt && (k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER))) {
        if (!e.key.repeat) toggleFullscreen();
        break;
      }
      if (!platform_->native().wantsTextInput()) SDL_ShowCursor(SDL_DISABLE);  // playing with keys
      platform_->queueKeyDown(k.scancode, {(k.mod & KMOD_SHIFT) != 0, alt}, e.key.repeat != 0);
      break;
    }
    case SDL_KEYUP:
      platform_->queueKeyUp(e.key.keysym.scancode);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      pads_.handle(e, *platform_);
      break;
    case SDL_TEXTINPUT:
      platform_->queueText(e.text.text);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: setSuspended(true); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: setSuspended(false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: windowResized(e.window.data1, e.window.data2); break;
        default: break;
      }
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
        redrawFrames_ = 2;  // both buffers of the window get the whole frame again
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (keptFrame_) keptFrame_->forget();
      redrawFrames_ = 2;
      break;
    case SDL_MOUSEBUTTONDOWN:
      SDL_ShowCursor(SDL_ENABLE);
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = true;
      if (auto p = toContent(e.button.x, e.button.y); true) platform_->queueTouch(TouchPhase::began, 0, p.x, p.y);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) SDL_ShowCursor(SDL_ENABLE);
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      if (auto p = toContent(e.motion.x, e.motion.y); true) platform_->queueTouch(TouchPhase::moved, 0, p.x, p.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      if (auto p = toContent(e.button.x, e.button.y); true) platform_->queueTouch(TouchPhase::ended, 0, p.x, p.y);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger 0 is the mouse; touch-screen fingers take the lowest free number from 1.
      long long id = static_cast<long long>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        int n = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(), [n](const auto& f) { return f.second == n; })) ++n;
        fingers_[id] = n;
      }
      auto it = fingers_.find(id);
      if (it == fingers_.end()) break;
      int ww, wh;
      SDL_GetWindowSize(window_, &ww, &wh);
      Point p = toContent(e.tfinger.x * ww, e.tfinger.y * wh);
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::began
                         : e.type == SDL_FINGERUP ? TouchPhase::ended
                                                  : TouchPhase::moved;
      platform_->queueTouch(phase, it->second, p.x, p.y);
      if (e.type == SDL_FINGERUP) fingers_.erase(it);
      break;
    }
    default: break;
  }
}

void SdlApp::step(double nowMs) {
  if (firstStepDone_ && !startFinished_) finishStarting();
  firstStepDone_ = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  if (frameDriver_)
    frameDriver_(nowMs);
  else
    platform_->runFrame(nowMs);
  bool wantsText = platform_->native().wantsTextInput();
  if (wantsText != (SDL_IsTextInputActive() == SDL_TRUE)) wantsText ? SDL_StartTextInput() : SDL_StopTextInput();
  int pw, ph;
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  // A frame the same as the one on screen is neither drawn nor presented again.
  if (!platform_->prepareFrame(*graphics_, pw, ph) && redrawFrames_ == 0) return;
  const bool whole = redrawFrames_ > 0;
  redrawFrames_ = std::max(0, redrawFrames_ - 1);
  const PixelBoxes drawn = draw(pw, ph, whole);
  if (drawn.empty()) {
    platform_->takePreparedFrameAsShown();
    return;
  }
  if (beforePresent_) beforePresent_();
  present(drawn);
}

PixelBox SdlApp::visibleArea(int pw, int ph) const {
  const ScreenMetrics& m = platform_->screen();
  Transform toPixels = platform_->contentToPixels(pw, ph);
  Point from = toPixels.apply({m.minVisibleX, m.minVisibleY}), to = toPixels.apply({m.maxVisibleX, m.maxVisibleY});
  return {static_cast<int>(std::lround(from.x)), static_cast<int>(std::lround(from.y)),
          static_cast<int>(std::lround(to.x - from.x)), static_cast<int>(std::lround(to.y - from.y))};
}

// Black bars around the visible area, and nothing that slides in or out draws over them. Most
// frames change a small part of the picture (a tile, a timer): only the boxes round the changes
// are drawn again, over the picture kept from the frame before.
PixelBoxes SdlApp::draw(int pw, int ph, bool whole) {
  const PixelBox v = visibleArea(pw, ph);
  const SDL_Rect visible{v.x, v.y, v.w, v.h};
  // The whole output, at its size of this moment: a fullscreen switch can come before the
  // renderer has heard of it.
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  PixelBoxes boxes = whole ? PixelBoxes{{0, 0, pw, ph}} : platform_->changedBoxes();
  if (!redrawWhole_) {
    PixelBoxes shown;
    for (const PixelBox& box : boxes) {
      SDL_Rect asked{box.x, box.y, box.w, box.h}, part;
      if (SDL_IntersectRect(&asked, &visible, &part)) shown.push_back({part.x, part.y, part.w, part.h});
    }
    if (shown.empty()) return {};  // nothing that shows has changed
    boxes = keptFrame_->begin(pw, ph, shown);
  }
  if (redrawWhole_ || boxes.empty()) boxes = {{0, 0, pw, ph}};
  for (const PixelBox& box : boxes) drawIn(box, visible);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (!redrawWhole_) keptFrame_->keep(boxes);
  return boxes;
}

// The prepared frame within the box: black, then what the visible area shows of it. Where an
// opaque image of the frame (the background) lies over the whole box, the black could never show
// and is not written: it would cost as many pixels as the image itself.
void SdlApp::drawIn(const PixelBox& box, const SDL_Rect& visible) {
  SDL_Rect area{box.x, box.y, box.w, box.h}, drawn;
  SDL_RenderSetClipRect(renderer_, &area);
  const bool shows = SDL_IntersectRect(&area, &visible, &drawn);
  if (!shows || !SDL_RectEquals(&drawn, &area) || !platform_->preparedFrameHides(box)) {
    // A clear would not keep to the box: black is written over it instead.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &area);
  }
  if (shows) {
    SDL_RenderSetClipRect(renderer_, &drawn);
    platform_->drawPreparedFrame(*graphics_);
  } else {
    platform_->takePreparedFrameAsShown();
  }
}

bool SdlApp::screenshot(const std::string& path) {
  int pw, ph;
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  platform_->prepareFrame(*graphics_, pw, ph);
  const PixelBoxes drawn = draw(pw, ph, true);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
  bool ok = shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
            IMG_SavePNG(shot, path.c_str()) == 0;
  if (!ok) std::cout << "ERROR: screenshot \"" << path << "\" not written: " << SDL_GetError() << std::endl;
  if (shot) SDL_FreeSurface(shot);
  present(drawn);
  return ok;
}

bool SdlApp::isFullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlApp::toggleFullscreen() {
  bool full = !isFullscreen();
  if (full) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  // Desktop fullscreen: the window covers the screen at its own mode, nothing switches modes.
  if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    std::cout << "WARNING: fullscreen not " << (full ? "entered" : "left") << ": " << SDL_GetError() << std::endl;
    return;
  }
  // Back to the size the window had: a window manager would restore it, but without a working
  // one the window keeps the screen's size while SDL draws for the old one, and the picture
  // comes out cropped.
  if (!full) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  settings_.fullscreen = full;
  settingsChanged_ = true;
  saveSettings();
}

void SdlApp::windowResized(int width, int height) {
  // The size the window goes back to comes only from a resize of the window as a window: not
  // the screen's while fullscreen, nor a maximised one, nor the whole screen's that a fullscreen
  // switch leaves behind where no window manager restores the window.
  if (isFullscreen() || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) return;
  if (!isWindowSide(width) || !isWindowSide(height)) return;
  SDL_Rect screen;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &screen) == 0 && width == screen.w && height == screen.h) return;
  if (width == windowedWidth_ && height == windowedHeight_) return;  // the size it had, given back
  windowedWidth_ = width, windowedHeight_ = height;
  if (settings_.windowWidth == width && settings_.windowHeight == height) return;
  settings_.windowWidth = width;
  settings_.windowHeight = height;
  settingsChanged_ = true;
}

void SdlApp::saveSettings() {
  if (!settingsChanged_) return;
  if (saveDesktopSettings(settingsFile_, settings_)) settingsChanged_ = false;
}

bool SdlApp::frameDueWithin(double ms, double nowMs) const {
  // A frame driver (a replay being watched) keeps a clock of its own: it has every step.
  if (frameDriver_ || redrawFrames_ > 0) return true;
  return platform_->nextFrameDue() - nowMs < ms;
}

double SdlApp::streamRefillIntervalMs() const { return mixer_->streamRefillIntervalMs(); }

void SdlApp::refillStreams() { mixer_->refillStreams(); }

// The main thread sleeps until the next frame has something to do: an event comes (a game
// service's answer is one), a timer, tween, sound or service retry is due, or the window must
// be drawn again. Music streams are refilled on the
// way, without a frame, since the game does not see them being fed. An ending signal is looked
// for at least every quarter of a second: its handler only notes it and wakes nothing.
void SdlApp::sleepUntilDue(const std::function<double()>& now) {
  constexpr double signalCheckMs = 250;
  double refillAt = now() + mixer_->streamRefillIntervalMs();
  while (!caughtEndingSignal()) {
    double t = now();
    if (t >= refillAt) {
      mixer_->refillStreams();
      refillAt = t + mixer_->streamRefillIntervalMs();
    }
    double due = platform_->nextFrameDue();
    if (due <= t) return;
    double wake = std::min({due, refillAt, t + signalCheckMs});
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(wake - t)))) {
      handle(e);  // the frame takes it, with whatever came after it
      return;
    }
  }
}

int SdlApp::run() {
  if (!ok()) return 1;
  if (!watchOnly_) platform_->queueSystem(SystemEvent::applicationStart);
  Uint64 start = SDL_GetPerformanceCounter();
  double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  std::function<double()> now = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 / freq; };
  constexpr double frameMs = 1000.0 / 60;
  while (!quit_ && !platform_->exitRequested() && !caughtEndingSignal()) {
    Uint64 frameStart = SDL_GetPerformanceCounter();
    step(now());
    if (quit_ || platform_->exitRequested()) break;
    // Nothing due within the next frame: no frame is built until something is.
    if (!frameDueWithin(frameMs, now())) {
      sleepUntilDue(now);
      continue;
    }
    // Without vsync (some software paths) keep to about 60 frames a second.
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) * 1000.0 / freq;
    if (spent < 15.0) SDL_Delay(static_cast<Uint32>(16.0 - spent));
  }
  if (int signal = caughtEndingSignal()) {
    std::cout << "hexlume: " << endingSignalName(signal) << ", the game ends as at a suspend" << std::endl;
    setSuspended(true);
    platform_->queueSystem(SystemEvent::applicationExit);
    step(now());
    return 128 + signal;
  }
  return 0;
}

}  // namespace platform::sdl
