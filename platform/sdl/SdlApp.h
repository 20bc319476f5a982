#pragma once
// The desktop: a resizable, letter-boxed window, the accelerated renderer, mouse, touch and
// keyboard input, F11 and Alt+Enter for fullscreen, focus and minimising as suspend and resume.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "platform/sdl/DesktopSettings.h"
#include "platform/sdl/SdlGamepads.h"


namespace platform {
class OpenALAudio;
}

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace platform::sdl {

class KeptFrame;
class SdlGraphics;

// The X11 window class and Wayland app id: the desktop entry's file name without ".desktop".
inline constexpr const char* kWindowClass = "com.korvani.Hexlume";

struct SdlOptions {
  std::string device;  // empty: the desktop as itself
  // A profile the host worked out (the browser build's, from the page): the visible area takes
  // its shape, letter-boxed into whatever window there is.
  std::optional<DeviceProfile> profile;
  unsigned seed = 0;
  std::string documentsDir;
  bool softwareRenderer = false;
  bool fullscreen = false;                // this run, whatever the settings file says
  int windowWidth = 0, windowHeight = 0;  // this run's window in points; 0: as remembered
  // The window shows this colour from the moment it opens, before the game has built its first
  // frame (a launch screen in the game's background colour, not a black or empty window).
  std::optional<Color> launchColour;
  // Posting of the host's own (the browser page's share sheet); empty: the desktop's share pages.
  std::function<std::unique_ptr<Posting>(std::function<bool(const std::string&)> openURL)> makePosting{};
  // The host's vibration motor (the browser page's); empty: the device has none.
  std::function<void(int ms)> vibrate{};
  // Texts measured at this density instead of the window's (a replay's, whose layout it shaped).
  double renderPixelsPerUnit = 0;
  // Watching a replay: the window's input never reaches the game (keys go to the key watcher),
  // and the game has no game service and no posting of its own.
  bool watchOnly = false;
  // The game service's address this run, over the settings file's; empty: as the file says.
  std::string serviceAddress;
  // Makes the game service for an address and the documents folder; without one, or without
  // an address, the game has none and writes its reports to the console.
  std::function<std::unique_ptr<GameService>(const std::string& address, const std::string& documentsDir)>
      makeGameService;
  // Every frame drawn whole, straight into the window, as before the window kept its picture:
  // what the kept picture is compared with.
  bool redrawWhole = false;
  // Asked once the renderer exists: whether the window's own buffer keeps what was drawn in it
  // from one frame to the next (a browser canvas made to keep its drawing buffer). Then a frame
  // draws its changed boxes over it, with no copy of the picture kept aside. Empty: it does not.
  std::function<bool()> windowKeepsItsPicture{};
};

class SdlApp {
 public:
  explicit SdlApp(SdlOptions options);
  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  bool ok() const { return platform_ != nullptr; }
  Platform& platform() { return *platform_; }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Window* window() const { return window_; }
  SdlGraphics& graphics() { return *graphics_; }
  const SdlGamepads& gamepads() const { return pads_; }
  // Runs frames until the window closes or the game asks to exit; returns the exit status.
  int run();
  // In place of the platform's frame at the real clock: the driver runs the frames due by then
  // (a replay's recorded ones); the window draws what they left.
  void setFrameDriver(std::function<void(double realMs)> driver) { frameDriver_ = std::move(driver); }
  // Watching only: the keys pressed, by scancode.
  void setKeyWatcher(std::function<void(int scancode)> watcher) { keyWatcher_ = std::move(watcher); }
  void requestQuit() { quit_ = true; }
  // One frame: events, the platform's frame at the given time, drawing, presenting; a frame
  // that would look the same as the one on screen is skipped.
  void step(double nowMs);
  long presentedFrames() const { return presentedFrames_; }
  // Called with each drawn frame just before it is presented, when the window's buffer holds
  // what is about to be shown and can be read back.
  void setBeforePresent(std::function<void()> watcher) { beforePresent_ = std::move(watcher); }
  // When the window first showed something; the clock's epoch before then.
  std::chrono::steady_clock::time_point firstPresentedAt() const { return firstPresentedAt_; }
  // Draws the current frame again and writes what the window shows to a PNG.
  bool screenshot(const std::string& path);
  void toggleFullscreen();
  bool isFullscreen() const;
  // What the settings file will keep: the player's fullscreen choice and window size.
  const DesktopSettings& settings() const { return settings_; }
  void saveSettings();
  void setSuspended(bool suspended);
  // Whether a frame is due within ms of the clock time nowMs (or the window must be redrawn):
  // a host that schedules the frames itself (the browser page) sleeps while none is.
  bool frameDueWithin(double ms, double nowMs) const;
  // Music streams are fed between frames too, every this many milliseconds of the wall clock.
  double streamRefillIntervalMs() const;
  void refillStreams();
  OpenALAudio& mixer() { return *mixer_; }
  // The main thread's wait between frames: until the next frame has something to do, an event
  // comes or the game service has an answer. now is the clock the frames run on.
  void sleepUntilDue(const std::function<double()>& now);

 private:
  void handle(const SDL_Event& e);
  bool watchedOnly(const SDL_Event& e);
  Point toContent(double windowX, double windowY) const;
  // Draws the prepared frame, the whole of it or where it changed; returns the boxes drawn,
  // none when nothing that shows has changed.
  PixelBoxes draw(int outputWidth, int outputHeight, bool whole);
  void drawIn(const PixelBox& box, const SDL_Rect& visible);
  PixelBox visibleArea(int outputWidth, int outputHeight) const;
  void windowResized(int width, int height);
  void showLaunchColour(const Color& colour);
  // Shows the frame drawn in the boxes; none for a frame drawn some other way (the launch
  // colour), which the window shows whole.
  void present(const PixelBoxes& drawn);
  void wakeForAnswers();
  void finishStarting();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::shared_ptr<SdlGraphics> graphics_;
  std::unique_ptr<KeptFrame> keptFrame_;
  bool redrawWhole_ = false;
  std::function<void()> beforePresent_;
  std::unique_ptr<Platform> platform_;
  OpenALAudio* mixer_ = nullptr;  // the platform's audio, owned by it
  std::map<long long, int> fingers_;  // SDL finger id -> our finger number
  bool mouseDown_ = false;
  bool suspended_ = false;
  bool quit_ = false;
  int redrawFrames_ = 0;  // frames to draw whether or not anything changed
  long presentedFrames_ = 0;
  bool firstStepDone_ = false, startFinished_ = false;
  std::chrono::steady_clock::time_point firstPresentedAt_{};
  std::string settingsFile_;
  DesktopSettings settings_;
  SdlGamepads pads_;
  int windowedWidth_ = 0, windowedHeight_ = 0;  // what leaving fullscreen goes back to
  bool settingsChanged_ = false;
  bool watchOnly_ = false;
  std::function<void(double)> frameDriver_;
  std::function<void(int)> keyWatcher_;
};

}  // namespace platform::sdl
