/*
 * Sends scores and achievements to the platform's game service and opens the game's own
 * leaderboard viewer. Unlocked achievements wait in pending_ until reportPendingAchievements finds
 * a logged-in player, while progress percentages go out at once. addTilesAtGameOver keeps the
 * running tile total in the player's record file and derives three achievements from it.
 */
#include "services/Leaderboards.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <iostream>


namespace hexlume {

Edition editionFor(DeviceClass deviceClass) {
  if (isIPhone(deviceClass)) return {"lum", "hexlume"};
  return {"lumHD", "hexlumeHD"};
}


Leaderboards::Leaderboards(const Session& session, const DeviceLayout& device, PlayerRecords& records,
                           platform::Platform& platform, RecordFile& files, ViewerOpener openViewer)
    : session_(session),
      device_(device),
      records_(records),
      platform_(platform),
      files_(files),
      openViewer_(std::move(openViewer)) {}

// Both the session and the service must say so; a session without an answer yet counts as logged
// out.
bool Leaderboards::loggedIn() const {
  return session_.loggedIn.value_or(false) && platform_.gameService().isLoggedIn();
}

void Leaderboards::reportAchievement(const std::string& id, double percent) {
  std::string full = edition().prefix + "." + id;
  std::cout << "Gamecenter: achievement " << full << " " << percent << "%" << std::endl;
  platform_.gameService().reportAchievement(full, percent, false);
}

// The id is queued without the edition's prefix, which reportAchievement adds when it is sent.
void Leaderboards::unlockAchievement(const std::string& id) {
  std::cout << "Gamecenter: unlocked " << id << std::endl;
  pending_.push_back(id);
}

void Leaderboards::reportPendingAchievements() {
  if (pending_.empty()) return;
  if (!loggedIn()) {
    // The same achievement twice is worth one report, so the kept list stays short however
    // long nobody logs in.
    std::vector<std::string> kept;
    for (const std::string& id : pending_)
      if (std::find(kept.begin(), kept.end(), id) == kept.end()) kept.push_back(id);
    pending_ = std::move(kept);
    std::cout << "Gamecenter: not logged in, " << pending_.size() << " achievements kept for later" << std::endl;
    return;
  }
  // The queue is emptied before the first report, so an id unlocked while these go out waits for
  // the next flush instead of disturbing the loop.
  std::vector<std::string> sending = std::exchange(pending_, {});
  for (const std::string& id : sending) reportAchievement(id);
}

void Leaderboards::submitScore(long long value, const std::string& board, const std::string& replay) {
  std::string category = "com.korvani." + board;
  std::cout << "Gamecenter: score " << value << " to " << category << std::endl;
  platform_.gameService().reportScoreWithReplay(category, value, replay);
}

void Leaderboards::showLeaderboards() {
  if (!session_.loggedIn.value_or(false)) {
    platform_.native().showAlert("Game Center",
                                 "You must be logged in to Game Center to view leaderboards and achievements.",
                                 {"OK"}, nullptr);
    return;
  }
  // One viewer at a time: the flag stays set until the viewer calls back on closing, so an opener
  // that never calls back blocks later openings.
  if (*viewerOpen_) return;
  *viewerOpen_ = true;
  // Bots read the viewer's opening in the trace, as when the service drew its own.
  platform_.trace("gameService", "showLeaderboards", "\"id\":\"week\",\"value\":0.000000,\"flag\":false");
  // The callback holds the flag only weakly: if this object is gone when the viewer closes, lock
  // gives nothing and the callback does nothing.
  std::weak_ptr<bool> open = viewerOpen_;
  openViewer_([open] {
    if (auto flag = open.lock()) *flag = false;
  });
}

void Leaderboards::loginAnswered(bool loggedIn) {
  if (loggedIn) reportPendingAchievements();
}

long long Leaderboards::addTilesAtGameOver(long long tiles) {
  if (tiles < 0) {
    std::cout << "Gamecenter: " << tiles << " tiles collected is no count, 0 added" << std::endl;
    tiles = 0;
  }
  // The list holds the label at index 0 and the total at index 1; a missing item is filled in, so
  // a new player starts from 0.
  RecordList& vars = records_.game["vars"];
  if (vars.empty()) vars.emplace_back("tilesTotal");
  if (vars.size() < 2) vars.emplace_back(0);
  std::optional<double> stored = vars[1].number();
  // A damaged file must not end the count: anything but a plausible count starts again at 0.
  if (!stored || !std::isfinite(*stored) || *stored < 0 || *stored > 1e15) {
    std::cout << "Gamecenter: tilesTotal \"" << vars[1].text() << "\" is no count, counted from 0" << std::endl;
    stored = 0;
  }
  // The upper bound of 1e15 keeps the stored value within what a double holds exactly in whole
  // numbers, so rounding loses no tiles.
  long long total = std::llround(*stored) + tiles;
  vars[1] = total;
  files_.save(records_.gameFileName, records_.game);
  std::cout << "tilesTotal: " << total << std::endl;

  // A stored 240 plus 20 tiles makes 260: gamma is reported at 100 percent, prisma at 52 and
  // chroma at 26. From their thresholds on, prisma and chroma are queued for the next flush
  // instead of being reported here.
  if (total >= 250) reportAchievement("gamma", 100);
  else reportAchievement("gamma", static_cast<double>(total) * 100 / 250);
  if (total >= 500) unlockAchievement("prisma");
  else reportAchievement("prisma", static_cast<double>(total) * 100 / 500);
  if (total >= 1000) unlockAchievement("chroma");
  else reportAchievement("chroma", static_cast<double>(total) * 100 / 1000);
  return total;
}

}  // namespace hexlume
