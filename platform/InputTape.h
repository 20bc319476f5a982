#pragma once
// The frames of a stretch of play as the platform ran them: each frame's clock and the input it
// delivered, kept compactly. The clock is kept as the change of each frame's length (a 60 Hz
// clock: nothing at all; a window's: a byte or so), runs of quiet frames as one count, touch
// positions as steps from the last one.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Input.h"

namespace platform {

struct TapeFrame {
  long long ticks = 0;  // the frame's clock (kClockTicksPerMs per millisecond)
  std::vector<Input> inputs;
};

// What a tape may hold: the reader refuses more, so a tape can neither run for ever nor ask
// for more memory than a long game takes.
struct TapeLimits {
  static constexpr long kMaxFrames = 60L * 60 * 60 * 3;  // three hours at 60 frames a second
  static constexpr std::size_t kMaxInputsPerFrame = 64;
  static constexpr int kMaxFinger = 63;
  static constexpr int kMaxScancode = 1023;
  static constexpr int kMaxPlayer = 8;  // gamepads
  static constexpr std::size_t kMaxText = 256;
  static constexpr long long kMaxFrameTicks = 6LL * 1000 * 60 * 60 * 24;  // a day, a laptop's sleep
  static constexpr double kMaxCoordinate = 1 << 16;                        // content units either way
};

class InputTapeWriter {
 public:
  // The first frame is the one the stretch starts in, at that clock.
  explicit InputTapeWriter(long long startTicks);
  void frameBegins(long long ticks);
  // Delivered in the frame begun last; an input the tape cannot hold is left out and counted.
  void delivered(const Input& input);
  // The tape so far, with the frame under way.
  std::string bytes() const;
  long frames() const { return frames_; }
  int inputsLeftOut() const { return leftOut_; }

 private:
  struct State {
    ByteWriter out;
    long long lastTicks = 0, lastDelta = 0;
    long quietRun = 0;
    long long lastX = 0, lastY = 0;
  };
  static void flush(State& s, const TapeFrame& frame);
  static void writeInput(State& s, const Input& input);

  State state_;
  TapeFrame current_;
  long frames_ = 1;
  int leftOut_ = 0;
};

class InputTapeReader {
 public:
  InputTapeReader(std::string_view bytes, long long startTicks);
  // The next frame; false at the end of the tape or at a fault, which problem() then names.
  bool next(TapeFrame& frame);
  const std::string& problem() const { return problem_; }
  long framesRead() const { return framesRead_; }

 private:
  bool fail(const std::string& why);
  bool readInput(Input& input);

  ByteReader in_;
  long long lastTicks_, lastDelta_ = 0;
  long quietLeft_ = 0;
  long long lastX_ = 0, lastY_ = 0;
  long framesRead_ = 0;
  bool first_ = true;
  std::string problem_;
};

// Reads a whole tape to its end: its frame count, or -1 with the problem.
long countTapeFrames(std::string_view bytes, long long startTicks, std::string& problem);

}  // namespace platform
