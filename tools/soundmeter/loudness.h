#pragma once
// Level figures of a sound as a mastering engineer reads them: sample peak, integrated
// loudness after ITU-R BS.1770 (K-weighting, 400 ms blocks, absolute and relative gates), DC
// offset and the energy below 20 Hz. The asset generator levels its sounds with the same
// meter that checks them afterwards.
#include <cstddef>
#include <vector>

namespace soundmeter {

// Interleaved float samples in [-1, 1].
struct Signal {
  int rate = 44100;
  int channels = 1;
  std::vector<float> samples;
  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// What the meter reports for silence, in dB and LUFS.
inline constexpr double silentDb = -120.0;

double toDb(double amplitude);
double fromDb(double db);

// The largest sample magnitude in dBFS.
double peakDb(const Signal& s);
// Integrated loudness in LUFS. A sound shorter than one 400 ms block is measured as that block
// with silence after it: the loudness of a short effect as the ear sums it.
double integratedLoudness(const Signal& s);
// The mean of each channel (the DC offset); the one furthest from zero is returned.
double dcOffset(const Signal& s);

struct SubsonicFigures {
  double peak = 0;        // largest magnitude of the part below 20 Hz
  double shareDb = silentDb;  // its energy against the whole sound's energy
};
// The part of the sound below 20 Hz, taken with a fourth-order lowpass.
SubsonicFigures subsonic(const Signal& s);

// How a loop joins itself: the jump from the last frame to the first against the steps just
// before and after the seam (1 reads as "no seam"), and the level of the last half second
// against the first (1 reads as "no fade").
struct SeamFigures {
  double jumpRatio = 0;
  double levelRatio = 1;
};
SeamFigures loopSeam(const Signal& s);

// The same for one channel, with the jump and the steps around the seam as they are (a loop
// shorter than 256 frames has no seam to measure: zeros, and a level ratio of 1).
struct ChannelSeam {
  double jump = 0, localStep = 0, levelRatio = 1;
};
ChannelSeam channelSeam(const Signal& s, std::size_t channel);

}  // namespace soundmeter
