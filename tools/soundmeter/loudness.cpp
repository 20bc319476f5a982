/*
 * Measures a finished sound without changing it: loudness, peak, DC offset, subsonic energy and
 * how well a loop closes. For loudness the samples of each channel pass two weighting filters, are
 * squared and summed over the channels, then averaged in overlapping blocks that two gates thin
 * out. Filters are built anew for each channel in each call, so no state survives between
 * measurements. Levels are worked out as plain power or amplitude and turned into dB late, with
 * silentDb standing in where a logarithm of zero would arise.
 */
#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundmeter {

namespace {

// One second-order section in direct form I.
struct Section {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double process(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // Older values shift before the new one is stored; the other order would lose x1 and y1.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The two stages of the K-weighting curve, derived from their analogue prototypes so that
// every sample rate gets the curve that the standard tabulates for 48 kHz.
Section headShelf(int rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  // vh is the shelf's gain as a factor, about 1.58. The coefficients sum so that a constant input
  // passes at 1, while the gain near half the sample rate approaches vh.
  const double k = std::tan(std::numbers::pi * f0 / rate), vh = std::pow(10.0, gainDb / 20);
  const double vb = std::pow(vh, 0.4996667741545416), a0 = 1 + k / q + k * k;
  Section s;
  s.b0 = (vh + vb * k / q + k * k) / a0;
  s.b1 = 2 * (k * k - vh) / a0;
  s.b2 = (vh - vb * k / q + k * k) / a0;
  s.a1 = 2 * (k * k - 1) / a0;
  s.a2 = (1 - k / q + k * k) / a0;
  return s;
}

Section rlbHighpass(int rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(std::numbers::pi * f0 / rate), a0 = 1 + k / q + k * k;
  Section s;
  // 1, -2, 1 add up to 0, which removes DC. Unlike the shelf's, they are not divided by a0, so the
  // passband gain is a0 itself, about 1.005 at 48 kHz.
  s.b0 = 1;
  s.b1 = -2;
  s.b2 = 1;
  s.a1 = 2 * (k * k - 1) / a0;
  s.a2 = (1 - k / q + k * k) / a0;
  return s;
}

// A Butterworth lowpass section (RBJ form) for the subsonic figures.
Section lowpass(int rate, double hz, double q) {
  const double w = 2 * std::numbers::pi * hz / rate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
  const double a0 = 1 + alpha;
  Section s;
  s.b0 = (1 - cw) / 2 / a0;
  s.b1 = (1 - cw) / a0;
  s.b2 = (1 - cw) / 2 / a0;
  s.a1 = -2 * cw / a0;
  s.a2 = (1 - alpha) / a0;
  return s;
}

// Takes a power, not an amplitude, hence 10 and not 20 times the logarithm: 0.01 gives -20.691.
double blockLoudness(double meanSquareSum) { return meanSquareSum > 0 ? -0.691 + 10 * std::log10(meanSquareSum) : silentDb; }

}  // namespace

// Half of full scale gives about -6.02 dB. Zero and very small values end at silentDb, so fromDb
// turns a silent reading into 0.000001 and not back into 0.
double toDb(double amplitude) { return amplitude > 0 ? std::max(silentDb, 20 * std::log10(amplitude)) : silentDb; }
double fromDb(double db) { return std::pow(10.0, db / 20); }

double peakDb(const Signal& s) {
  float top = 0;
  for (float v : s.samples) top = std::max(top, std::abs(v));
  return toDb(top);
}

double integratedLoudness(const Signal& s) {
  const std::size_t channels = static_cast<std::size_t>(s.channels);
  const std::size_t block = static_cast<std::size_t>(std::lround(0.4 * s.rate));
  // Blocks start a quarter of their length apart and so overlap by 75%; at 44100 Hz that is 17640
  // frames every 4410.
  const std::size_t step = block / 4;
  // Guarantees one full block even for a short or empty sound; frames past its end are read as 0
  // below.
  const std::size_t frames = std::max(s.frames(), block);
  // Squared K-weighted samples summed over the channels (left and right weigh 1 each).
  std::vector<double> power(frames, 0.0);
  for (std::size_t c = 0; c < channels; ++c) {
    Section shelf = headShelf(s.rate), highpass = rlbHighpass(s.rate);
    for (std::size_t f = 0; f < frames; ++f) {
      const double x = f < s.frames() ? s.samples[f * channels + c] : 0.0;
      const double y = highpass.process(shelf.process(x));
      power[f] += y * y;
    }
  }
  std::vector<double> blocks;
  // Only full blocks count. With 20000 frames at 44100 Hz there is a single block, and the last
  // 2360 frames are left out.
  for (std::size_t start = 0; start + block <= frames; start += step) {
    double sum = 0;
    for (std::size_t f = start; f < start + block; ++f) sum += power[f];
    blocks.push_back(sum / block);
  }
  // Averages the powers of the blocks louder than the gate, not their dB values. If none passes it
  // returns 0, which blockLoudness reports as silentDb.
  const auto gatedMean = [&](double gate) {
    double sum = 0;
    std::size_t count = 0;
    for (double b : blocks) {
      if (blockLoudness(b) <= gate) continue;
      sum += b;
      ++count;
    }
    return count ? sum / count : 0.0;
  };
  const double absoluteGated = gatedMean(-70.0);
  if (absoluteGated <= 0) return silentDb;
  // The second gate hangs on the first result: with a first mean of -20 LUFS, only blocks above
  // -30 enter the final figure, so pauses do not pull it down.
  return blockLoudness(gatedMean(blockLoudness(absoluteGated) - 10.0));
}

double dcOffset(const Signal& s) {
  const std::size_t channels = static_cast<std::size_t>(s.channels), frames = s.frames();
  double worst = 0;
  // The frames test keeps an empty sound from dividing by zero; it reports 0.
  for (std::size_t c = 0; c < channels && frames > 0; ++c) {
    double sum = 0;
    for (std::size_t f = 0; f < frames; ++f) sum += s.samples[f * channels + c];
    const double mean = sum / static_cast<double>(frames);
    // Compares magnitudes but keeps the sign: means of 0.01 and -0.02 return -0.02.
    if (std::abs(mean) > std::abs(worst)) worst = mean;
  }
  return worst;
}

SubsonicFigures subsonic(const Signal& s) {
  const std::size_t channels = static_cast<std::size_t>(s.channels), frames = s.frames();
  SubsonicFigures figures;
  double low = 0, all = 0;
  for (std::size_t c = 0; c < channels; ++c) {
    // Two sections with the Q values of a fourth-order Butterworth.
    Section first = lowpass(s.rate, 20, 0.5411961), second = lowpass(s.rate, 20, 1.3065630);
    for (std::size_t f = 0; f < frames; ++f) {
      const double x = s.samples[f * channels + c];
      const double y = second.process(first.process(x));
      figures.peak = std::max(figures.peak, std::abs(y));
      low += y * y;
      all += x * x;
    }
  }
  // A ratio of energies, so a thousandth of the total reads as -30 dB. Both sums run over all
  // channels.
  figures.shareDb = all > 0 && low > 0 ? std::max(silentDb, 10 * std::log10(low / all)) : silentDb;
  return figures;
}

ChannelSeam channelSeam(const Signal& s, std::size_t channel) {
  const std::size_t channels = static_cast<std::size_t>(s.channels), n = s.frames(), near = 64;
  ChannelSeam seam;
  if (n < 4 * near) return seam;
  // The remainder lets a frame number past the end continue at the loop's start.
  const auto sample = [&](std::size_t frame) { return s.samples[(frame % n) * channels + channel]; };
  double sumSquares = 0;
  for (std::size_t j = 1; j < near; ++j) {
    // For j = 1 these are the steps from frame 0 to 1 and from n - 2 to n - 1. The jump across the
    // seam is left out, since it is what these steps are compared with.
    const double after = sample(j) - sample(j - 1), before = sample(n - j) - sample(n - j - 1);
    sumSquares += after * after + before * before;
  }
  // Root mean square over 63 steps on each side, 126 in all.
  seam.localStep = std::sqrt(sumSquares / (2 * (near - 1)));
  seam.jump = std::abs(sample(0) - sample(n - 1));
  // At most half the loop, so that head and tail never share a frame.
  const std::size_t window = std::min(n / 2, static_cast<std::size_t>(s.rate / 2));
  double head = 0, tail = 0;
  for (std::size_t i = 0; i < window; ++i) {
    head += std::abs(sample(i));
    tail += std::abs(sample(n - 1 - i));
  }
  // Smaller over larger, so a loop that fades in and one that fades out both read below 1. If both
  // ends are silent the ratio keeps its default of 1.
  if (std::max(head, tail) > 0) seam.levelRatio = std::min(head, tail) / std::max(head, tail);
  return seam;
}

SeamFigures loopSeam(const Signal& s) {
  SeamFigures figures;
  for (std::size_t c = 0; c < static_cast<std::size_t>(s.channels); ++c) {
    const ChannelSeam seam = channelSeam(s, c);
    // Keeps the worst channel: the largest jump here and the lowest level ratio below. A jump of
    // 0.02 against steps of 0.01 reads 2; the floor of 1e-6 avoids dividing by zero when the
    // signal is flat around the seam.
    figures.jumpRatio = std::max(figures.jumpRatio, seam.jump / std::max(seam.localStep, 1e-6));
    figures.levelRatio = std::min(figures.levelRatio, seam.levelRatio);
  }
  return figures;
}

}  // namespace soundmeter
