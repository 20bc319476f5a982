#pragma once
// The test backend: the real platform on a virtual 60 Hz clock, with scripted fingers, finders
// and, with a rasteriser plugged in, offscreen screenshots.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/headless/Rasteriser.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/headless/RecordingGameService.h"
#include "platform/headless/RecordingPosting.h"

namespace platform::headless {

struct HeadlessOptions {
  std::string device = "ipad";
  unsigned seed = 1;
  std::string documentsDir;  // empty: a fresh temporary folder of this app's own
  std::string assetRoot;     // empty: the build's asset folder
  // The game service's answer to the login: logged in under this alias, or not logged in.
  std::optional<std::string> login{};
  bool otherAudio = false;  // another app's music was playing when the game started
  // Draws the frames. Without one nothing is drawn, screenshots are refused and texts are
  // measured roughly (MeasuringGraphics): enough to play a whole game.
  RasteriserFactory rasteriser{};
  // A device as a replay names it, in place of the named one; texts measured at this density
  // (0: the profile's, at least one pixel per unit).
  std::optional<DeviceProfile> profile{};
  double renderPixelsPerUnit = 0;
  std::string pageAddress{};  // plays as the browser build does in a page at this address
  // Makes a real game service for the documents folder, in place of the scripted one (its
  // calls are still written down).
  std::function<std::unique_ptr<GameService>(const std::string& documentsDir)> makeService{};
};

class HeadlessPlatform {
 public:
  explicit HeadlessPlatform(HeadlessOptions options = {});
  ~HeadlessPlatform();
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  Platform& platform() { return *platform_; }
  RecordingAudio& audio() { return *audio_; }
  RecordingGameService& gameService() { return *gameService_; }
  RecordingPosting& posting() { return *posting_; }
  // One JSON line per platform call (audio, alert, text field, URL, game service, post).
  void setTrace(std::function<void(const std::string& line)> sink);
  std::vector<std::string> openedURLs;
  // Milliseconds of each buzz, in order: at least the latest kKeptVibrations (a bot that plays
  // for hours lets the older ones go).
  std::vector<int> vibrations;
  static constexpr std::size_t kKeptVibrations = 1000;
  double now() const { return platform_->getTimer(); }
  static constexpr double kFrameMs = 1000.0 / 60.0;

  void frame();               // one frame
  // Time moves on by ms (or to ms) and every frame due by then runs; waits shorter than a
  // frame add up.
  void advance(double ms);
  void advanceTo(double ms);

  // Fingers: input goes in with the next frame.
  void touch(double x, double y, int finger = 0);  // began, and ended a frame later
  void press(double x, double y, int finger = 0);
  void move(double x, double y, int finger = 0);
  void release(double x, double y, int finger = 0);
  void touches(const std::vector<Point>& points);  // fingers 0.. beginning in one frame, ending in the next
  void key(Key k);
  // Keys by scancode: keys presses all of them in one frame and lets them go in the same frame.
  void keys(const std::vector<int>& scancodes, KeyModifiers modifiers = {});
  void keyDown(int scancode, KeyModifiers modifiers = {});
  void keyUp(int scancode);
  void suspend();
  void resume();

  std::vector<std::shared_ptr<DisplayObject>> findAll(const std::string& name) const;
  std::shared_ptr<DisplayObject> find(const std::string& name) const;
  std::shared_ptr<DisplayObject> findText(const std::string& text) const;
  // Visible along its whole ancestry with a non-zero opacity.
  static bool isShown(const DisplayObject& object);

  // Draws the current frame offscreen; screenshot also writes it to a PNG. Both need a
  // rasteriser; without one render draws nothing and screenshot says so and fails.
  void render();
  bool screenshot(const std::string& path);
  // The colour drawn at a content point by the latest render, 0..255 each; black without a
  // rasteriser.
  Color255 pixel(double x, double y) const;
  std::string dump() const;
  int outputWidth() const { return width_; }
  int outputHeight() const { return height_; }

 private:
  long frameIndex_ = 0;
  double clock_ = 0;  // the virtual time asked for; frames run up to it
  int width_ = 0, height_ = 0;
  std::unique_ptr<Rasteriser> rasteriser_;  // before the graphics, which may be its own
  std::shared_ptr<Graphics> graphics_;
  std::optional<TemporaryFolder> tempDocuments_;
  RecordingAudio* audio_ = nullptr;  // owned by the platform
  RecordingGameService* gameService_ = nullptr;
  RecordingPosting* posting_ = nullptr;
  std::unique_ptr<Platform> platform_;
};

}  // namespace platform::headless
