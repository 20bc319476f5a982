// websound IN OUT QUALITY [LOOP_RATE]: re-encodes one sound file (WAV, CAF, MP3, ...) as Ogg
// Vorbis at a quality from 0 (smallest) to 1 (best), for the browser build's download. With
// LOOP_RATE the sound, a loop, is first resampled to that many frames a second.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Windowed-sinc resampling of interleaved frames. The sound is taken as a loop, its end running
// into its start, so that the loop point stays as seamless as in the source. The pass band ends
// at 95 % of the new rate's Nyquist frequency, which keeps the loop's whole content below it.
std::vector<float> resampleLoop(const std::vector<float>& in, int channels, int fromRate, int toRate) {
  const long inFrames = static_cast<long>(in.size()) / channels;
  const long outFrames = std::lround(static_cast<double>(inFrames) * toRate / fromRate);
  const double step = static_cast<double>(fromRate) / toRate;
  const double cutoff = 0.95 * 0.5 * std::min(1.0, 1 / step);  // in cycles per source frame
  const int halfWidth = 48;                                        // source frames each side
  std::vector<float> out(static_cast<std::size_t>(outFrames) * channels);
  std::vector<double> sums(channels);
  for (long n = 0; n < outFrames; ++n) {
    const double centre = n * step;
    const long first = static_cast<long>(std::floor(centre)) - halfWidth + 1;
    std::fill(sums.begin(), sums.end(), 0.0);
    for (long k = first; k < first + 2 * halfWidth; ++k) {
      const double d = k - centre;
      const double x = 2 * cutoff * d;
      const double sinc = x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      // Blackman window over the filter's span.
      const double w = 0.42 + 0.5 * std::cos(std::numbers::pi * d / halfWidth) + 0.08 * std::cos(2 * std::numbers::pi * d / halfWidth);
      const double weight = 2 * cutoff * sinc * w;
      const long frame = ((k % inFrames) + inFrames) % inFrames;
      for (int c = 0; c < channels; ++c) sums[c] += weight * in[static_cast<std::size_t>(frame) * channels + c];
    }
    for (int c = 0; c < channels; ++c) out[static_cast<std::size_t>(n) * channels + c] = static_cast<float>(sums[c]);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: websound IN OUT QUALITY [LOOP_RATE]\n");
    return 2;
  }
  char* end = nullptr;
  double quality = std::strtod(argv[3], &end);
  if (end == argv[3] || *end || quality < 0 || quality > 1) {
    std::fprintf(stderr, "websound: QUALITY is a number from 0 to 1, not \"%s\"\n", argv[3]);
    return 2;
  }
  long loopRate = 0;
  if (argc == 5) {
    loopRate = std::strtol(argv[4], &end, 10);
    if (end == argv[4] || *end || loopRate < 8000 || loopRate > 192000) {
      std::fprintf(stderr, "websound: LOOP_RATE is a whole number of frames a second from 8000 to 192000, not \"%s\"\n", argv[4]);
      return 2;
    }
  }
  SF_INFO in{};
  SNDFILE* source = sf_open(argv[1], SFM_READ, &in);
  if (!source) {
    std::fprintf(stderr, "websound: cannot read %s: %s\n", argv[1], sf_strerror(nullptr));
    return 1;
  }
  std::vector<float> samples;
  std::vector<float> chunk(8192 * static_cast<std::size_t>(in.channels));
  while (sf_count_t got = sf_readf_float(source, chunk.data(), 8192))
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * in.channels);
  sf_close(source);
  SF_INFO out{};
  out.samplerate = in.samplerate;
  out.channels = in.channels;
  out.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  if (loopRate && loopRate != in.samplerate && !samples.empty()) {
    samples = resampleLoop(samples, in.channels, in.samplerate, static_cast<int>(loopRate));
    out.samplerate = static_cast<int>(loopRate);
  }
  SNDFILE* target = sf_open(argv[2], SFM_WRITE, &out);
  if (!target) {
    std::fprintf(stderr, "websound: cannot write %s: %s\n", argv[2], sf_strerror(nullptr));
    return 1;
  }
  // libsndfile's Vorbis encoder takes its quality as a compression level, the other way round.
  double level = 1 - quality;
  sf_command(target, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
  // In chunks: the Vorbis encoder takes its input a block at a time.
  const sf_count_t frames = static_cast<sf_count_t>(samples.size() / in.channels);
  bool ok = true;
  for (sf_count_t at = 0; at < frames && ok; at += 8192) {
    const sf_count_t count = std::min<sf_count_t>(8192, frames - at);
    ok = sf_writef_float(target, samples.data() + at * in.channels, count) == count;
  }
  if (sf_close(target) != 0 || !ok) {
    std::fprintf(stderr, "websound: writing %s failed\n", argv[2]);
    return 1;
  }
  return 0;
}
