#pragma once
// The page's frame loop. The browser offers an animation frame 60 times a second whether or not
// the game has anything to show; on a phone that is the battery. So the loop takes animation
// frames only while a frame is due, and otherwise sleeps on a timeout until the next timer,
// tween, sound end or music refill, or until something comes in (input, the page's calls, a
// game service answer), which wakes it at once.
//
// A frame that is due may still change nothing on screen: in play the game looks at its board
// every frame, and most frames leave the picture as it was. An animation frame costs the
// browser far more than the game's own step (the page's rendering update, the compositor's
// frame, the GPU process's turn), so after a few frames in a row that drew nothing the loop
// runs its frames on timeouts at the same 60 a second. The first frame that draws again goes
// back to animation frames, and so does anything that comes in: what moves stays in step with
// the display, and a single change is shown at the display's next refresh all the same.
#include <functional>

union SDL_Event;

namespace platform::sdl {

class SdlApp;

namespace web {

class PageLoop {
 public:
  // frame runs one frame of the game; clock is the game's clock in milliseconds.
  PageLoop(SdlApp& app, std::function<double()> clock, std::function<void()> frame);
  ~PageLoop();
  PageLoop(const PageLoop&) = delete;
  PageLoop& operator=(const PageLoop&) = delete;

  void start();
  // Something for the game came in: the next frame runs in the next animation frame.
  void wake();
  // No frame runs while held (the documents are being copied to the browser's storage).
  void hold();
  void release();

 private:
  static void onTimeout(void* self);
  static void onTick(void* self);
  static int onEvent(void* self, SDL_Event* event);
  void runFrame();
  // After a frame: the next animation frame or tick if one is due soon, else sleep.
  void afterFrame(bool drew);
  void sleepUntilDue();
  void tickNext(double now);
  void stopTicking();

  SdlApp& app_;
  std::function<double()> clock_;
  std::function<void()> frame_;
  bool sleeping_ = false, held_ = false;
  bool ticking_ = false;  // frames come from the loop's own timeouts, not animation frames
  int quietFrames_ = 0;   // frames in a row that drew nothing
  double tickAt_ = 0;     // when the last tick was due
  long timeout_ = 0;      // the sleeping loop's wake-up or the next tick, 0 for none
  double refillAt_ = 0;
};

// The page's one loop, for callbacks that come in from the browser without a way to reach it
// (a finished fetch); does nothing before the loop exists.
void wakePageLoop();

}  // namespace web
}  // namespace platform::sdl
