#include "platform/sdl/web/PageLoop.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/SdlApp.h"

namespace platform::sdl::web {

namespace {

constexpr double kFrameMs = 1000.0 / 60;
// Two quiet frames, not one: a tween's frames that happen to round to the same pixels stay on
// animation frames.
constexpr int kQuietFramesBeforeTicks = 2;

PageLoop*& currentLoop() {
  static PageLoop* loop = nullptr;
  return loop;
}

}  // namespace

PageLoop::PageLoop(SdlApp& app, std::function<double()> clock, std::function<void()> frame)
    : app_(app), clock_(std::move(clock)), frame_(std::move(frame)) {
  currentLoop() = this;
  // Every event SDL takes from the page (touches, keys, resizes) passes here as it is queued.
  SDL_AddEventWatch(onEvent, this);
}

PageLoop::~PageLoop() {
  SDL_DelEventWatch(onEvent, this);
  if (timeout_) emscripten_clear_timeout(timeout_);
  currentLoop() = nullptr;
}

void PageLoop::start() {
  emscripten_set_main_loop_arg([](void* self) { static_cast<PageLoop*>(self)->runFrame(); }, this, 0, false);
}

void PageLoop::runFrame() {
  const long presented = app_.presentedFrames();
  frame_();
  afterFrame(app_.presentedFrames() != presented);
}

void PageLoop::afterFrame(bool drew) {
  if (sleeping_ || held_) return;
  const double now = clock_();
  if (!app_.frameDueWithin(kFrameMs, now)) return sleepUntilDue();
  quietFrames_ = drew ? 0 : quietFrames_ + 1;
  if (quietFrames_ >= kQuietFramesBeforeTicks)
    tickNext(now);
  else if (ticking_)
    stopTicking();
}

void PageLoop::tickNext(double now) {
  if (!ticking_) {
    ticking_ = true;
    emscripten_pause_main_loop();
    tickAt_ = now;
  }
  // On a grid of 60 a second, as animation frames come; a tick that came late is not made up.
  tickAt_ = std::max(tickAt_ + kFrameMs, now);
  timeout_ = emscripten_set_timeout(onTick, tickAt_ - now, this);
}

void PageLoop::onTick(void* self) {
  auto& loop = *static_cast<PageLoop*>(self);
  loop.timeout_ = 0;
  if (loop.ticking_) loop.runFrame();
}

// Back to animation frames, from the next one on.
void PageLoop::stopTicking() {
  ticking_ = false;
  quietFrames_ = 0;
  if (timeout_) emscripten_clear_timeout(timeout_);
  timeout_ = 0;
  if (!held_ && !sleeping_) emscripten_resume_main_loop();
}

void PageLoop::sleepUntilDue() {
  ticking_ = false;
  quietFrames_ = 0;
  if (!sleeping_) {
    sleeping_ = true;
    emscripten_pause_main_loop();
    refillAt_ = clock_() + app_.streamRefillIntervalMs();
  }
  double now = clock_();
  if (now >= refillAt_) {
    app_.refillStreams();
    refillAt_ = now + app_.streamRefillIntervalMs();
  }
  // Woken a frame early, so that the frame that is due runs on its animation frame.
  double due = app_.platform().nextFrameDue() - kFrameMs;
  if (due <= now) return wake();
  // Nothing due and no music playing: only an event wakes the loop.
  double wakeAt = std::min(due, refillAt_);
  if (std::isfinite(wakeAt)) timeout_ = emscripten_set_timeout(onTimeout, wakeAt - now, this);
}

void PageLoop::onTimeout(void* self) {
  auto& loop = *static_cast<PageLoop*>(self);
  loop.timeout_ = 0;
  if (loop.sleeping_) loop.sleepUntilDue();
}

int PageLoop::onEvent(void* self, SDL_Event* e) {
  // SDL marks where each poll of its queue began with an event of its own: nothing came in.
  if (e->type == SDL_POLLSENTINEL) return 0;
  static_cast<PageLoop*>(self)->wake();
  return 0;
}

void PageLoop::wake() {
  if (ticking_) return stopTicking();
  if (!sleeping_) return;
  sleeping_ = false;
  if (timeout_) emscripten_clear_timeout(timeout_);
  timeout_ = 0;
  if (!held_) emscripten_resume_main_loop();
}

void PageLoop::hold() {
  held_ = true;
  if (ticking_) stopTicking();
  emscripten_pause_main_loop();
}

void PageLoop::release() {
  held_ = false;
  if (!sleeping_) emscripten_resume_main_loop();
}

void wakePageLoop() {
  if (currentLoop()) currentLoop()->wake();
}

}  // namespace platform::sdl::web
