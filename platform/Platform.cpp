/*
 * Runs the game frame by frame and turns queued input into calls on the display tree. Backends
 * fill queue_ between frames; runFrame sets now_, empties the queue through deliver, hands over
 * service answers, fires timers, moves tweens and sprites, then calls the enterFrame listeners. A
 * touch goes to the object focused for its finger, or else front to back through the stage; the
 * back action walks the groups in the same order. Drawing follows the frame, either by render or
 * by prepareFrame and then drawPreparedFrame, and passes to another platform while shownInstead_
 * is set.
 */
#include "platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/FrameBuilder.h"
#include "platform/SilentServices.h"

namespace platform {

const char* systemEventName(SystemEvent event) {
  switch (event) {
    case SystemEvent::applicationStart: return "applicationStart";
    case SystemEvent::applicationSuspend: return "applicationSuspend";
    case SystemEvent::applicationResume: return "applicationResume";
    case SystemEvent::applicationExit: return "applicationExit";
  }
  return "applicationStart";
}

// Members are initialised in the header's declaration order, so config_ is ready before screen_
// and resources_ read it. native_, keyboard_ and gamepads_ receive *this while the layers and
// scenes_ are still null; their constructors must not reach for them.
Platform::Platform(PlatformConfig config, std::shared_ptr<Graphics> graphics, PlatformServices services)
    : config_(std::move(config)),
      screen_(ScreenMetrics::forProfile(config_.profile)),
      resources_(std::make_shared<Resources>(std::move(graphics), config_.assetRoot,
                                               config_.renderPixelsPerUnit)),
      display_(resources_),
      timers_(now_),
      transitions_(now_),
      audio_(services.audio ? std::move(services.audio) : std::make_unique<SilentAudio>()),
      gameService_(services.gameService ? std::move(services.gameService) : std::make_unique<SilentGameService>()),
      posting_(services.posting ? std::move(services.posting) : std::make_unique<SilentPosting>()),
      native_(*this),
      builder_(std::make_unique<FrameBuilder>()),
      keyboard_(std::make_unique<Keyboard>(*this)),
      gamepads_(std::make_unique<Gamepads>(*this)),
      rng_(config_.seed) {
  native_.setURLOpener(std::move(services.openURL));
  rememberSoundSwitches_ = std::move(services.rememberSoundSwitches);
  vibrate_ = std::move(services.vibrate);
  stage_ = std::make_shared<Group>();
  stage_->name = "stage";
  // The order of the calls below is the stacking order, back to front. Touch search and the back
  // action walk it in reverse, so a panel is asked before a scene and the system layer before
  // both.
  auto layer = [this](const char* name) {
    auto g = std::make_shared<Group>();
    g->name = name;
    stage_->insert(g);
    return g;
  };
  backLayer_ = layer("background");
  sceneLayer_ = layer("scenes");
  topLayer_ = layer("panels");
  systemLayer_ = layer("system");
  // Built here and not in the initialiser list because it needs sceneLayer_, which exists only
  // from this point on.
  scenes_ = std::make_unique<SceneManager>(sceneLayer_, transitions_, timers_, screen_.visible());
  scenes_->setSlideDistance(screen_.visibleWidth());
}

// config_ is updated as well, so rememberedSoundSwitches() gives the new switches during this run,
// even where the backend supplied no function to keep them.
void Platform::rememberSoundSwitches(const SoundSwitches& switches) {
  config_.rememberedSoundSwitches = switches;
  trace("settings", "rememberSoundSwitches", std::string("\"music\":") + (switches.musicOn ? "true" : "false") +
                                                 ",\"sound\":" + (switches.soundOn ? "true" : "false"));
  if (rememberSoundSwitches_) rememberSoundSwitches_(switches);
}

void Platform::vibrate(int ms) {
  trace("device", "vibrate", "\"ms\":" + std::to_string(ms));
  if (vibrate_) vibrate_(ms);
}

// Left to member destruction, timers_ and transitions_ would go after the stage and the scenes,
// because they are declared before them.
Platform::~Platform() {
  // Callbacks hold game objects that may hold display objects: let them go first.
  timers_.cancelAll();
  transitions_.cancelAll();
  enterFrame_.clear();
}

void Platform::runFrame(double nowMs) {
  // The time is rounded to whole clock ticks, the same unit the observer is told, so a recording
  // and the frame agree on it. A nowMs behind now_ leaves the clock standing, but the frame still
  // runs.
  now_ = std::max(now_, ticksToMs(platform::clockTicks(nowMs)));
  ++frames_;
  audio_->update(now_);
  if (observer_) observer_->frameBegins(clockTicks());
  // Input that arrives while a frame is delivered waits for the next one.
  std::deque<QueuedInput> inputs;
  inputs.swap(queue_);
  phase_ = FramePhase::input;
  runHook(FramePhase::input);
  for (const auto& input : inputs) {
    // Told before it is delivered: an input that starts a recording belongs to the game before.
    if (observer_) observer_->delivered(input);
    deliver(input);
  }
  // The game service's answers arrive like input: between frames, handed over here.
  gameService_->deliverAnswers();
  phase_ = FramePhase::timers;
  timers_.fireDue();
  runHook(FramePhase::timers);
  phase_ = FramePhase::tweens;
  transitions_.advance();
  runHook(FramePhase::tweens);
  display_.advanceSprites(now_);
  // Dropping expired listeners also empties the map in time, and only an empty map lets
  // nextFrameDue give something later than now_.
  std::erase_if(enterFrame_, [](const auto& entry) { return entry.second.expired(); });
  std::erase_if(systemListeners_, [](const auto& l) { return l.expired(); });
  phase_ = FramePhase::enterFrame;
  // The loop runs over a copy because a listener may add or remove others. The count check skips
  // one that was removed earlier in this same pass; one added now is not in the copy and waits for
  // the next frame.
  auto listeners = enterFrame_;
  for (auto& [id, fn] : listeners)
    if (enterFrame_.count(id)) fn(now_);
  runHook(FramePhase::enterFrame);
  native_.update(now_);
  keyboard_->update();
  gamepads_->update();
  phase_ = FramePhase::idle;
  runHook(FramePhase::idle);
}

// Timers, tweens and listeners that something starts during a step begin in the next frame;
// so a hook for a step runs after the step's own work (before it, for input), and what it
// starts waits for the next frame as it did in the frame it stands for.
void Platform::runHook(FramePhase phase) {
  if (!hook_ || hookPhase_ != phase) return;
  // The slot is emptied before the call, so fn can set a new hook through atNextFrame without it
  // being wiped afterwards.
  auto fn = std::move(hook_);
  hook_ = nullptr;
  fn();
}

// There is one slot: a second call before the first hook has run replaces it. A waiting hook also
// makes nextFrameDue ask for a frame at once.
void Platform::atNextFrame(FramePhase phase, std::function<void()> fn) {
  hookPhase_ = phase;
  hook_ = std::move(fn);
}

// Fields are compared whatever the kind, so two inputs are equal only if the fields their kind
// does not use match too. Coordinates must match exactly.
bool Input::operator==(const Input& o) const {
  return kind == o.kind && phase == o.phase && finger == o.finger && x == o.x && y == o.y && key == o.key &&
         scancode == o.scancode && modifiers.shift == o.modifiers.shift && modifiers.alt == o.modifiers.alt &&
         repeat == o.repeat && player == o.player && padButton == o.padButton && down == o.down && system == o.system &&
         text == o.text && caret == o.caret;
}

void Platform::queue(const Input& input) {
  // Keeps keyAnswers_ in step with the keys in queue_. Without this empty entry, a replayed key
  // would use up the answer that belongs to a later queueKey.
  if (input.kind == Input::keyInput) keyAnswers_.emplace_back();
  queue_.push_back(input);
}

double Platform::nextFrameDue() const {
  if (!queue_.empty() || hook_ || exitRequested_ || transitions_.active() > 0 || !enterFrame_.empty() ||
      native_.hasTextFields())
    return now_;
  // The service gives a wait and the others a clock time, hence the added now_. With now_ at 5000,
  // a timer due at 5600 and a service wait of 250, the result is 5250.
  return std::min({timers_.nextDue(), audio_->nextUpdateDue(), display_.nextSpriteStep(now_, *stage_),
                   now_ + gameService_->msUntilWanted()});
}

// fields must already be JSON members without braces; nothing is escaped here. vibrate(30) at 1500
// ms gives {"time":1500.000,"kind":"device","op":"vibrate","ms":30}.
void Platform::trace(const std::string& kind, const std::string& op, const std::string& fields) {
  if (!traceSink_) return;
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", now_);
  traceSink_(std::string("{\"time\":") + time + ",\"kind\":\"" + kind + "\",\"op\":\"" + op + "\"" +
             (fields.empty() ? "" : "," + fields) + "}");
}

void Platform::queuePadButton(int player, PadButton button, bool down) {
  QueuedInput in{QueuedInput::padInput};
  in.player = player;
  in.padButton = button;
  in.down = down;
  queue_.push_back(in);
}

void Platform::queueText(const std::string& utf8) {
  QueuedInput in{QueuedInput::textInput};
  in.text = utf8;
  queue_.push_back(in);
}

void Platform::queueTextEdit(const std::string& text, std::size_t caret) {
  QueuedInput in{QueuedInput::textEditInput};
  in.text = text;
  in.caret = caret;
  queue_.push_back(in);
}

Transform Platform::contentToPixels(int outputWidth, int outputHeight) const {
  // The visible area fills the output; any other shape letter-boxes it, centred.
  double s = std::min(outputWidth / screen_.visibleWidth(), outputHeight / screen_.visibleHeight());
  // Half the spare pixels, less the scaled origin of the visible area. For a visible width of 320
  // starting at x = -20, shown at scale 2 in 1000 pixels, ox is 180 + 40 = 220, so content x -20
  // lands on pixel 180.
  double ox = (outputWidth - s * screen_.visibleWidth()) / 2 - s * screen_.minVisibleX;
  double oy = (outputHeight - s * screen_.visibleHeight()) / 2 - s * screen_.minVisibleY;
  return {s, 0, 0, s, ox, oy};
}

void Platform::render(Graphics& graphics, int outputWidth, int outputHeight) {
  // The other platform works out its own contentToPixels, so its device shape decides the
  // letter-boxing, not this one's.
  if (shownInstead_) return shownInstead_->render(graphics, outputWidth, outputHeight);
  builder_->draw(graphics, *stage_, contentToPixels(outputWidth, outputHeight), outputWidth, outputHeight);
}

bool Platform::prepareFrame(const Graphics& graphics, int outputWidth, int outputHeight) {
  // Each stage compares with the last frame it drew itself: after a swap the window holds the
  // other one's, so the first frame is new whatever it holds.
  const bool swapped = std::exchange(pictureSwapped_, false);
  // Kept until the next prepareFrame, because changedBox and changedBoxes are asked after
  // pictureSwapped_ has been cleared.
  preparedAfterSwap_ = swapped;
  if (shownInstead_) return shownInstead_->prepareFrame(graphics, outputWidth, outputHeight) || swapped;
  // build stands first on purpose: with swapped in front, the || would skip it and
  // drawPreparedFrame would have no new frame to send.
  return builder_->build(graphics, *stage_, contentToPixels(outputWidth, outputHeight), outputWidth, outputHeight) ||
         swapped;
}

void Platform::drawPreparedFrame(Graphics& graphics) {
  if (shownInstead_) return shownInstead_->drawPreparedFrame(graphics);
  builder_->submit(graphics);
}

PixelBox Platform::changedBox() const {
  if (shownInstead_)
    return preparedAfterSwap_ ? shownInstead_->frameBuilder().wholeOutput() : shownInstead_->changedBox();
  return preparedAfterSwap_ ? builder_->wholeOutput() : builder_->changedBox();
}

PixelBoxes Platform::changedBoxes() const {
  if (shownInstead_)
    return preparedAfterSwap_ ? PixelBoxes{shownInstead_->frameBuilder().wholeOutput()} : shownInstead_->changedBoxes();
  return preparedAfterSwap_ ? PixelBoxes{builder_->wholeOutput()} : builder_->changedBoxes();
}

bool Platform::preparedFrameHides(const PixelBox& box) const {
  return (shownInstead_ ? shownInstead_->frameBuilder() : *builder_).hides(box);
}

void Platform::takePreparedFrameAsShown() {
  if (shownInstead_) return shownInstead_->takePreparedFrameAsShown();
  builder_->takeAsShown();
}

// The new platform shares the graphics but makes its own Resources. Services, seed and remembered
// switches stay at their defaults, so its random numbers start from seed 0 until seedRandom is
// called.
std::unique_ptr<Platform> Platform::makeStandIn(const DeviceProfile& profile, double renderPixelsPerUnit,
                                                std::string documentsDir) const {
  PlatformConfig config;
  config.profile = profile;
  config.assetRoot = config_.assetRoot;
  config.documentsDir = std::move(documentsDir);
  config.renderPixelsPerUnit = renderPixelsPerUnit;
  return std::make_unique<Platform>(std::move(config), resources_->sharedGraphics());
}

// The pointer is not owned: call this with nullptr before the other platform is destroyed. Setting
// the same one again returns early, which avoids a needless redraw of the whole output.
void Platform::showInstead(Platform* other) {
  if (other == shownInstead_) return;
  shownInstead_ = other;
  pictureSwapped_ = true;
}

void Platform::queueTouch(TouchPhase phase, int finger, double x, double y) {
  QueuedInput in{QueuedInput::touchInput};
  in.phase = phase;
  in.finger = finger;
  in.x = x;
  in.y = y;
  queue_.push_back(in);
}

void Platform::queueKey(Key key, std::function<void(bool taken)> answered) {
  QueuedInput in{QueuedInput::keyInput};
  in.key = key;
  // Pushed even when answered is empty, since deliver takes one entry off for each key.
  keyAnswers_.push_back(std::move(answered));
  queue_.push_back(in);
}

void Platform::queueKeyDown(int scancode, KeyModifiers modifiers, bool repeat) {
  QueuedInput in{QueuedInput::keyDownInput};
  in.scancode = scancode;
  in.modifiers = modifiers;
  in.repeat = repeat;
  queue_.push_back(in);
}

void Platform::queueKeyUp(int scancode) {
  QueuedInput in{QueuedInput::keyUpInput};
  in.scancode = scancode;
  queue_.push_back(in);
}

void Platform::queueSystem(SystemEvent event) {
  QueuedInput in{QueuedInput::systemInput};
  in.system = event;
  queue_.push_back(in);
}

// Focus is held weakly and per finger, so it does not keep the object alive. It lasts until that
// finger's touch ends or is cancelled; a null object clears it sooner.
void Platform::setFocus(const std::shared_ptr<DisplayObject>& object, int finger) {
  if (object)
    focus_[finger] = object;
  else
    focus_.erase(finger);
}

void Platform::addSystemListener(Callback<void(SystemEvent)> listener) {
  systemListeners_.push_back(std::move(listener));
}

int Platform::addEnterFrame(Callback<void(double)> listener) {
  // Ids only count up and are not reused, so a stale id cannot remove a later listener.
  int id = nextEnterFrame_++;
  enterFrame_[id] = std::move(listener);
  return id;
}

void Platform::removeEnterFrame(int id) { enterFrame_.erase(id); }

int Platform::random(int n) {
  // Returns without drawing from rng_, so such calls do not shift the seeded sequence. It also
  // keeps n below 1 away from the distribution, whose lower bound must not exceed its upper one.
  if (n <= 1) return 1;
  return std::uniform_int_distribution<int>(1, n)(rng_);
}

void Platform::deliver(const QueuedInput& input) {
  switch (input.kind) {
    case QueuedInput::touchInput:
      keyboard_->pointerUsed();
      deliverTouchNow(input.phase, input.finger, input.x, input.y);
      break;
    case QueuedInput::keyDownInput:
      keyboard_->keyDown(input.scancode, input.modifiers, input.repeat);
      break;
    case QueuedInput::keyUpInput:
      keyboard_->keyUp(input.scancode);
      break;
    case QueuedInput::padInput:
      gamepads_->button(input.player, input.padButton, input.down);
      break;
    case QueuedInput::keyInput: {
      // An open alert holds the keyboard: Return presses its last button; the back key, going
      // through the game's back action, answers with its cancelling button.
      bool taken = true;
      // Return and backspace go to native_ and do not reach the key listener from here. With an
      // alert open, any key without a branch of its own falls through and taken stays true;
      // without one, the listener decides.
      if (input.key == Key::enter)
        native_.pressReturn();
      else if (input.key == Key::backspace)
        native_.backspace();
      else if (input.key == Key::back && native_.alertOpen())
        native_.pressCancel();
      else if (!native_.alertOpen())
        taken = keyListener_ && keyListener_(input.key);
      if (!keyAnswers_.empty()) {
        // Moved out and popped before the call, so an answer that queues another key finds the
        // deque already in order.
        auto answer = std::move(keyAnswers_.front());
        keyAnswers_.pop_front();
        if (answer) answer(taken);
      }
      break;
    }
    case QueuedInput::textInput:
      native_.typeText(input.text);
      break;
    case QueuedInput::textEditInput:
      native_.editText(input.text, input.caret);
      break;
    case QueuedInput::systemInput: {
      // Copied because a listener may add another one while it runs; the new one hears the next
      // event.
      auto listeners = systemListeners_;
      for (auto& l : listeners) l(input.system);
      break;
    }
  }
}

void Platform::deliverTouchNow(TouchPhase phase, int finger, double x, double y) {
  TouchEvent e;
  e.phase = phase;
  e.id = finger;
  e.x = x;
  e.y = y;
  e.time = now_;
  if (phase == TouchPhase::began) fingerStarts_[finger] = {x, y};
  auto start = fingerStarts_.find(finger);
  // A finger with no recorded start, such as a move without a began, counts as starting where it
  // is now.
  Point s = start != fingerStarts_.end() ? start->second : Point{x, y};
  e.xStart = s.x;
  e.yStart = s.y;
  deliverTouch(e);
  // Cleared only after delivery, so the final event still carries its start point and still
  // reaches the focused object.
  if (phase == TouchPhase::ended || phase == TouchPhase::cancelled) {
    fingerStarts_.erase(finger);
    focus_.erase(finger);
  }
}

void Platform::deliverTouch(TouchEvent event) {
  auto focused = focus_.find(event.id);
  if (focused != focus_.end()) {
    // A live focused object gets the touch even during a scene change, and the touch ends there
    // whatever dispatchTouch returns. If the object is gone, the focus is dropped and the touch
    // goes through the normal search.
    if (auto target = focused->second.lock(); target && !target->removed()) {
      target->dispatchTouch(event);
      return;
    }
    focus_.erase(focused);
  }
  // A scene on the move is not there yet: nothing in it can be touched.
  if (scenes_->isChanging()) return;
  std::vector<std::shared_ptr<DisplayObject>> targets;
  // Targets are gathered before any listener runs, since a listener may change the tree. The
  // shared pointers keep them alive until the loop is done.
  collectTouchTargets(stage_, {event.x, event.y}, targets);
  for (auto& t : targets) {
    if (t->removed() || !t->receivesTouches()) continue;  // an earlier listener may have changed it
    if (t->dispatchTouch(event)) return;
  }
}

// Front to back: the children of a group, last drawn first, before the group itself.
bool Platform::collectTouchTargets(const std::shared_ptr<DisplayObject>& object, Point p,
                                   std::vector<std::shared_ptr<DisplayObject>>& out) const {
  // True means the search goes on. A hidden or removed group therefore blocks nothing behind it,
  // even if it is modal.
  if (!object->isVisible || object->removed()) return true;
  auto* g = dynamic_cast<Group*>(object.get());
  // Outside its clip a group offers neither its children nor itself, yet a modal one still shuts
  // off what lies behind.
  if (g && g->touchClip && !g->touchClip->contains(g->contentToLocal(p))) return !g->isModal;
  if (g) {
    const auto& children = g->children();
    // A false from a child is passed straight up. With a modal panel in topLayer_, the panel's own
    // targets are listed, then topLayer_ and the stage both stop, and sceneLayer_ is not searched.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (!collectTouchTargets(*it, p, out)) return false;
  }
  if (object->hasTouchListeners() && object->receivesTouches() && object->hits(p)) out.push_back(object);
  return !(g && g->isModal);
}

// An open alert gives false here, whereas a key from the queue is answered as taken in that case.
bool Platform::tellKey(Key key) { return !native_.alertOpen() && keyListener_ && keyListener_(key); }

// Looks at the tree alone: focus and a running scene change, which deliverTouch checks first, play
// no part.
std::vector<std::shared_ptr<DisplayObject>> Platform::touchTargetsAt(Point p) const {
  std::vector<std::shared_ptr<DisplayObject>> targets;
  collectTouchTargets(stage_, p, targets);
  return targets;
}

namespace {

// The front-most shown group whose back action acts: the children of a group, last drawn
// first, before the group itself.
bool backActionFrontToBack(const std::shared_ptr<DisplayObject>& object) {
  // A group faded to alpha 0 is passed over here along with its children, while the touch search
  // asks only for isVisible.
  if (!object->isVisible || object->alpha <= 0 || object->removed()) return false;
  auto* g = dynamic_cast<Group*>(object.get());
  if (!g) return false;
  const auto children = g->children();  // a back action may change the tree
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (backActionFrontToBack(*it)) return true;
  // Reached only when no child acted. A false from onBack lets the search go on to the groups
  // behind.
  return g->onBack && g->onBack();
}

}  // namespace

bool Platform::goBackInFront() {
  if (native_.alertOpen()) {
    native_.pressCancel();
    return true;
  }
  // Reports the action as taken without doing anything, so goBack does not go on to the current
  // scene.
  if (scenes_->isChanging()) return true;
  if (backActionFrontToBack(stage_)) return true;
  Scene* overlay = scenes_->overlay();
  return overlay && overlay->backPressed();
}

bool Platform::goBack() {
  Scene* scene = scenes_->current();
  // When this holds, goBackInFront is skipped and the scene's backPressed alone gives the answer.
  // An open alert or a scene change rules it out, so those two still go through goBackInFront,
  // which holds the action.
  const bool sceneFirst = scene && scene->backReachesSceneFirst() && !native_.alertOpen() && !scenes_->isChanging();
  if (!sceneFirst && goBackInFront()) return true;
  return scene && scene->backPressed();
}

}  // namespace platform
