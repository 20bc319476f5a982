#pragma once
// The platform as the game sees it: one object that owns the stage, the clock, timers, tweens,
// scenes, input and the services. A backend creates it and drives its frames.
//
// What every backend must do (the window's and the browser's in platform/sdl, the headless one
// in platform/headless):
//  - Build a Platform with a PlatformConfig (device profile, asset root, documents folder, seed,
//    pixels per content unit of its output), a Graphics and the PlatformServices it has; what it
//    leaves empty stays silent (SilentServices.h).
//  - The frame clock: call runFrame(nowMs) with a millisecond clock that never goes back, from
//    one thread only (the frame thread). Between frames it may sleep until nextFrameDue() or
//    until input comes; a frame run earlier changes nothing. The headless clock is virtual and
//    moves only when told, so a seed gives the same game every run.
//  - Input, in arrival order, between frames: queueTouch (the mouse is finger 0, touch screens
//    number their fingers from 1), queueKeyDown/queueKeyUp by USB HID scancode (Keyboard.h),
//    queueText and queueTextEdit for the focused field, queuePadButton, queueKey for a
//    system's own back key, queueSystem for start, suspend (minimised or focus lost on the
//    desktop), resume and exit. The platform delivers it at the start of the next frame.
//  - Render after each frame: render(), or prepareFrame and drawPreparedFrame to leave an
//    unchanged frame on screen. Text is measured by the Graphics backend (renderText gives the
//    pixel size; content width = pixels / renderPixelsPerUnit): the SDL backend renders it with
//    SDL_ttf, the headless MeasuringGraphics only estimates it from length and size, so text
//    bounds are exact only where the rasteriser draws screenshots.
//  - Limits a backend may have, and the game must live with: fullscreen needs a window manager
//    that supports it (without one the window keeps its size); OpenAL Soft mixes through its
//    output limiter, so channels that add up past full volume are compressed, not clipped.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Display.h"
#include "platform/FrameBuilder.h"
#include "platform/DisplayObject.h"
#include "platform/GameService.h"
#include "platform/Gamepads.h"
#include "platform/Input.h"
#include "platform/Keyboard.h"
#include "platform/NativeUI.h"
#include "platform/Posting.h"
#include "platform/Scene.h"
#include "platform/Timer.h"
#include "platform/Transition.h"

namespace platform {

// The steps of one frame, in their order; idle between frames.
enum class FramePhase { idle, input, timers, tweens, enterFrame };

// Sees every frame's clock and every input as the frame delivers it (a replay's recorder).
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  virtual void frameBegins(long long ticks) = 0;
  virtual void delivered(const Input& input) = 0;
};

// The music and sound switches as a backend keeps them between starts (the desktop does, in
// its settings file).
struct SoundSwitches {
  bool musicOn = true, soundOn = true;
  bool operator==(const SoundSwitches&) const = default;
};

struct PlatformConfig {
  DeviceProfile profile;
  std::string assetRoot;
  std::string documentsDir;
  unsigned seed = 0;
  // Pixels per content unit of the output the backend draws into; it picks "@2x" files and the
  // pixel size of texts.
  double renderPixelsPerUnit = 1;
  // What the backend remembered from the last run; none: the game's own defaults.
  std::optional<SoundSwitches> rememberedSoundSwitches;
};

// What the backend plugs in; whatever is left empty stays silent.
struct PlatformServices {
  std::unique_ptr<Audio> audio;
  std::unique_ptr<GameService> gameService;
  std::unique_ptr<Posting> posting;
  std::function<bool(const std::string&)> openURL;  // after the platform's own address check
  // Keeps the switches for the next run; empty where the backend keeps nothing.
  std::function<void(const SoundSwitches&)> rememberSoundSwitches;
  // Shakes the device for the given milliseconds; empty where it has no vibration motor.
  std::function<void(int ms)> vibrate;
};

class Platform {
 public:
  Platform(PlatformConfig config, std::shared_ptr<Graphics> graphics, PlatformServices services = {});
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // --- the frame ---------------------------------------------------------------------------
  // One frame at the given clock time: clock (and audio fades on it), queued input and system
  // events, the game service's answers, due timers, tweens and their completions, enterFrame listeners. Rendering is the
  // backend's next step.
  void runFrame(double nowMs);
  // The clock time from which a frame has work to do: the current time while input waits or
  // tweens, playing sprites, enterFrame listeners or a text field's caret need every frame;
  // otherwise the earliest due timer, what audio next needs or a retry the game service waits
  // for; infinity when nothing is due.
  // A frame run before then changes nothing, so a backend may sleep until then or until input
  // comes, and skip those frames.
  double nextFrameDue() const;
  double getTimer() const { return now_; }
  long frameCount() const { return frames_; }
  // Draws the stage into the graphics backend for an output of the given pixel size.
  void render(Graphics& graphics, int outputWidth, int outputHeight);
  // The same in two steps, for a backend that leaves the last frame on screen when nothing
  // changed: prepareFrame builds the frame and is true when it differs from the one drawn
  // last; drawPreparedFrame sends it.
  bool prepareFrame(const Graphics& graphics, int outputWidth, int outputHeight);
  void drawPreparedFrame(Graphics& graphics);
  // Where the prepared frame differs from the one drawn before it, in output pixels (see
  // FrameBuilder::changedBox); the whole output after the picture was swapped.
  PixelBox changedBox() const;
  // The same in a few boxes apart (FrameBuilder::changedBoxes).
  PixelBoxes changedBoxes() const;
  // Whether opaque images of the prepared frame lie over all of the box (FrameBuilder::hides).
  bool preparedFrameHides(const PixelBox& box) const;
  // For a prepared frame that differs only where nothing is shown: taken as drawn.
  void takePreparedFrameAsShown();
  const FrameBuilder& frameBuilder() const { return *builder_; }
  Transform contentToPixels(int outputWidth, int outputHeight) const;

  // --- display --------------------------------------------------------------------------------
  Group& stage() { return *stage_; }
  // Behind the scenes: the start-up background lives here.
  const std::shared_ptr<Group>& backLayer() const { return backLayer_; }
  const std::shared_ptr<Group>& sceneLayer() const { return sceneLayer_; }
  // Panels built once and shown above whichever scene is current.
  const std::shared_ptr<Group>& topLayer() const { return topLayer_; }
  // Drawn by the platform above everything: alerts and the text field.
  const std::shared_ptr<Group>& systemLayer() const { return systemLayer_; }
  Display& display() { return display_; }
  Resources& resources() { return *resources_; }
  Timers& timer() { return timers_; }
  Transitions& transition() { return transitions_; }
  SceneManager& scenes() { return *scenes_; }

  // --- services -------------------------------------------------------------------------------
  Audio& audio() { return *audio_; }
  GameService& gameService() { return *gameService_; }
  Posting& posting() { return *posting_; }
  NativeUI& native() { return native_; }
  bool openURL(const std::string& url) { return native_.openURL(url); }
  // Every platform call that matters from outside (alerts, text field, URLs, and what the
  // backend adds) goes here as one JSON line when a sink is set.
  void setTraceSink(std::function<void(const std::string& line)> sink) { traceSink_ = std::move(sink); }
  void trace(const std::string& kind, const std::string& op, const std::string& fields = {});

  // --- device ---------------------------------------------------------------------------------
  const DeviceProfile& device() const { return config_.profile; }
  const ScreenMetrics& screen() const { return screen_; }
  const std::string& documentsDir() const { return config_.documentsDir; }
  const std::optional<SoundSwitches>& rememberedSoundSwitches() const { return config_.rememberedSoundSwitches; }
  // The player flipped a switch: the backend keeps both for the next run.
  void rememberSoundSwitches(const SoundSwitches& switches);
  // A short buzz of the device's motor, felt rather than heard; nothing where there is none.
  void vibrate(int ms);

  // --- input ----------------------------------------------------------------------------------
  // Queued input is delivered at the start of the next frame, in arrival order.
  void queueTouch(TouchPhase phase, int finger, double x, double y);
  // `answered` hears, in the frame that delivers the key, whether the game took it (an open
  // alert takes every key).
  void queueKey(Key key, std::function<void(bool taken)> answered = {});
  // Keys by where they sit on the keyboard (see Keyboard.h); the keyboard layer gives them
  // their meaning when the frame delivers them.
  void queueKeyDown(int scancode, KeyModifiers modifiers = {}, bool repeat = false);
  void queueKeyUp(int scancode);
  Keyboard& keyboard() { return *keyboard_; }
  // The back action, one chain for Escape, a phone's back key and a pad's B: an open dialog
  // answers with its cancelling button (and holds the action when it has none); else the
  // front-most shown group whose back action acts (Group::onBack), then the overlay's
  // backPressed, then the current scene's; a scene that asks for it (backReachesSceneFirst) is
  // asked right after the dialog. During a scene change the action is held: a change under way
  // is not joined by a second one. True when someone took it (or it was held).
  bool goBack();
  // The same without the current scene, for a key that means something else there (Escape
  // pauses a game rather than leave it).
  bool goBackInFront();
  // A gamepad's button (player 1 or 2: the first pad or the second), delivered with the frame.
  void queuePadButton(int player, PadButton button, bool down);
  Gamepads& gamepads() { return *gamepads_; }
  void queueSystem(SystemEvent event);
  void queueText(const std::string& utf8);
  // Any input, as a replay plays it back.
  void queue(const Input& input);
  // A system keyboard's edit of the focused text field: its whole text and caret (NativeUI::editText).
  void queueTextEdit(const std::string& text, std::size_t caret);
  void setFocus(const std::shared_ptr<DisplayObject>& object, int finger = 0);
  // The key listener returns true when it handled the key.
  void setKeyListener(Callback<bool(Key)> listener) { keyListener_ = std::move(listener); }
  // For the keyboard and the gamepads, which give keys and buttons their meaning as the frame
  // delivers them: hands a key to the listener (false when there is none or it did not take
  // the key); an open alert holds every key, and nothing is told then.
  bool tellKey(Key key);
  // A touch delivered at once, in the middle of the frame's input: a key or a pad's button
  // that stands for a finger.
  void touchNow(TouchPhase phase, int finger, double x, double y) { deliverTouchNow(phase, finger, x, y); }
  // What a touch at that point would be offered to, front to back (the first one that claims
  // it takes it), as touch dispatch finds them.
  std::vector<std::shared_ptr<DisplayObject>> touchTargetsAt(Point p) const;
  void addSystemListener(Callback<void(SystemEvent)> listener);
  int addEnterFrame(Callback<void(double now)> listener);
  void removeEnterFrame(int id);

  // --- replays -------------------------------------------------------------------------------
  void setInputObserver(InputObserver* observer) { observer_ = observer; }
  FramePhase phase() const { return phase_; }
  long long clockTicks() const { return platform::clockTicks(now_); }
  // Runs fn once in that step of the next frame (idle: right after the frame): a replay starts
  // its game in the step of the frame in which the recorded game started.
  void atNextFrame(FramePhase phase, std::function<void()> fn);

  // --- another app in this one's window ----------------------------------------------------
  // A platform for a second app (a kept replay, watched in an app of its own): it draws with
  // this one's graphics and assets, keeps its records in documentsDir and has no sound, game
  // service or posting. Nothing of this platform changes.
  std::unique_ptr<Platform> makeStandIn(const DeviceProfile& profile, double renderPixelsPerUnit,
                                        std::string documentsDir) const;
  // While set, drawing shows that platform's stage in place of this one's; this platform's
  // frames and input go on as before. nullptr: this one's own stage again.
  void showInstead(Platform* other);
  Platform* shownInstead() const { return shownInstead_; }

  // --- misc -----------------------------------------------------------------------------------
  // Whole numbers from 1 to n, uniformly.
  int random(int n);
  void seedRandom(unsigned seed) { rng_.seed(seed); }
  void requestExit() { exitRequested_ = true; }
  bool exitRequested() const { return exitRequested_; }

 private:
  using QueuedInput = Input;
  // One per queued key, in the order of the keys in the queue (empty where nobody asked).
  std::deque<std::function<void(bool taken)>> keyAnswers_;
  void runHook(FramePhase phase);
  void deliver(const QueuedInput& input);
  // A touch as the frame delivers it, from a finger or from a key that stands for one.
  void deliverTouchNow(TouchPhase phase, int finger, double x, double y);
  void deliverTouch(TouchEvent event);
  // False once a visible modal group was passed: nothing further back may be offered the touch.
  bool collectTouchTargets(const std::shared_ptr<DisplayObject>& object, Point p,
                           std::vector<std::shared_ptr<DisplayObject>>& out) const;

  PlatformConfig config_;
  ScreenMetrics screen_;
  double now_ = 0;
  long frames_ = 0;
  std::shared_ptr<Resources> resources_;
  Display display_;
  Timers timers_;
  Transitions transitions_;
  std::shared_ptr<Group> stage_, backLayer_, sceneLayer_, topLayer_, systemLayer_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<GameService> gameService_;
  std::unique_ptr<Posting> posting_;
  std::function<void(const SoundSwitches&)> rememberSoundSwitches_;
  std::function<void(int ms)> vibrate_;
  NativeUI native_;
  std::unique_ptr<FrameBuilder> builder_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<Gamepads> gamepads_;
  std::function<void(const std::string&)> traceSink_;
  std::deque<QueuedInput> queue_;
  std::map<int, Point> fingerStarts_;
  std::map<int, std::weak_ptr<DisplayObject>> focus_;
  Callback<bool(Key)> keyListener_;
  std::vector<Callback<void(SystemEvent)>> systemListeners_;
  std::map<int, Callback<void(double)>> enterFrame_;
  int nextEnterFrame_ = 1;
  std::mt19937 rng_;
  bool exitRequested_ = false;
  InputObserver* observer_ = nullptr;
  Platform* shownInstead_ = nullptr;
  bool pictureSwapped_ = false;  // the next prepared frame differs, whatever it holds
  bool preparedAfterSwap_ = false;  // and the frame prepared last was that one
  FramePhase phase_ = FramePhase::idle;
  FramePhase hookPhase_ = FramePhase::idle;
  std::function<void()> hook_;
};

}  // namespace platform
