#pragma once
// A kept replay watched from inside the game: it plays at the speed it was played in an app of
// its own, on a stand-in platform that the window shows in place of the game's. Nothing of the
// player's game changes meanwhile: the stand-in keeps whatever the replayed game writes in a
// folder of its own, and a cover over the game's own screen takes every touch, so that the
// scores beneath are where the player left them when the window is given back. Back, Escape
// or the "B A C K" corner end the watching, P pauses it; a replay that has played to its end
// goes on for a moment, so that its final score shows, and then gives the window back.
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "app/ReplayWatcher.h"
#include "platform/Files.h"
#include "platform/Lifetime.h"
#include "platform/Platform.h"

namespace hexlume {

class ReplayScreen {
 public:
  // How long the end of a replay stays on screen before the window goes back to the game.
  static constexpr double kEndHoldMs = 3000;

  explicit ReplayScreen(platform::Platform& host);
  ~ReplayScreen();
  ReplayScreen(const ReplayScreen&) = delete;
  ReplayScreen& operator=(const ReplayScreen&) = delete;

  // Starts watching the file; a file that cannot be played gets one console line and false.
  bool watch(const std::filesystem::path& file);
  // The same for a replay file the game service sent: some other player's, read as strictly.
  bool watchFetched(std::string_view replayFile);
  bool watching() const { return watcher_ != nullptr; }
  void stop();
  // The game's keys while watching: back and Escape stop, pause pauses. Every key is taken.
  bool keyPressed(platform::Key key);
  void pause();

 private:
  friend struct ReplayScreenProbe;

  bool play(Replay replay);
  void buildCover();
  void buildStandInBack();
  void frame(double now);

  platform::Platform& host_;
  // In this order, so that the replay's app goes before its platform and that before the folder.
  std::optional<platform::TemporaryFolder> documents_;
  std::unique_ptr<platform::Platform> standIn_;
  std::unique_ptr<ReplayWatcher> watcher_;
  std::shared_ptr<platform::Group> cover_;
  int enterFrame_ = 0;
  std::optional<double> lastFrameMs_;
  double heldMs_ = 0;  // of the end, so far

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
