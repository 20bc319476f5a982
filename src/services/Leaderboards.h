#pragma once
// Leaderboards and achievements on the platform's game service (Game Center on iOS). The game
// only sends; the one answer it reads is whether a player is logged in.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "records/PlayerRecords.h"
#include "records/RecordFile.h"
#include "state/DeviceLayout.h"
#include "state/Session.h"
#include "platform/Platform.h"

namespace hexlume {


// Phones and tablets are separate editions on the service, with boards and achievements of
// their own.
struct Edition {
  std::string word{};    // leaderboards: "com.korvani." + word + suffix
  std::string prefix{};  // achievements: prefix + "." + short id
};
Edition editionFor(DeviceClass deviceClass);

class Leaderboards {
 public:
  // Opens the game's leaderboard viewer; the callback runs once when the player has closed it.
  using ViewerOpener = std::function<void(std::function<void()> onClosed)>;

  Leaderboards(const Session& session, const DeviceLayout& device, PlayerRecords& records, platform::Platform& platform,
               RecordFile& files, ViewerOpener openViewer);

  // From the device class, which start-up fixes once.
  Edition edition() const { return editionFor(device_.deviceClass); }

  // Queues an achievement for the next flush.
  void unlockAchievement(const std::string& id = "default");
  // Sends every queued achievement in order. Without a logged-in player the queue is kept
  // (each id once) for the flush that follows the login: a report sent then would be lost.
  void reportPendingAchievements();
  // Reports value on the board "com.korvani." + board, with the replay file of the game that
  // made it when there is one (the service may check the score by playing it).
  void submitScore(long long value, const std::string& board, const std::string& replay = {});
  // The game's viewer on the week's boards, or an alert asking the player to log in.
  void showLeaderboards();

  // The login answer (start-up's handler calls this): a player who has just logged in gets
  // what was queued while nobody was.
  void loginAnswered(bool loggedIn);

  // A game is over: adds the tiles collected since the mode's last game over to the stored
  // total, saves the record and reports the three collecting achievements. The caller then
  // resets its own count. Returns the new total.
  long long addTilesAtGameOver(long long tiles);

 private:
  // The tests read the queue and the viewer's flag here.
  friend struct LeaderboardsProbe;

  // Reports at once: prefix + "." + id at the given percent, without the service's banner.
  void reportAchievement(const std::string& id, double percent = 100);
  bool loggedIn() const;

  const Session& session_;
  const DeviceLayout& device_;
  PlayerRecords& records_;
  platform::Platform& platform_;
  RecordFile& files_;
  ViewerOpener openViewer_;
  std::vector<std::string> pending_;
  // Shared with the viewer's dismissal, which may come after this object is gone.
  std::shared_ptr<bool> viewerOpen_ = std::make_shared<bool>(false);
};

}  // namespace hexlume
