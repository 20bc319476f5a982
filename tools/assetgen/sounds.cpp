#include "sounds.h"

#include "levels.h"
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace assetgen {

namespace {

Audio mono(double seconds) { return silence(seconds, 1); }

// A glassy mallet tone: a sine with a fading octave and an inharmonic "strike" partial.
std::vector<float> chime(double hz, double seconds, double decay = 0.3) {
  return render(seconds, [=](double t) {
    const double body = std::sin(2 * pi * hz * t) * envelope(t, 0.003, decay);
    const double octave = 0.35 * std::sin(2 * pi * 2 * hz * t) * envelope(t, 0.002, decay * 0.45);
    const double strike = 0.18 * std::sin(2 * pi * 4.07 * hz * t) * envelope(t, 0.001, 0.03);
    return (body + octave + strike) * gate(t, 0, seconds - 0.03, 0.008);
  });
}

// A soft square lead, lowpassed, for the game-like arpeggios.
std::vector<float> pluck(double hz, double seconds, double brightness = 3000, double decay = 0.15) {
  double phase = 0;
  Biquad lp(Biquad::Kind::lowpass, brightness, 0.9);
  return render(seconds, [=](double t) mutable {
    phase += hz * dt;
    lp.setCutoff(300 + brightness * envelope(t, 0.001, decay * 0.6));
    return lp.process(squareAt(phase, hz * dt, 0.35)) * envelope(t, 0.002, decay) *
           gate(t, 0, seconds - 0.02, 0.005);
  });
}

// A sine that drops from floorHz + sweepHz to floorHz (by 1/e every fall seconds) as it dies
// away: a thud under a buzz, the sub of a blast.
std::vector<float> fallingThump(double seconds, double floorHz, double sweepHz, double fall, double decay) {
  double phase = 0;
  return render(seconds, [=](double t) mutable {
    phase += (floorHz + sweepHz * std::exp(-t / fall)) * dt;
    return std::sin(2 * pi * phase) * envelope(t, 0.002, decay);
  });
}

// The tap tones: a major pentatonic from C5, so any two random picks sound well together.
// The taps of a combo start on one sample, so the tone swells in over 8 ms instead of
// striking: the onsets of several do not pile up into one spike. Its body rings a little
// longer than a plain chime, which carries its loudness at a lower peak.
Audio tapTone(int index) {
  static const int steps[8] = {0, 2, 4, 7, 9, 12, 14, 16};
  const double hz = noteHz(72 + steps[index]), seconds = 0.9;
  Audio a = mono(seconds);
  mixInto(a, render(seconds, [=](double t) {
            const double body = std::sin(2 * pi * hz * t) * envelope(t, 0.008, 0.5);
            // The octave blooms after the body's onset rather than on top of it.
            const double octave = 0.3 * std::sin(2 * pi * 2 * hz * t) * envelope(t, 0.04, 0.2);
            const double strike = 0.08 * std::sin(2 * pi * 4.07 * hz * t) * envelope(t, 0.004, 0.02);
            return (body + octave + strike) * gate(t, 0, seconds - 0.03, 0.008);
          }),
          0, 1.0);
  return a;
}

// A wrong tap: a short, dull buzz of two close pitches that beat against each other, over a
// soft thud. Low and brief so it reads as "no" without being harsh.
Audio miss(double hz) {
  Audio a = mono(0.38);
  double p1 = 0, p2 = 0;
  Biquad lp(Biquad::Kind::lowpass, 900, 0.7);
  mixInto(a, render(0.38, [&](double t) mutable {
            p1 += hz * dt;
            p2 += hz * 1.06 * dt;
            const double buzz = squareAt(p1, hz * dt) + squareAt(p2, hz * 1.06 * dt);
            return lp.process(buzz) * 0.5 * envelope(t, 0.004, 0.11);
          }),
          0, 0.8);
  mixInto(a, fallingThump(0.2, 55, 90, 0.03, 0.05), 0, 0.5);
  // Rounded off where the two buzzing pitches meet in phase, so the buzz is heard at the
  // level of the other effects without a peak of its own.
  for (float& s : a.samples) s = static_cast<float>(std::tanh(s * 1.5));
  fadeEdges(a, 0, 0.02);
  return a;
}

Audio newLevel() {
  // A rising three-note chime: here comes a new colour.
  Audio a = mono(1.0);
  const int notes[3] = {79, 84, 88};
  for (int i = 0; i < 3; ++i) mixInto(a, chime(noteHz(notes[i]), 1.0 - i * 0.07, 0.28), toFrames(i * 0.07), 0.6);
  return a;
}

Audio boardBuild() {
  // Sixteen small wooden knocks, rising, as the cubes drop into place.
  Audio a = mono(1.1);
  Noise noise(1601);
  for (int i = 0; i < 16; ++i) {
    const double hz = noteHz(67 + i * 1.5);
    Biquad bp(Biquad::Kind::bandpass, hz * 2, 6);
    mixInto(a, render(0.12, [&](double t) mutable {
              return (std::sin(2 * pi * hz * t) * 0.6 + bp.process(noise.next()) * 1.2) * envelope(t, 0.001, 0.025);
            }),
            toFrames(i * 0.055), 0.5 + 0.02 * i);
  }
  return a;
}

Audio boardClear() {
  // A quick upward run over the tap-tone scale and a shimmering top note: level cleared.
  Audio a = mono(1.5);
  const int steps[12] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24, 28};
  for (int i = 0; i < 12; ++i) mixInto(a, chime(noteHz(67 + steps[i]), 0.5, 0.15), toFrames(i * 0.04), 0.45);
  mixInto(a, chime(noteHz(96), 1.0, 0.4), toFrames(0.48), 0.5);
  mixInto(a, chime(noteHz(91), 1.0, 0.4), toFrames(0.5), 0.35);
  return a;
}

Audio gameOver() {
  // Three falling notes settling on a low minor chord.
  Audio a = mono(2.2);
  const int fall[3] = {76, 72, 69};
  for (int i = 0; i < 3; ++i) mixInto(a, pluck(noteHz(fall[i]), 0.6, 2200, 0.25), toFrames(i * 0.2), 0.6);
  for (int n : {57, 60, 64}) mixInto(a, chime(noteHz(n), 1.6, 0.6), toFrames(0.6), 0.35);
  fadeEdges(a, 0, 0.1);
  return a;
}

Audio menuChange() {
  // A soft whoosh of filtered noise with a gentle tone at its peak.
  Audio a = mono(0.6);
  Noise noise(303);
  Biquad bp(Biquad::Kind::bandpass, 500, 1.5);
  mixInto(a, render(0.6, [&](double t) mutable {
            bp.setCutoff(400 + 3200 * std::sin(pi * std::min(1.0, t / 0.5)));
            return bp.process(noise.next()) * std::sin(pi * std::min(1.0, t / 0.58));
          }),
          0, 1.0);
  mixInto(a, chime(noteHz(84), 0.4, 0.12), toFrames(0.18), 0.25);
  return a;
}

std::vector<float> brass(double hz, double seconds) {
  double p1 = 0, p2 = 0;
  Biquad lp(Biquad::Kind::lowpass, 1000, 0.8);
  return render(seconds, [=](double t) mutable {
    p1 += hz * dt;
    p2 += hz * 1.004 * dt;
    lp.setCutoff(600 + 2600 * std::min(1.0, t / 0.05) * std::exp(-t / 0.8));
    return lp.process(sawAt(p1, hz * dt) + sawAt(p2, hz * dt)) * 0.5 * gate(t, 0.02, seconds - 0.15, 0.06);
  });
}

Audio versusWin() {
  // A short fanfare: a triplet pick-up into a held major chord.
  Audio a = mono(2.3);
  const int pickup[3] = {67, 72, 76};
  for (int i = 0; i < 3; ++i) mixInto(a, brass(noteHz(pickup[i]), 0.16), toFrames(i * 0.13), 0.5);
  for (int n : {72, 76, 79, 84}) mixInto(a, brass(noteHz(n), 1.8), toFrames(0.4), 0.3);
  mixInto(a, chime(noteHz(96), 1.2, 0.4), toFrames(0.4), 0.3);
  fadeEdges(a, 0, 0.15);
  return a;
}

Audio tick() {
  // One second of the clock going by: a short, bright blip.
  Audio a = mono(0.14);
  mixInto(a, render(0.14, [](double t) {
            return (std::sin(2 * pi * 1568 * t) + 0.3 * std::sin(2 * pi * 3136 * t)) * envelope(t, 0.001, 0.03);
          }),
          0, 1.0);
  fadeEdges(a, 0, 0.01);
  return a;
}

Audio scoreBing() {
  Audio a = mono(0.16);
  mixInto(a, chime(noteHz(96), 0.16, 0.05), 0, 0.7);
  mixInto(a, chime(noteHz(103), 0.16, 0.04), 0, 0.3);
  fadeEdges(a, 0, 0.015);
  return a;
}

Audio explosion() {
  // Noise behind a closing lowpass over a falling sub thump.
  Audio a = mono(1.3);
  Noise noise(4242);
  Biquad lp(Biquad::Kind::lowpass, 4000, 0.7);
  mixInto(a, render(1.3, [&](double t) mutable {
            lp.setCutoff(180 + 5000 * std::exp(-t / 0.12));
            return lp.process(noise.next()) * envelope(t, 0.003, 0.32);
          }),
          0, 1.4);
  // It falls no lower than a phone's speaker reaches: below that it only moves air.
  mixInto(a, fallingThump(0.8, 48, 60, 0.08, 0.22), 0, 0.9);
  // Driven into saturation, so that the blast's first crack does not stand far above its body.
  for (float& s : a.samples) s = static_cast<float>(std::tanh(s * 2.5));
  fadeEdges(a, 0, 0.1);
  return a;
}

Audio slowDown() {
  // A chord that sags like a tape running down, its vibrato slowing with it.
  Audio a = mono(1.2);
  for (double ratio : {1.0, 1.25, 1.5}) {
    double phase = 0;
    Biquad lp(Biquad::Kind::lowpass, 2500, 0.8);
    mixInto(a, render(1.2, [&](double t) mutable {
              const double bend = std::pow(0.25, std::min(1.0, t / 1.1));
              phase += 523.25 * ratio * bend * (1 + 0.01 * std::sin(2 * pi * 6 * bend * t)) * dt;
              lp.setCutoff(500 + 3000 * bend);
              return lp.process(sawAt(phase, 523.25 * ratio * bend * dt)) * gate(t, 0.02, 1.0, 0.06);
            }),
            0, 0.35);
  }
  fadeEdges(a, 0.005, 0.05);
  return a;
}

Audio reversed(Audio a) {
  std::reverse(a.samples.begin(), a.samples.end());
  fadeEdges(a, 0.01, 0.02);
  return a;
}

Audio timeBonus() {
  // Tick, tock, tick, tock - ding: the clock winds forward.
  Audio a = mono(1.1);
  Noise noise(77);
  for (int i = 0; i < 4; ++i) {
    Biquad bp(Biquad::Kind::bandpass, i % 2 ? 1800 : 2600, 8);
    mixInto(a, render(0.06, [&](double t) mutable { return bp.process(noise.next()) * envelope(t, 0.0005, 0.01); }),
            toFrames(i * 0.1), 2.5);
  }
  mixInto(a, chime(noteHz(88), 0.7, 0.25), toFrames(0.4), 0.6);
  mixInto(a, chime(noteHz(95), 0.7, 0.25), toFrames(0.4), 0.3);
  return a;
}

Audio oneUp() {
  // The classic extra-life run, two octaves up a major chord.
  Audio a = mono(0.75);
  const int notes[6] = {72, 76, 79, 84, 88, 91};
  for (int i = 0; i < 6; ++i) mixInto(a, pluck(noteHz(notes[i]), 0.25, 4000, 0.12), toFrames(i * 0.07), 0.5);
  fadeEdges(a, 0, 0.05);
  return a;
}

// Without a speech synthesiser a word becomes a sung vowel of the same shape: a pitch glide
// through two formant filters, one short syllable per word.
Audio vowelBlip(int syllables, double baseHz) {
  const double syllable = 0.2;
  Audio a = mono(syllables * syllable + 0.1);
  for (int s = 0; s < syllables; ++s) {
    double phase = 0;
    Biquad f1(Biquad::Kind::bandpass, 800, 5), f2(Biquad::Kind::bandpass, 1200, 6);
    const double hz = baseHz * (s % 2 ? 0.9 : 1.05);
    mixInto(a, render(syllable, [&](double t) mutable {
              phase += hz * (1 - 0.15 * t / syllable) * dt;
              const double src = sawAt(phase, hz * dt);
              return (f1.process(src) + 0.7 * f2.process(src)) * gate(t, 0.015, syllable - 0.04, 0.015);
            }),
            toFrames(s * syllable), 1.0);
  }
  return a;
}

// A spoken word from the speech synthesiser: silence trimmed, levelled, edges softened.
Audio spoken(const std::filesystem::path& file, int syllables) {
  if (file.empty() || !std::filesystem::exists(file)) return vowelBlip(syllables, 330);
  Audio a = readAudio(file);
  const float threshold = 0.01f;
  std::size_t first = 0, last = a.frames();
  while (first < last && std::abs(a.samples[first * a.channels]) < threshold) ++first;
  while (last > first && std::abs(a.samples[(last - 1) * a.channels]) < threshold) --last;
  const std::size_t pad = static_cast<std::size_t>(a.rate / 100);
  first = first > pad ? first - pad : 0;
  last = std::min(a.frames(), last + pad);
  a.samples = std::vector<float>(a.samples.begin() + static_cast<std::ptrdiff_t>(first * a.channels),
                                 a.samples.begin() + static_cast<std::ptrdiff_t>(last * a.channels));
  fadeEdges(a, 0.004, 0.01);
  return a;
}

struct Effect {
  const char* name;
  std::function<Audio()> make;
};
}  // namespace

void finish(Audio& a, const char* name) {
  highpass(a, false);
  levelTo(a, soundmeter::fileTargetLufs(soundmeter::familyOf(name)), fileCeilingDb, name);
  // The filter rings on a little after a sound's last note: end on silence all the same.
  fadeEdges(a, 0, 0.005);
}

void writeSounds(const std::filesystem::path& out, const std::filesystem::path& voiceDir) {
  std::filesystem::create_directories(out / "snd");
  std::filesystem::create_directories(out / "aSnd");
  const auto voice = [&](const char* name, int syllables) {
    return [=] { return spoken(voiceDir.empty() ? voiceDir : voiceDir / (std::string(name) + ".wav"), syllables); };
  };
  std::vector<Effect> effects = {
      {"powerup_timebonus03", tick},
      {"touchcube02a", newLevel},
      {"steinaufbau02", boardBuild},
      {"clearboard02", boardClear},
      {"gameover_02a", gameOver},
      {"menuchange03a", menuChange},
      {"malhit06", [] { return miss(150); }},
      {"malhit06a", [] { return miss(118); }},
      {"versus_win03", versusWin},
      {"pupBomb", voice("pupBomb", 3)},
      {"pupDouble", voice("pupDouble", 3)},
      {"pupSlow", voice("pupSlow", 2)},
      {"pupTime", voice("pupTime", 3)},
      {"pupOneup", voice("pupOneup", 2)},
      {"femVoiceTAP", voice("femVoiceTAP", 1)},
      {"powerup_doublebonus20d", scoreBing},
      {"powerup_bomb01a", explosion},
      {"powerup_slowdown01", slowDown},
      {"powerup_slowdown01r", [] { return reversed(slowDown()); }},
      {"powerup_timebonus01a", timeBonus},
      {"powerup_1up01b", oneUp},
  };
  for (int i = 0; i < 8; ++i) {
    static const char* names[8] = {"lumton_01", "lumton_02", "lumton_03", "lumton_04",
                                   "lumton_05", "lumton_06", "lumton_07", "lumton_08"};
    effects.push_back({names[i], [i] { return tapTone(i); }});
  }
  for (const Effect& e : effects) {
    Audio a = e.make();
    finish(a, e.name);
    writeAudio(a, out / "snd" / (std::string(e.name) + ".caf"), Format::caf);
    writeAudio(a, out / "aSnd" / (std::string(e.name) + ".wav"), Format::wav);
  }
}

}  // namespace assetgen
