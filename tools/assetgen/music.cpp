#include "sounds.h"

#include "levels.h"
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace assetgen {

namespace {

// ---- The game music: 32 bars of driving synth pop in A minor, 124 beats a minute. ----
// Everything is placed on a beat grid inside one loop buffer and wraps at its end, so the
// last bar's tails sound into the first bar exactly as they would on the next pass.

constexpr double bpm = 124;
constexpr int bars = 32;
const double framesPerBeat = sampleRate * 60.0 / bpm;

std::size_t at(double beat) { return static_cast<std::size_t>(std::lround(beat * framesPerBeat)); }
double beats(double n) { return n * 60.0 / bpm; }

struct Chord {
  int root;       // bass note
  int tones[3];   // triad around middle C
};
const Chord Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, C{48, {55, 60, 64}}, G{43, {55, 59, 62}},
    Dm{50, {57, 62, 65}}, E{40, {56, 59, 64}};
// Verse, verse, a darker bridge that turns on E major, verse.
const Chord progression[bars] = {Am, F, C, G, Am, F, C, G, Am, F, C, G, Am, F, C, G,
                                 Dm, Am, F, G, Dm, Am, E, E, Am, F, C, G, Am, F, C, G};

std::vector<float> kick() {
  double phase = 0;
  return render(0.35, [&](double t) mutable {
    phase += (46 + 110 * std::exp(-t / 0.035)) * dt;
    // The beater's click rises over half a millisecond: a step from silence would be heard as
    // a tick of its own, above all at the very top of the loop.
    const double click = 0.5 * envelope(t, 0.0005, 0.0012);
    return std::sin(2 * pi * phase) * envelope(t, 0.001, 0.16) + click;
  });
}

std::vector<float> clap(Noise& noise) {
  Biquad bp(Biquad::Kind::bandpass, 1500, 1.2);
  return render(0.25, [&](double t) mutable {
    // Three quick bursts and a tail: how hands sound together.
    const double bursts = t < 0.03 ? envelope(std::fmod(t, 0.01), 0.0005, 0.003) : 0;
    return bp.process(noise.next()) * (bursts + envelope(t - 0.02, 0.001, 0.07)) +
           0.3 * std::sin(2 * pi * 210 * t) * envelope(t, 0.001, 0.03);
  });
}

std::vector<float> hat(Noise& noise, double decay) {
  Biquad hp(Biquad::Kind::highpass, 7500, 0.7);
  return render(decay * 5, [&](double t) mutable { return hp.process(noise.next()) * envelope(t, 0.0005, decay); });
}

std::vector<float> bassNote(int midi, double seconds) {
  const double hz = noteHz(midi);
  double phase = 0;
  Biquad lp(Biquad::Kind::lowpass, 800, 1.1);
  std::size_t n = 0;
  return render(seconds, [=](double t) mutable {
    phase += hz * dt;
    if (n++ % 8 == 0) lp.setCutoff(250 + 1400 * std::exp(-t / 0.06));
    const double v = lp.process(sawAt(phase, hz * dt)) + 0.6 * std::sin(2 * pi * phase);
    return v * gate(t, 0.003, seconds - 0.015, 0.01);
  });
}

std::vector<float> pluckNote(int midi, double seconds, double brightness) {
  const double hz = noteHz(midi);
  double phase = 0;
  Biquad lp(Biquad::Kind::lowpass, 2000, 1.4);
  std::size_t n = 0;
  return render(seconds, [=](double t) mutable {
    phase += hz * dt;
    if (n++ % 8 == 0) lp.setCutoff(400 + brightness * std::exp(-t / 0.05));
    return lp.process(squareAt(phase, hz * dt, 0.3)) * envelope(t, 0.002, 0.11) * gate(t, 0, seconds - 0.01, 0.004);
  });
}

std::vector<float> padNote(int midi, double seconds, double detune) {
  const double hz = noteHz(midi);
  double p1 = 0, p2 = detune, p3 = 0.5;
  Biquad lp(Biquad::Kind::lowpass, 1400, 0.7);
  return render(seconds + 0.8, [=](double t) mutable {
    p1 += hz * dt;
    p2 += hz * (1 + 0.0045) * dt;
    p3 += hz * (1 - 0.0038) * dt;
    const double v = sawAt(p1, hz * dt) + sawAt(p2, hz * dt) + sawAt(p3, hz * dt);
    return lp.process(v) / 3 * gate(t, 0.25, seconds, 0.25);
  });
}

std::vector<float> leadNote(int midi, double seconds) {
  const double hz = noteHz(midi);
  double phase = 0;
  Biquad lp(Biquad::Kind::lowpass, 2800, 0.9);
  return render(seconds + 0.2, [=](double t) mutable {
    const double vibrato = 1 + 0.006 * std::sin(2 * pi * 5.5 * t) * std::min(1.0, std::max(0.0, t - 0.15) * 4);
    phase += hz * vibrato * dt;
    const double v = 0.6 * sawAt(phase, hz * dt) + 0.4 * squareAt(phase * 1.0, hz * dt, 0.5);
    return lp.process(v) * gate(t, 0.01, seconds, 0.06);
  });
}

struct MelodyNote {
  double beat;  // from the start of the eight-bar phrase
  int midi;
  double length;
};
const MelodyNote melody[] = {
    {0, 76, 1.5}, {1.5, 74, 0.5}, {2, 72, 1}, {3, 76, 1},        // Am
    {4, 77, 1.5}, {5.5, 76, 0.5}, {6, 72, 1}, {7, 69, 1},        // F
    {8, 79, 1.5}, {9.5, 76, 0.5}, {10, 72, 1}, {11, 76, 1},      // C
    {12, 74, 2}, {14, 71, 1}, {15, 74, 1},                       // G
    {16, 81, 1.5}, {17.5, 79, 0.5}, {18, 76, 1}, {19, 72, 1},    // Am
    {20, 84, 1}, {21, 81, 1}, {22, 77, 1}, {23, 81, 1},          // F
    {24, 79, 1.5}, {25.5, 76, 0.5}, {26, 79, 1}, {27, 84, 1},    // C
    {28, 83, 2}, {30, 79, 1.5},                                  // G
};

void addDuck(std::vector<float>& duck, std::size_t kickAt) {
  // Sidechain pumping: the music bus dips under every kick and swells back before the next.
  const std::size_t n = duck.size(), len = at(0.9);
  for (std::size_t j = 0; j < len; ++j) {
    const double t = j * dt;
    const double d = t < 0.004 ? t / 0.004 : std::exp(-(t - 0.004) / 0.09);
    float& slot = duck[(kickAt + j) % n];
    slot = std::max(slot, static_cast<float>(d));
  }
}

Audio gameMusic() {
  const std::size_t loop = at(bars * 4.0);
  Audio drums;
  drums.channels = 2;
  drums.samples.assign(loop * 2, 0.0f);
  Audio music = drums;
  Audio arp;
  arp.samples.assign(loop, 0.0f);
  std::vector<float> duck(loop, 0.0f);
  Noise noise(2024);
  const std::vector<float> kickSound = kick();
  const std::vector<float> closedHat = hat(noise, 0.025), openHat = hat(noise, 0.11);

  for (int bar = 0; bar < bars; ++bar) {
    const double b0 = bar * 4.0;
    const Chord& chord = progression[bar];
    const int section = bar / 8;  // 0 intro verse, 1 verse with lead, 2 bridge, 3 full verse
    const bool fillBar = bar == bars - 1;
    for (int beat = 0; beat < 4; ++beat) {
      mixInto(drums, kickSound, at(b0 + beat), 0.9, 0, true);
      addDuck(duck, at(b0 + beat));
      if (section > 0 && (beat == 1 || beat == 3) && !(fillBar && beat == 3))
        mixInto(drums, clap(noise), at(b0 + beat), 0.5, 0.05, true);
    }
    for (int s = 0; s < 16; ++s) {
      const double pos = b0 + s * 0.25;
      const bool offbeat = s % 4 == 2;
      if (section != 2 || s % 2 == 0)
        mixInto(drums, closedHat, at(pos), (s % 2 ? 0.12 : 0.2) * (section == 0 ? 0.8 : 1.0), 0.3, true);
      if (offbeat && section % 2 == 1) mixInto(drums, openHat, at(pos), 0.16, -0.3, true);
    }
    if (fillBar) {
      // A snare roll that climbs into the top of the loop.
      for (int s = 0; s < 8; ++s) mixInto(drums, clap(noise), at(b0 + 2 + s * 0.25), 0.2 + 0.05 * s, -0.05, true);
    }
    // Rolling eighth-note bass, jumping an octave on the last eighth.
    for (int e = 0; e < 8; ++e) {
      const int midi = chord.root + (e == 7 ? 12 : 0);
      mixInto(music, bassNote(midi, beats(0.5) * 0.85), at(b0 + e * 0.5), 0.42, 0, true);
    }
    // Sixteenth arpeggio over two octaves of the triad.
    static const int shape[8] = {0, 1, 2, 3, 4, 2, 3, 1};
    for (int s = 0; s < 16; ++s) {
      const int k = shape[s % 8];
      const int midi = chord.tones[k % 3] + 12 * (k / 3) + 12;
      const double brightness = section == 2 ? 1800 + 150 * (bar % 8) * 2 : 2600;
      mixInto(arp, pluckNote(midi, beats(0.25) * 0.95, brightness), at(b0 + s * 0.25), s % 4 == 0 ? 0.3 : 0.22, 0, true);
    }
    if (section > 0) {
      for (int k = 0; k < 3; ++k)
        mixInto(music, padNote(chord.tones[k], beats(4) - 0.2, 0.13 * k), at(b0), 0.22, (k - 1) * 0.5, true);
    }
  }
  for (int phrase : {1, 3}) {
    for (const MelodyNote& m : melody)
      mixInto(music, leadNote(m.midi, beats(m.length) * 0.92),
              at(phrase * 32 + m.beat), 0.34, -0.1, true);
  }
  // The arpeggio's echo on the dotted eighth, wet signal to the right, dry slightly left.
  std::vector<float> echo = arp.samples;
  loopDelay(echo, at(0.75), 0.38, 0.4);
  for (std::size_t i = 0; i < loop; ++i) echo[i] -= arp.samples[i];
  mixInto(music, arp.samples, 0, 1.0, -0.25);
  mixInto(music, echo, 0, 0.7, 0.7);

  Audio mix = drums;
  for (std::size_t f = 0; f < loop; ++f) {
    const float gain = 1.0f - 0.55f * duck[f];
    for (int c = 0; c < 2; ++c) {
      const double v = drums.samples[f * 2 + c] + music.samples[f * 2 + c] * gain;
      mix.samples[f * 2 + c] = static_cast<float>(std::tanh(v * 1.1));
    }
  }
  return mix;
}

// ---- The menu loop: forty seconds of slow pads, bells and air, in a reverberant room. ----

Audio menuMusic() {
  const double seconds = 40;
  Audio out = silence(seconds, 2);
  const std::size_t loop = out.frames();
  const int chords[4][4] = {{57, 60, 64, 71}, {53, 57, 64, 67}, {48, 55, 62, 64}, {52, 55, 59, 62}};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 4; ++k) {
      const double hz = noteHz(chords[c][k]);
      double p1 = 0, p2 = 0.3;
      mixInto(out, render(14.0, [&](double t) mutable {
                p1 += hz * dt;
                p2 += hz * 1.003 * dt;
                const double tone = triangleAt(p1) * 0.6 + std::sin(2 * pi * p2) * 0.6;
                return tone * gate(t, 3.0, 10.0, 1.6);
              }),
              toFrames(c * 10.0), 0.12, (k - 1.5) * 0.4, true);
    }
  }
  // Bells on a slow, uneven pulse, drawn from the pentatonic so every pair fits.
  Noise pick(99);
  const int bells[6] = {69, 72, 74, 76, 79, 81};
  for (double t = 0.5; t < seconds - 0.1; t += 1.6 + 1.2 * (0.5 + 0.5 * pick.next())) {
    const int note = bells[static_cast<int>((0.5 + 0.5 * pick.next()) * 5.999)];
    const double hz = noteHz(note + 12);
    mixInto(out, render(3.0, [=](double u) {
              return (std::sin(2 * pi * hz * u) + 0.2 * std::sin(2 * pi * 2.76 * hz * u) * std::exp(-u / 0.3)) *
                     envelope(u, 0.004, 0.9);
            }),
            toFrames(t), 0.08, pick.next() * 0.7, true);
  }
  // Air: soft noise whose colour drifts once per loop, so it too meets itself at the seam.
  Noise air(5);
  Biquad lp(Biquad::Kind::lowpass, 600, 0.6);
  std::vector<float> breath(loop);
  for (std::size_t i = 0; i < loop; ++i) {
    const double phase = static_cast<double>(i) / loop;
    if (i % 16 == 0) lp.setCutoff(500 + 400 * (0.5 - 0.5 * std::cos(2 * pi * phase * 2)));
    breath[i] = static_cast<float>(lp.process(air.next()));
  }
  mixInto(out, breath, 0, 0.05, 0, true);

  // A room: parallel damped echoes on each side, run round the loop like everything else.
  Audio wet = out;
  const std::size_t delays[2][4] = {{1557, 1617, 1491, 1422}, {1277, 1356, 1188, 1116}};
  for (int c = 0; c < 2; ++c) {
    std::vector<float> side(loop), sum(loop, 0.0f);
    for (std::size_t i = 0; i < loop; ++i) side[i] = out.samples[i * 2 + c];
    for (std::size_t d : delays[c]) {
      std::vector<float> comb = side;
      loopDelay(comb, d * 2, 0.84, 0.3);
      for (std::size_t i = 0; i < loop; ++i) sum[i] += comb[i] - side[i];
    }
    for (std::size_t i = 0; i < loop; ++i) wet.samples[i * 2 + c] = side[i] + 0.18f * sum[i];
  }
  return wet;
}
}  // namespace

void writeMusic(const std::filesystem::path& out) {
  std::filesystem::create_directories(out / "snd");
  std::filesystem::create_directories(out / "aSnd");
  const double musicLufs = soundmeter::fileTargetLufs(soundmeter::Family::music);
  Audio game = gameMusic();
  highpass(game, true);
  levelTo(game, musicLufs, fileCeilingDb, "FILE01111");
  writeAudio(game, out / "snd/FILE01111.mp3", Format::mp3);
  std::filesystem::copy_file(out / "snd/FILE01111.mp3", out / "aSnd/FILE01111.mp3",
                             std::filesystem::copy_options::overwrite_existing);
  Audio menu = menuMusic();
  highpass(menu, true);
  levelTo(menu, musicLufs, fileCeilingDb, "atmoloop01");
  writeAudio(menu, out / "snd/atmoloop01.caf", Format::caf);
  writeAudio(menu, out / "aSnd/atmoloop01.wav", Format::wav);
}

}  // namespace assetgen
