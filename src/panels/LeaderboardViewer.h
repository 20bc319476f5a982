#pragma once
// The game's own leaderboard viewer: a card that slides in from the right over the scores,
// with the three boards of the player's edition (Classic score, Classic level, Arcade) and his
// achievements as tabs, the week, today and all time as scopes (the week first), the best
// entries, and the player's own place with his neighbours highlighted. A score the service
// checked by playing its replay has a tick; a best entry whose replay the service keeps has a
// play mark that fetches it and plays it. It reads everything from the game service; answers
// that come after the player moved on are dropped.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/DeviceLayout.h"
#include "platform/Lifetime.h"
#include "platform/Platform.h"
#include "services/SoundPlayer.h"

namespace hexlume {

class LeaderboardViewer {
 public:
  enum class Tab { classicScore, classicLevel, arcade, achievements };
  static constexpr double kSlideMs = 500;

  // watchReplay plays a replay file the service sent (of a top entry) in the window.
  LeaderboardViewer(platform::Platform& platform, const DeviceLayout& device, SoundPlayer& sound,
                    std::function<void(const std::string& replayFile)> watchReplay);
  LeaderboardViewer(const LeaderboardViewer&) = delete;
  LeaderboardViewer& operator=(const LeaderboardViewer&) = delete;

  // Slides in on the Classic score board of the week; onClosed runs once when it has closed.
  void show(std::function<void()> onClosed);
  // As the back strip: slides away.
  void close();
  bool isOpen() const { return open_; }

  // The board a tab shows: "com.korvani." + the edition's word + the board's suffix.
  std::string categoryOf(Tab tab) const;
  const std::shared_ptr<platform::Group>& panel() const { return panel_; }

 private:
  // The tests read the tab and the scope in view here.
  friend struct LeaderboardViewerProbe;

  void build();
  void buildTabs();
  struct TabLabel {
    std::shared_ptr<platform::Text> label;
    std::shared_ptr<platform::DisplayObject> zone;  // what takes the touch around the letters
  };
  TabLabel tabLabel(const std::string& words, double x, double y, double size, const std::string& name,
                    std::function<void()> onTouch);
  void select(Tab tab);
  void select(platform::LeaderboardScope scope);
  void highlightTabs();
  void request();
  void showPage(const std::optional<platform::LeaderboardPage>& page);
  void showAchievements(const std::optional<std::vector<platform::AchievementProgress>>& list);
  double showRows(const std::vector<platform::LeaderboardEntry>& rows, double y, bool watchable);
  void markVerified(double y);
  void addWatchControl(const platform::LeaderboardEntry& entry, double y);
  void fetchReplay(long long scoreId);
  void showStatus(const std::string& words);
  bool backgroundTouched(const platform::TouchEvent& event);
  double closeThreshold() const;
  double factor() const;

  platform::Platform& p_;
  const DeviceLayout& device_;
  SoundPlayer& sound_;
  std::shared_ptr<const platform::ImageSheet> sheet_;
  std::shared_ptr<platform::Group> panel_;
  std::shared_ptr<platform::Group> rows_;  // what the current tab shows, rebuilt on every answer
  std::shared_ptr<platform::Text> back_;
  std::vector<std::pair<Tab, TabLabel>> tabLabels_;
  std::vector<std::pair<platform::LeaderboardScope, TabLabel>> scopeLabels_;
  Tab tab_ = Tab::classicScore;
  platform::LeaderboardScope scope_ = platform::LeaderboardScope::week;
  bool open_ = false;
  int request_ = 0;  // the latest request; older answers are stale
  std::function<void()> onClosed_;
  std::function<void(const std::string&)> watchReplay_;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
