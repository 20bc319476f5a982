#pragma once
// Every Classic, Arcade and Versus game is recorded from its start to its end: when a game
// scene starts a new game, the game's random numbers are reseeded from a seed drawn here and
// kept, and from then on the platform's frames and input go onto a tape. At the end the
// replay becomes the last game and, when the game made an entry in a highscore table, the
// entry's replay.
//
// Played back, the same calls mark the start and the end of the game being replayed: the start
// takes the replay's seed instead of drawing one, and the end is the result to compare.
#include <memory>
#include <optional>
#include <string>

#include "state/Settings.h"
#include "platform/InputTape.h"
#include "platform/Platform.h"
#include "platform/RandomNumbers.h"
#include "replay/Replay.h"
#include "replay/ReplayArchive.h"
#include "records/RecordFile.h"

namespace hexlume {

class PaletteChooser;
class Highscores;

class ReplayRecorder : public platform::InputObserver {
 public:
  ReplayRecorder(platform::Platform& platform, const Settings& settings, PaletteChooser& palette, Highscores& highscores,
                 RecordFile& files, platform::RandomNumbers& playRandom);
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // First thing when a game scene starts a new game (a Versus match, not each of its levels).
  // lastTargetColour is the target the game before ended on, which the new game's first target
  // never repeats: kept with the replay, and put back when it is played.
  void gameStarted(GameMode mode, int& lastTargetColour);
  // The game came to its end. An entry it made in a highscore table (place 1..10) keeps the
  // replay; place 0: no entry.
  void gameEnded(GameResult result, const std::string& table = {}, int place = 0);
  bool recording() const { return tape_ != nullptr; }

  // From now on this app plays the replay back instead of recording: the next game started is
  // the replayed one.
  void playBack(const Replay& replay);
  bool playingBack() const { return playback_.has_value(); }
  // The result the replayed game came to, once it has ended.
  const std::optional<GameResult>& playedResult() const { return playedResult_; }

  ReplayArchive& archive() { return archive_; }
  // The file of the last game that ended, when it is a game of that mode that came to that
  // score: the proof that goes with the score's report. Empty otherwise.
  std::string lastGameFileOf(GameMode mode, long long score) const;

  void frameBegins(long long ticks) override;
  void delivered(const platform::Input& input) override;

 private:
  void stopTape();
  // The replay of the game that ended, kept as the last game; nothing when it was not recorded.
  std::optional<std::string> finishTape(const GameResult& result);

  platform::Platform& platform_;
  const Settings& settings_;
  PaletteChooser& palette_;
  Highscores& highscores_;
  platform::RandomNumbers& playRandom_;
  ReplayArchive archive_;
  Replay current_;
  std::unique_ptr<platform::InputTapeWriter> tape_;
  std::optional<Replay> lastGame_;
  std::string lastGameFile_;
  std::optional<Replay> playback_;
  bool playbackStarted_ = false;
  long playedFrames_ = 0;
  std::optional<GameResult> playedResult_;
};

}  // namespace hexlume
