/*
 * Acts as the platform's input observer for one game at a time, and whether playback_ holds a
 * replay decides what the calls do. When recording, gameStarted fills current_, reseeds the play
 * generator and opens a tape, frameBegins and delivered feed that tape, and gameEnded closes it
 * and passes the encoded bytes to the archive. When playing back, the same calls take the seed
 * from the replay, count frames and keep the result. A tape is dropped unkept when another game
 * starts or a limit is passed.
 */
#include "replay/ReplayRecorder.h"

#include <iostream>

#include "panels/PaletteChooser.h"
#include "records/Highscores.h"
#include "replay/ReplayFile.h"

namespace hexlume {

ReplayRecorder::ReplayRecorder(platform::Platform& platform, const Settings& settings, PaletteChooser& palette,
                               Highscores& highscores, RecordFile& files, platform::RandomNumbers& playRandom)
    : platform_(platform),
      settings_(settings),
      palette_(palette),
      highscores_(highscores),
      playRandom_(playRandom),
      archive_(files, platform.documentsDir()) {}

// The platform was given this object as its observer, so it must let go before the object is gone;
// the platform has to outlive the recorder.
ReplayRecorder::~ReplayRecorder() { platform_.setInputObserver(nullptr); }

void ReplayRecorder::gameStarted(GameMode mode, int& lastTargetColour) {
  if (playback_) {
    if (playbackStarted_) return;  // the replayed game has ended; what follows is not played
    playbackStarted_ = true;
    lastTargetColour = playback_->lastTargetColour;
    // The frame that starts the game counts as the first: ten frameBegins calls after it make 11.
    playedFrames_ = 1;
    playRandom_.reseed(playback_->seed);
    platform_.setInputObserver(this);
    return;
  }
  // A game given up for a new one (a retry) made no entry and is not kept.
  stopTape();
  current_ = Replay{};
  current_.gameVersion = HEXLUME_VERSION;
  current_.mode = mode;
  current_.device = platform_.device();
  current_.renderPixelsPerUnit = platform_.resources().pixelsPerUnit();
  current_.palette = palette_.chosenColors();
  current_.shapeMarks = settings_.shapeMarks;
  current_.difficulty = settings_.difficulty;
  current_.musicOn = settings_.musicOn;
  current_.soundOn = settings_.soundOn;
  current_.playerName = highscores_.playerName();
  current_.lastTargetColour = lastTargetColour;
  // Drawn from the platform's own generator: a seeded headless run records the same games.
  current_.seed = static_cast<std::uint32_t>(platform_.random(65536) - 1) << 16 |
                  static_cast<std::uint32_t>(platform_.random(65536) - 1);
  current_.startTicks = platform_.clockTicks();
  current_.startPhase = platform_.phase();
  playRandom_.reseed(current_.seed);
  tape_ = std::make_unique<platform::InputTapeWriter>(current_.startTicks);
  platform_.setInputObserver(this);
}

void ReplayRecorder::stopTape() {
  tape_.reset();
  platform_.setInputObserver(nullptr);
}

void ReplayRecorder::gameEnded(GameResult result, const std::string& table, int place) {
  if (playback_) {
    // An end before the replayed game has begun, or a second end after it, changes nothing: the
    // first result stands.
    if (!playbackStarted_ || playedResult_) return;
    result.frames = playedFrames_;
    playedResult_ = result;
    platform_.setInputObserver(nullptr);
    return;
  }
  std::optional<std::string> bytes = finishTape(result);
  // Every entry moves the places below it, with or without a replay of its own.
  if (place > 0) archive_.entryAdded(table, place, bytes ? &*bytes : nullptr);
}

std::optional<std::string> ReplayRecorder::finishTape(const GameResult& result) {
  if (!tape_) return std::nullopt;
  current_.result = result;
  // Frames, bytes and the count of inputs left out must be read before stopTape, which destroys
  // the tape.
  current_.result.frames = tape_->frames();
  current_.tape = tape_->bytes();
  const int leftOut = tape_->inputsLeftOut();
  stopTape();
  // With inputs missing, the replay could not play out as the game did. Here and at the size
  // limit, lastGame_ and lastGameFile_ keep the earlier game.
  if (leftOut > 0) {
    std::cout << "replay: " << leftOut << " inputs did not fit the replay; the game is not kept" << std::endl;
    return std::nullopt;
  }
  std::string bytes = encodeReplay(current_);
  if (bytes.size() > kLargestReplay) {
    std::cout << "replay: the game is too long to keep" << std::endl;
    return std::nullopt;
  }
  lastGame_ = current_;
  lastGameFile_ = bytes;
  archive_.keepLastGame(bytes);
  return bytes;
}

std::string ReplayRecorder::lastGameFileOf(GameMode mode, long long score) const {
  if (!lastGame_ || lastGame_->mode != mode || lastGame_->result.score != score) return {};
  return lastGameFile_;
}

void ReplayRecorder::playBack(const Replay& replay) {
  // Drops a recording under way without keeping it; gameStarted sets the observer again once the
  // replayed game begins.
  stopTape();
  playback_ = replay;
  playbackStarted_ = false;
  playedResult_.reset();
}

void ReplayRecorder::frameBegins(long long ticks) {
  if (playback_) {
    ++playedFrames_;
    return;
  }
  if (!tape_) return;
  tape_->frameBegins(ticks);
  // A game left running for hours (paused, say) is more than a replay may hold.
  if (tape_->frames() >= platform::TapeLimits::kMaxFrames) {
    std::cout << "replay: the game runs longer than a replay can hold; it is not kept" << std::endl;
    // With the tape gone, finishTape returns nothing at the game's end, and a highscore entry is
    // still passed to the archive, but without a replay.
    stopTape();
  }
}

void ReplayRecorder::delivered(const platform::Input& input) {
  if (tape_) tape_->delivered(input);
}

}  // namespace hexlume
