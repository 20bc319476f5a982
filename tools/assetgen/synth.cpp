/*
 * Renders tones and noise into float buffers, shapes them and moves them to and from sound files.
 * The oscillators, envelopes and filter sections yield one sample per call, and of these a Biquad
 * alone remembers earlier samples, so it has to be fed in order. mixInto adds finished mono parts
 * to an Audio, and the loop delay, high-pass, levelling and edge fades then rework whole buffers
 * in place. Samples stay unclipped floats through all of this; writeAudio is where they are
 * clamped and rounded to 16 bits.
 */
#include "synth.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "loudness.h"
#include "signalfile.h"

namespace assetgen {

namespace {

// Correction for a jump at phase 0, spread over one sample step dt on either side of it. It runs
// from 0 up to 1 just before the jump and from -1 back to 0 after it, so a saw at t = 0 gives -1 -
// (-1) = 0, the middle of its jump.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// floor rather than a cast, so negative phases wrap as well: -0.25 becomes 0.75.
double wrap01(double x) { return x - std::floor(x); }
}  // namespace

Audio silence(double seconds, int channels) {
  Audio a;
  a.channels = channels;
  a.samples.assign(toFrames(seconds) * static_cast<std::size_t>(channels), 0.0f);
  return a;
}

// Rounds to the nearest frame, so 0.4 s gives 17640. seconds must not be negative, as the result
// is unsigned.
std::size_t toFrames(double seconds) { return static_cast<std::size_t>(std::lround(seconds * sampleRate)); }

double noteHz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

double sawAt(double phase, double step) {
  const double t = wrap01(phase);
  return 2.0 * t - 1.0 - polyBlep(t, step);
}

double squareAt(double phase, double step, double duty) {
  const double t = wrap01(phase);
  double v = t < duty ? 1.0 : -1.0;
  // The rise at phase 0 and the fall at duty are smoothed separately; the second call shifts the
  // phase so that the fall lies at 0.
  v += polyBlep(t, step);
  v -= polyBlep(wrap01(t + 1.0 - duty), step);
  // A pulse narrower than half its period sits off zero by its duty's mean; under an
  // envelope that offset becomes a thump far below the note.
  return v - (2 * duty - 1);
}

// Runs from -1 at phase 0 to 1 at 0.5 and back. It has corners but no jumps, hence no step
// argument and no polyBlep.
double triangleAt(double phase) {
  const double t = wrap01(phase);
  return t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
}

// Only the coefficients change here, not the stored samples, so the cutoff can move while a note
// sounds. The clamp keeps hz between 10 and 19845, below half the sample rate, where sin(w) stays
// positive.
void Biquad::setCutoff(double hz) {
  hz = std::clamp(hz, 10.0, sampleRate * 0.45);
  const double w = 2 * pi * hz / sampleRate, cw = std::cos(w), alpha = std::sin(w) / (2 * q_);
  const double a0 = 1 + alpha;
  switch (kind_) {
    case Kind::lowpass:
      b0_ = (1 - cw) / 2; b1_ = 1 - cw; b2_ = (1 - cw) / 2;
      break;
    case Kind::highpass:
      b0_ = (1 + cw) / 2; b1_ = -(1 + cw); b2_ = (1 + cw) / 2;
      break;
    case Kind::bandpass:
      b0_ = alpha; b1_ = 0; b2_ = -alpha;
      break;
  }
  // process assumes a leading feedback coefficient of 1, so everything is divided by a0.
  b0_ /= a0; b1_ /= a0; b2_ /= a0;
  a1_ = -2 * cw / a0;
  a2_ = (1 - alpha) / a0;
}

double Biquad::process(double x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older sample has to move on first, or x1_ would be overwritten before x2_ gets it; the
  // same holds for the outputs.
  x2_ = x1_; x1_ = x;
  y2_ = y1_; y1_ = y;
  return y;
}

double envelope(double t, double attack, double decay) {
  if (t < 0) return 0;
  // An attack of 0 never reaches this division, because t is then already past it.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// The release starts from 1, so the attack has to be over by length for the two to meet without a
// step.
double gate(double t, double attack, double length, double release) {
  if (t < 0) return 0;
  const double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  if (t < length) return rise * rise * (3 - 2 * rise);  // smooth step into the hold
  return std::exp(-(t - length) / release);
}

void mixInto(Audio& dst, const std::vector<float>& src, std::size_t offset, double gain, double pan,
             bool wrap) {
  const std::size_t frames = dst.frames();
  const auto ch = static_cast<std::size_t>(dst.channels);
  // Equal-power pan for stereo targets.
  const double left = std::cos((pan + 1) * pi / 4), right = std::sin((pan + 1) * pi / 4);
  for (std::size_t i = 0; i < src.size(); ++i) {
    std::size_t f = offset + i;
    if (f >= frames) {
      if (!wrap) break;
      // The remainder folds a source longer than the whole loop round as often as needed.
      f %= frames;
    }
    const double v = src[i] * gain;
    if (ch == 1) {
      dst.samples[f] += static_cast<float>(v);
    } else {
      // The factor of sqrt(2) makes the centre neutral: at pan 0 both sides get cos(pi/4) * 1.414
      // = 1, and a hard pan gives 1.414 on one side and 0 on the other.
      dst.samples[f * ch] += static_cast<float>(v * left * std::sqrt(2.0));
      dst.samples[f * ch + 1] += static_cast<float>(v * right * std::sqrt(2.0));
    }
  }
}

void loopDelay(std::vector<float>& mono, std::size_t delay, double feedback, double damping) {
  const std::size_t n = mono.size();
  const std::vector<float> dry = mono;
  std::vector<float> wet(n, 0.0f);
  double lp = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < n; ++i) {
      // delay % n keeps the unsigned sum from going below zero. With n = 10, delay = 13 and i = 1
      // it reads slot (1 + 10 - 3) % 10 = 8, which in the first pass is still empty and in the
      // second holds the loop's end.
      const double back = wet[(i + n - delay % n) % n];
      lp += (back - lp) * (1 - damping);  // darker with every repeat, like a tape echo
      wet[i] = static_cast<float>(dry[i] + feedback * lp);
    }
  }
  mono = wet;
}

void highpass(Audio& a, bool loop) {
  const std::size_t frames = a.frames(), ch = static_cast<std::size_t>(a.channels);
  // Each channel needs its own pair of filters, since their memory must not mix interleaved
  // neighbours.
  for (std::size_t c = 0; c < ch; ++c) {
    // Fourth-order Butterworth: the two sections' Q values.
    Biquad first(Biquad::Kind::highpass, 25, 0.5411961), second(Biquad::Kind::highpass, 25, 1.3065630);
    // A loop's first pass only settles the filters on its own end.
    for (int pass = loop ? 0 : 1; pass < 2; ++pass) {
      for (std::size_t f = 0; f < frames; ++f) {
        float& v = a.samples[f * ch + c];
        const double y = second.process(first.process(v));
        // The settling pass leaves the samples alone, so the second pass filters the original
        // sound and not an already filtered one.
        if (pass == 1) v = static_cast<float>(y);
      }
    }
  }
}

void levelTo(Audio& a, double lufs, double ceilingDb, const char* name) {
  const soundmeter::Signal s{a.rate, a.channels, a.samples};
  // The difference in dB becomes a factor: a sound at -24 LUFS with a target of -18 gets +6 dB,
  // about 2.0. Pure silence gets a huge factor here but has a peak of 0, so it passes the ceiling
  // test and stays silent.
  double gain = soundmeter::fromDb(lufs - soundmeter::integratedLoudness(s));
  float top = 0;
  for (float v : a.samples) top = std::max(top, std::abs(v));
  const double ceiling = soundmeter::fromDb(ceilingDb);
  if (top * gain > ceiling) {
    std::fprintf(stderr, "assetgen: %s would peak at %.1f dBFS at %.1f LUFS; it stays at %.1f dBFS\n", name,
                 soundmeter::toDb(top * gain), lufs, ceilingDb);
    // With a peak of 0.5 and a ceiling of -1.5 dB (0.841) the gain ends at 1.68, leaving the sound
    // quieter than asked.
    gain = ceiling / top;
  }
  for (float& v : a.samples) v = static_cast<float>(v * gain);
}

void fadeEdges(Audio& a, double inSeconds, double outSeconds) {
  const std::size_t frames = a.frames(), ch = static_cast<std::size_t>(a.channels);
  // Fades longer than the sound are cut to its length; where the two overlap, their factors
  // multiply.
  const std::size_t in = std::min(frames, toFrames(inSeconds)), out = std::min(frames, toFrames(outSeconds));
  for (std::size_t f = 0; f < in; ++f)
    for (std::size_t c = 0; c < ch; ++c) a.samples[f * ch + c] *= static_cast<float>(f) / in;
  // Counts back from the last frame, which is multiplied by 0 just as the first one is in the
  // fade-in.
  for (std::size_t f = 0; f < out; ++f)
    for (std::size_t c = 0; c < ch; ++c) a.samples[(frames - 1 - f) * ch + c] *= static_cast<float>(f) / out;
}

void writeAudio(const Audio& a, const std::filesystem::path& path, Format format) {
  SF_INFO info{};
  info.samplerate = a.rate;
  info.channels = a.channels;
  switch (format) {
    case Format::wav: info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16; break;
    case Format::caf: info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16; break;
    case Format::mp3: info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III; break;
  }
  SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
  if (!f) throw std::runtime_error("cannot write " + path.string() + ": " + sf_strerror(nullptr));
  // The encoder settings have to be in place before the first samples are written.
  if (format == Format::mp3) {
    // A constant bit rate keeps the stream simple to seek; 0.3 asks for a high one.
    int mode = SF_BITRATE_MODE_CONSTANT;
    sf_command(f, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    double level = 0.3;
    sf_command(f, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
  }
  // Quantise ourselves, with rounding, so every build writes the same bytes.
  std::vector<short> pcm(a.samples.size());
  for (std::size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<short>(std::lround(std::clamp(a.samples[i], -1.0f, 1.0f) * 32767.0f));
  const auto frames = static_cast<sf_count_t>(a.frames());
  sf_count_t written = 0;
  if (format == Format::mp3) {
    // The MPEG encoder scrambles interleaved stereo handed over as shorts; floats go through
    // intact, so it gets the same quantised samples as floats.
    std::vector<float> quantised(pcm.size());
    // 32768 is the full scale of a short, so 32767 becomes 0.99997 and stays below 1.
    for (std::size_t i = 0; i < pcm.size(); ++i) quantised[i] = pcm[i] / 32768.0f;
    written = sf_writef_float(f, quantised.data(), frames);
  } else {
    written = sf_writef_short(f, pcm.data(), frames);
  }
  if (written != frames) {
    // The handle has no owner that would close it when the exception leaves, so it is closed by
    // hand first.
    sf_close(f);
    throw std::runtime_error("short write to " + path.string());
  }
  sf_close(f);
}

// Keeps the file's own rate and channel count without resampling, so the result may differ from
// sampleRate.
Audio readAudio(const std::filesystem::path& path) {
  std::optional<soundmeter::Signal> s = soundmeter::readSignal(path);
  if (!s) throw std::runtime_error("cannot read " + path.string());
  Audio a;
  a.rate = s->rate;
  a.channels = s->channels;
  a.samples = std::move(s->samples);
  return a;
}

}  // namespace assetgen
