/*
 * Turns the backend's clock into the replay's own time and runs the recorded frames that have come
 * due. The marks and the caption are drawn in an overlay on the same platform, fed by the
 * playback's finger listener.
 */
#include "app/ReplayWatcher.h"

#include "platform/Display.h"
#include "ui/Labels.h"

namespace hexlume {

ReplayWatcher::ReplayWatcher(platform::Platform& platform, Replay replay)
    : platform_(platform), playback_(platform, std::move(replay)) {
  // Above everything the game draws; nothing in it takes a touch, so the game plays as recorded.
  overlay_ = platform_.display().newGroup(platform_.systemLayer().get());
  overlay_->name = "replayOverlay";
  const platform::ScreenMetrics& s = platform_.screen();
  auto caption = platform_.display().newText(overlay_.get(), kCaption, 512, s.minVisibleY + 28, kLightFont, 24);
  caption->name = "replayCaption";
  caption->setFillColor(60, 60, 60);
  caption->alpha = 0.8;
  playback_.onFingerDown([this](double x, double y) { markFinger(x, y); });
}

void ReplayWatcher::advanceTo(double realMs) {
  // The first call only sets the starting point, and a clock that goes backwards adds nothing.
  const double step = lastRealMs_ ? std::max(0.0, realMs - *lastRealMs_) : 0;
  // Stored even while paused, so that resuming does not make up the paused time in one burst.
  lastRealMs_ = realMs;
  if (paused_) return;
  watchedMs_ += step;
  const long long start = playback_.replay().startTicks;
  // One slow call may run several frames: at 50 ms watched, frames at 16, 33 and 50 run and one at
  // 66 waits.
  while (auto next = playback_.nextTicks()) {
    if (platform::ticksToMs(*next - start) > watchedMs_) break;
    if (!playback_.step()) break;
  }
}

void ReplayWatcher::markFinger(double x, double y) {
  auto mark = platform_.display().newRoundedRect(overlay_.get(), x, y, 56, 56, 28);
  mark->name = "replayFinger";
  mark->setFillColor(40, 40, 40);
  mark->alpha = 0.35;
  platform_.transition().to(mark, {.xScale = 1.6, .yScale = 1.6, .alpha = 0.0},
                            {.time = 700, .easing = platform::Easing::outQuad, .onComplete = [mark] { mark->removeSelf(); }});
}

}  // namespace hexlume
