/*
 * Packs frames of clock and input into bytes and unpacks them again. On the way out frameBegins()
 * hands the finished frame to flush(), which adds it to a pending quiet run or writes a token,
 * followed by its inputs through writeInput(). On the way back next() reads the tokens and
 * readInput() the inputs. Both sides keep the same running state (last clock, last frame length,
 * last grid touch), so what one updates, and when, must match the other.
 */
#include "platform/InputTape.h"

#include <cmath>

#include "platform/NativeUI.h"

namespace platform {

namespace {

// The low two bits of the varint that opens a frame. The bits above them are its argument: a run's
// length less one for quietRun, the zigzagged change of frame length for the other two.
enum Token : std::uint64_t { quietRun = 0, quietFrame = 1, busyFrame = 2 };
// A touch on the window's grid is kept as steps from the last one; any other position (a test's,
// a script's) as its two doubles.
enum Tag : std::uint8_t {
  // The touch's phase is added to this, so it takes tags 0 to 3, as exactTouchTag takes 9 to 12.
  // These values are the tape's own bytes: renumbering them breaks tapes already written.
  touchTag = 0,
  keyTag = 4,
  keyDownTag = 5,
  keyUpTag = 6,
  systemTag = 7,
  textTag = 8,
  exactTouchTag = 9,
  padTag = 13,
  textEditTag = 14
};

// Folds the sign into the lowest bit, so small changes either way stay small numbers: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint64_t zigzag(long long v) { return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63); }
long long unzigzag(std::uint64_t z) { return static_cast<long long>(z >> 1) ^ -static_cast<long long>(z & 1); }

// Holds an input to the limits readInput() checks: one refused there ends the whole tape, one left
// out here costs only itself. A NaN coordinate fails the comparison and is left out too.
bool fitsTape(const Input& in) {
  switch (in.kind) {
    case Input::touchInput:
      return in.finger >= 0 && in.finger <= TapeLimits::kMaxFinger && std::abs(in.x) <= TapeLimits::kMaxCoordinate &&
             std::abs(in.y) <= TapeLimits::kMaxCoordinate;
    case Input::keyDownInput:
    case Input::keyUpInput: return in.scancode >= 0 && in.scancode <= TapeLimits::kMaxScancode;
    case Input::textInput: return !in.text.empty() && in.text.size() <= TapeLimits::kMaxText && isValidUtf8(in.text);
    case Input::textEditInput:
      return in.text.size() <= TapeLimits::kMaxText && in.caret <= in.text.size() && isValidUtf8(in.text);
    case Input::padInput: return in.player >= 1 && in.player <= TapeLimits::kMaxPlayer;
    default: return true;
  }
}

long long touchSteps(double v) { return std::llround(v * kTouchSteps); }
// 0.0625 is one step and comes back exactly; 0.1 rounds to 2 steps, which is 0.125, so it is off
// the grid.
bool onGrid(double v) { return static_cast<double>(touchSteps(v)) / kTouchSteps == v; }

}  // namespace

// Both clocks start equal, so the first frame's delta is 0, which next() demands.
InputTapeWriter::InputTapeWriter(long long startTicks) {
  state_.lastTicks = startTicks;
  current_.ticks = startTicks;
}

void InputTapeWriter::frameBegins(long long ticks) {
  flush(state_, current_);
  current_.ticks = ticks;
  current_.inputs.clear();
  ++frames_;
}

void InputTapeWriter::delivered(const Input& input) {
  if (!fitsTape(input) || current_.inputs.size() >= TapeLimits::kMaxInputsPerFrame) {
    ++leftOut_;
    return;
  }
  current_.inputs.push_back(input);
}

// Finishes the tape on a copy of the state, so the writer can go on afterwards. Without these
// steps the open frame and a run still being counted would be missing.
std::string InputTapeWriter::bytes() const {
  State s = state_;
  flush(s, current_);
  if (s.quietRun > 0) s.out.varint((static_cast<std::uint64_t>(s.quietRun - 1) << 2) | quietRun);
  return s.out.take();
}

void InputTapeWriter::flush(State& s, const TapeFrame& frame) {
  // At a steady 60 Hz, 100 ticks a frame, clocks 0, 100, 200, 300 give changes 0, 100, 0, 0: only
  // the second frame needs its own token, (200 << 2) | 1 = 801.
  const long long delta = frame.ticks - s.lastTicks;
  const long long change = delta - s.lastDelta;
  s.lastTicks = frame.ticks;
  s.lastDelta = delta;
  if (frame.inputs.empty() && change == 0) {
    ++s.quietRun;
    return;
  }
  // The run came before this frame, so it goes out first. Five quiet frames give (4 << 2) | 0 =
  // 16.
  if (s.quietRun > 0) s.out.varint((static_cast<std::uint64_t>(s.quietRun - 1) << 2) | quietRun);
  s.quietRun = 0;
  if (frame.inputs.empty()) {
    s.out.varint((zigzag(change) << 2) | quietFrame);
    return;
  }
  s.out.varint((zigzag(change) << 2) | busyFrame);
  s.out.varint(frame.inputs.size());
  for (const Input& in : frame.inputs) writeInput(s, in);
}

void InputTapeWriter::writeInput(State& s, const Input& in) {
  ByteWriter& out = s.out;
  switch (in.kind) {
    case Input::touchInput: {
      const bool grid = onGrid(in.x) && onGrid(in.y);
      out.byte(static_cast<std::uint8_t>((grid ? touchTag : exactTouchTag) + static_cast<int>(in.phase)));
      out.varint(static_cast<std::uint64_t>(in.finger));
      // Leaves lastX and lastY alone, as the reader does: the next grid touch counts from the last
      // grid touch, not from this one.
      if (!grid) {
        out.real(in.x);
        out.real(in.y);
        break;
      }
      const long long x = touchSteps(in.x), y = touchSteps(in.y);
      out.signedVarint(x - s.lastX);
      out.signedVarint(y - s.lastY);
      s.lastX = x, s.lastY = y;
      break;
    }
    case Input::keyInput:
      out.byte(keyTag);
      out.varint(static_cast<std::uint64_t>(in.key));
      break;
    case Input::keyDownInput:
      out.byte(keyDownTag);
      out.varint(static_cast<std::uint64_t>(in.scancode));
      out.byte(static_cast<std::uint8_t>((in.modifiers.shift ? 1 : 0) | (in.modifiers.alt ? 2 : 0) | (in.repeat ? 4 : 0)));
      break;
    case Input::keyUpInput:
      out.byte(keyUpTag);
      out.varint(static_cast<std::uint64_t>(in.scancode));
      break;
    case Input::systemInput:
      out.byte(systemTag);
      out.varint(static_cast<std::uint64_t>(in.system));
      break;
    case Input::textInput:
      out.byte(textTag);
      out.text(in.text);
      break;
    case Input::textEditInput:
      out.byte(textEditTag);
      out.varint(static_cast<std::uint64_t>(in.caret));
      out.text(in.text);
      break;
    case Input::padInput:
      out.byte(padTag);
      out.varint(static_cast<std::uint64_t>(in.player));
      // The top bit says pressed, the low seven hold the button: a going down is 4 | 0x80 = 0x84.
      out.byte(static_cast<std::uint8_t>(static_cast<int>(in.padButton) | (in.down ? 0x80 : 0)));
      break;
  }
}

InputTapeReader::InputTapeReader(std::string_view bytes, long long startTicks) : in_(bytes), lastTicks_(startTicks) {}

bool InputTapeReader::fail(const std::string& why) {
  if (problem_.empty()) problem_ = why + " (frame " + std::to_string(framesRead_ + 1) + ")";
  return false;
}

bool InputTapeReader::next(TapeFrame& frame) {
  if (!problem_.empty()) return false;
  frame.inputs.clear();
  std::uint64_t change = 0;
  bool busy = false;
  // The rest of a run reads no bytes: change stays 0, so each frame lasts as long as the one
  // before.
  if (quietLeft_ > 0) {
    --quietLeft_;
  } else {
    if (in_.atEnd()) return false;
    const std::uint64_t token = in_.varint();
    if (!in_.ok()) return fail("a frame is cut short");
    const std::uint64_t kind = token & 3, argument = token >> 2;
    if (kind == quietRun) {
      if (argument >= static_cast<std::uint64_t>(TapeLimits::kMaxFrames)) return fail("a run of frames is too long");
      // This call delivers one frame of the run itself, so an argument of 4 means this frame and
      // four more.
      quietLeft_ = static_cast<long>(argument);
    } else if (kind == quietFrame || kind == busyFrame) {
      change = argument;
      busy = kind == busyFrame;
    } else {
      return fail("a frame of an unknown kind");
    }
  }
  if (++framesRead_ > TapeLimits::kMaxFrames) return fail("more frames than a game can last");
  // The argument has at most 62 bits and lastDelta_ is at most a day, so the sum cannot overflow.
  const long long delta = lastDelta_ + unzigzag(change);
  if (delta < 0 || delta > TapeLimits::kMaxFrameTicks) return fail("a frame's clock goes back or leaps");
  if (first_ && delta != 0) return fail("the first frame is not at the start");
  first_ = false;
  lastDelta_ = delta;
  lastTicks_ += delta;
  frame.ticks = lastTicks_;
  if (!busy) return true;
  const std::uint64_t count = in_.varint(TapeLimits::kMaxInputsPerFrame);
  if (!in_.ok() || count == 0) return fail("a frame's count of inputs is out of range");
  frame.inputs.resize(static_cast<std::size_t>(count));
  for (Input& input : frame.inputs)
    if (!readInput(input)) return false;
  return true;
}

bool InputTapeReader::readInput(Input& input) {
  const std::uint8_t tag = in_.byte();
  input = Input{};
  switch (tag) {
    case touchTag:
    case touchTag + 1:
    case touchTag + 2:
    case touchTag + 3: {
      input.kind = Input::touchInput;
      input.phase = static_cast<TouchPhase>(tag - touchTag);
      input.finger = static_cast<int>(in_.varint(TapeLimits::kMaxFinger));
      // One step may cross the whole range, edge to edge: 2 * 65536 * 16 = 2097152. The position
      // it leads to is held to half that below.
      const auto limit = static_cast<long long>(2 * TapeLimits::kMaxCoordinate * kTouchSteps);
      const long long x = lastX_ + in_.signedVarint(limit), y = lastY_ + in_.signedVarint(limit);
      const auto bound = static_cast<long long>(TapeLimits::kMaxCoordinate * kTouchSteps);
      if (!in_.ok() || std::llabs(x) > bound || std::llabs(y) > bound) return fail("a touch is out of range");
      lastX_ = x, lastY_ = y;
      input.x = static_cast<double>(x) / kTouchSteps;
      input.y = static_cast<double>(y) / kTouchSteps;
      return true;
    }
    case exactTouchTag:
    case exactTouchTag + 1:
    case exactTouchTag + 2:
    case exactTouchTag + 3:
      input.kind = Input::touchInput;
      input.phase = static_cast<TouchPhase>(tag - exactTouchTag);
      input.finger = static_cast<int>(in_.varint(TapeLimits::kMaxFinger));
      input.x = in_.real();
      input.y = in_.real();
      // Asks for "not within the limit" rather than "beyond it", so that NaN is refused as well.
      if (!in_.ok() || !(std::abs(input.x) <= TapeLimits::kMaxCoordinate) ||
          !(std::abs(input.y) <= TapeLimits::kMaxCoordinate))
        return fail("a touch is out of range");
      return true;
    case keyTag:
      input.kind = Input::keyInput;
      input.key = static_cast<Key>(in_.varint(static_cast<std::uint64_t>(Key::pause)));
      break;
    case keyDownTag: {
      input.kind = Input::keyDownInput;
      input.scancode = static_cast<int>(in_.varint(TapeLimits::kMaxScancode));
      const std::uint8_t flags = in_.byte();
      if (flags > 7) return fail("a key's modifiers are unknown");
      input.modifiers = {(flags & 1) != 0, (flags & 2) != 0};
      input.repeat = (flags & 4) != 0;
      break;
    }
    case keyUpTag:
      input.kind = Input::keyUpInput;
      input.scancode = static_cast<int>(in_.varint(TapeLimits::kMaxScancode));
      break;
    case systemTag:
      input.kind = Input::systemInput;
      input.system = static_cast<SystemEvent>(in_.varint(static_cast<std::uint64_t>(SystemEvent::applicationExit)));
      break;
    case textTag:
      input.kind = Input::textInput;
      input.text = in_.text(TapeLimits::kMaxText);
      if (input.text.empty() || !isValidUtf8(input.text)) return fail("a text that is empty or not UTF-8");
      break;
    case textEditTag:
      input.kind = Input::textEditInput;
      input.caret = static_cast<std::size_t>(in_.varint(TapeLimits::kMaxText));
      input.text = in_.text(TapeLimits::kMaxText);
      if (input.caret > input.text.size() || !isValidUtf8(input.text)) return fail("a text edit that is not UTF-8 or whose caret is past its text");
      break;
    case padTag: {
      input.kind = Input::padInput;
      input.player = static_cast<int>(in_.varint(TapeLimits::kMaxPlayer));
      const std::uint8_t button = in_.byte();
      if (input.player < 1 || (button & 0x7F) > static_cast<int>(PadButton::combo)) return fail("a gamepad's button is unknown");
      input.padButton = static_cast<PadButton>(button & 0x7F);
      input.down = (button & 0x80) != 0;
      break;
    }
    default: return fail("an input of an unknown kind");
  }
  // The cases that break leave the check of their reads to this line; the touch cases have made it
  // themselves.
  return in_.ok() || fail("an input is cut short or out of range");
}

// next() returns false at the end and at a fault alike, so problem tells them apart. A tape
// without frames is a fault too: the result is -1 or at least 1.
long countTapeFrames(std::string_view bytes, long long startTicks, std::string& problem) {
  InputTapeReader reader(bytes, startTicks);
  TapeFrame frame;
  while (reader.next(frame)) {
  }
  problem = reader.problem();
  if (problem.empty() && reader.framesRead() == 0) problem = "no frames";
  return problem.empty() ? reader.framesRead() : -1;
}

}  // namespace platform
