#pragma once
// The screen a kept replay is watched on, and the replay's own app and playback while it plays:
// what the tests of watching a replay look into.
#include "app/App.h"
#include "app/ReplayScreen.h"

namespace hexlume {

struct ReplayScreenProbe {
  static ReplayScreen& of(App& game) { return *game.replayScreen_; }
  static ReplayWatcher* watcher(ReplayScreen& screen) { return screen.watcher_.get(); }
  static platform::Platform* standIn(ReplayScreen& screen) { return screen.standIn_.get(); }
};

}  // namespace hexlume
