#pragma once
// A small synthesiser: oscillators, filters and envelopes rendered into float buffers, and
// the writers for the sound files. Everything is deterministic: the noise comes from a fixed
// seed, so every build writes the same samples.
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <vector>

namespace assetgen {

inline constexpr int sampleRate = 44100;

// Interleaved float samples in [-1, 1].
struct Audio {
  int rate = sampleRate;
  int channels = 1;
  std::vector<float> samples;
  std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

Audio silence(double seconds, int channels = 1);
std::size_t toFrames(double seconds);

inline constexpr double pi = std::numbers::pi;
inline constexpr double dt = 1.0 / sampleRate;

// Renders seconds of a mono signal from a function of time (called once per sample, in order,
// so the function may keep oscillator and filter state).
template <typename Signal>
std::vector<float> render(double seconds, Signal signal) {
  std::vector<float> out(toFrames(seconds));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(signal(i * dt));
  return out;
}

double noteHz(double midiNote);

// A cheap, seeded white-noise source.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// Band-limited oscillators (polyBLEP), phase in cycles.
double sawAt(double phase, double step);
double squareAt(double phase, double step, double duty = 0.5);
double triangleAt(double phase);

// A biquad section (RBJ cookbook forms).
class Biquad {
 public:
  enum class Kind { lowpass, highpass, bandpass };
  Biquad(Kind kind, double hz, double q) : kind_(kind), q_(q) { setCutoff(hz); }
  void setCutoff(double hz);
  double process(double x);

 private:
  Kind kind_;
  double q_;
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Exponential decay with a short linear attack; time and the two constants in seconds.
double envelope(double t, double attack, double decay);
// A note's gate: attack, hold at 1 until length, then an exponential release.
double gate(double t, double attack, double length, double release);

// Mixes src (mono) into dst at a frame offset; with wrap the tail continues at the start,
// which makes a loop sample-exact: the end flows into the beginning as everywhere else.
void mixInto(Audio& dst, const std::vector<float>& src, std::size_t offset, double gain,
             double pan = 0.0, bool wrap = false);

// Feedback delay over a looping buffer: y[i] = x[i] + feedback * y[i - delay], run round
// the loop twice so the echoes that cross the seam continue on the other side.
void loopDelay(std::vector<float>& mono, std::size_t delay, double feedback, double damping);

void fadeEdges(Audio& a, double inSeconds, double outSeconds);
// Takes off DC and the rumble below about 25 Hz, which no small speaker plays but every one
// moves for. A loop is filtered round itself, so that its seam stays seamless.
void highpass(Audio& a, bool loop);
// Scales the sound to an integrated loudness in LUFS. A sound that would peak above
// ceilingDb stops there and says so: its shape, not its gain, has to change.
void levelTo(Audio& a, double lufs, double ceilingDb, const char* name);

enum class Format { wav, caf, mp3 };
void writeAudio(const Audio& a, const std::filesystem::path& path, Format format);
Audio readAudio(const std::filesystem::path& path);

}  // namespace assetgen
