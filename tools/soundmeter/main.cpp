// soundmeter ASSETDIR [--check]: the level figures of every generated sound under ASSETDIR
// (snd/ and aSnd/): peak, integrated loudness against its family's level, DC offset, the part
// below 20 Hz, the seam of the music loops; then the peak of a combo, several tap tones
// started in one frame over the game music, summed as the game's mixer sums them. With
// --check it ends with a list of the figures outside their limits and exit status 1 if any.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "levels.h"
#include "loudness.h"
#include "signalfile.h"
#include "platform/AudioChannels.h"
#include "services/MixLevels.h"

namespace fs = std::filesystem;
using namespace soundmeter;

namespace {

// The limits a generated sound is held to.
constexpr double maxFilePeakDb = -1.0;
constexpr double maxComboPeakDb = -1.0;
constexpr double maxDcOffset = 0.001;
constexpr double maxSubsonicPeak = 0.02;
constexpr double maxSeamJumpRatio = 2.5;
constexpr double minSeamLevelRatio = 0.4;
constexpr double musicToleranceLu = 1.0;
constexpr int comboTaps = 5;

struct Measured {
  std::string file, base;
  Family family = Family::events;
  Signal signal;
  double peakDb = 0, lufs = 0, dc = 0;
  SubsonicFigures sub;
  SeamFigures seam;
};

class Findings {
 public:
  void add(const std::string& line) { lines_.push_back(line); }
  template <typename... Args>
  void addf(const char* format, Args... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    add(buffer);
  }
  int report() const {
    std::printf("\n%zu figure(s) outside their limits\n", lines_.size());
    for (const std::string& line : lines_) std::printf("  %s\n", line.c_str());
    return lines_.empty() ? 0 : 1;
  }

 private:
  std::vector<std::string> lines_;
};

std::vector<Measured> measureAll(const fs::path& assets) {
  std::vector<Measured> all;
  for (const char* folder : {"snd", "aSnd"}) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(assets / folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
      Measured m;
      m.file = std::string(folder) + "/" + path.filename().string();
      m.base = path.stem().string();
      m.family = familyOf(m.base);
      std::optional<Signal> signal = readSignal(path);
      if (!signal || signal->frames() == 0) {
        std::printf("%s does not decode\n", m.file.c_str());
        continue;
      }
      m.signal = std::move(*signal);
      m.peakDb = peakDb(m.signal);
      m.lufs = integratedLoudness(m.signal);
      m.dc = dcOffset(m.signal);
      m.sub = subsonic(m.signal);
      if (m.family == Family::music) m.seam = loopSeam(m.signal);
      all.push_back(std::move(m));
    }
  }
  return all;
}

void printFiles(const std::vector<Measured>& all, Findings& findings) {
  std::printf("%-32s %-9s %8s %8s %7s %6s %9s %9s %9s %7s %6s\n", "file", "family", "peak", "LUFS", "target",
              "dLU", "DC", "sub20pk", "sub20dB", "seam", "level");
  for (const Measured& m : all) {
    const double target = fileTargetLufs(m.family), off = m.lufs - target;
    std::printf("%-32s %-9s %8.2f %8.2f %7.1f %+6.1f %+9.5f %9.4f %9.1f", m.file.c_str(), familyName(m.family),
                m.peakDb, m.lufs, target, off, m.dc, m.sub.peak, m.sub.shareDb);
    if (m.family == Family::music)
      std::printf(" %7.2f %6.2f\n", m.seam.jumpRatio, m.seam.levelRatio);
    else
      std::printf(" %7s %6s\n", "-", "-");
    const char* f = m.file.c_str();
    if (m.peakDb > maxFilePeakDb) findings.addf("%s peaks at %.2f dBFS (limit %.1f)", f, m.peakDb, maxFilePeakDb);
    const double tolerance = m.family == Family::music ? musicToleranceLu : familyToleranceLu;
    if (std::abs(off) > tolerance)
      findings.addf("%s is %+.1f LU off its family's level (limit +-%.1f)", f, off, tolerance);
    if (std::abs(m.dc) > maxDcOffset) findings.addf("%s has a DC offset of %+.4f (limit %.3f)", f, m.dc, maxDcOffset);
    if (m.sub.peak > maxSubsonicPeak)
      findings.addf("%s carries %.3f below 20 Hz (limit %.3f)", f, m.sub.peak, maxSubsonicPeak);
    if (m.family == Family::music && m.seam.jumpRatio > maxSeamJumpRatio)
      findings.addf("%s jumps at its loop seam (%.2f x the steps around it, limit %.1f)", f, m.seam.jumpRatio,
                    maxSeamJumpRatio);
    if (m.family == Family::music && m.seam.levelRatio < minSeamLevelRatio)
      findings.addf("%s changes level across its seam (%.2f, limit %.1f)", f, m.seam.levelRatio, minSeamLevelRatio);
  }
}

void printFamilies(const std::vector<Measured>& all) {
  std::printf("\n%-9s %6s %8s %8s %8s\n", "family", "files", "level", "lowest", "highest");
  for (Family family : {Family::taps, Family::words, Family::misses, Family::counts, Family::powerUps, Family::events,
                        Family::music}) {
    double sum = 0, low = 1e9, high = -1e9;
    int count = 0;
    for (const Measured& m : all) {
      if (m.family != family || m.file.rfind("aSnd/", 0) != 0) continue;
      // The music as it is heard: at its channel volume.
      const double heard = m.lufs + (family == Family::music ? 20 * std::log10(hexlume::kMusicVolume) : 0);
      sum += heard;
      low = std::min(low, heard);
      high = std::max(high, heard);
      ++count;
    }
    if (count) std::printf("%-9s %6d %8.2f %8.2f %8.2f\n", familyName(family), count, sum / count, low, high);
  }
  std::printf("(LUFS as heard: the music at channel volume %.2f; aSnd/ files)\n", hexlume::kMusicVolume);
}


struct Combo {
  std::vector<int> tones;  // indices into the tap tones, ascending
  double alonePeak = 0;    // the tones' own sum
  double overMusicPeak = 0;  // with the music at its worst moment under them
};

// Every multiset of n tap tones (tones may repeat: each tap picks one at random), started on
// one sample and sharing the frame as the mixer shares it, over every position of the music:
// the loudest sample that can come out. A mono effect goes to both output channels at its
// full gain (as the browser mixes it; the desktop mixer pans it lower), the music at its
// channel volume.
Combo worstCombo(const std::vector<const Signal*>& tones, const Signal& music, int n) {
  // The music's largest positive and negative sample per channel: some position in the loop
  // puts each of them under any sample of the combo.
  std::vector<double> top(music.channels, 0.0), bottom(music.channels, 0.0);
  for (std::size_t i = 0; i < music.samples.size(); ++i) {
    const auto c = i % static_cast<std::size_t>(music.channels);
    const double v = music.samples[i] * hexlume::kMusicVolume;
    top[c] = std::max(top[c], v);
    bottom[c] = std::min(bottom[c], v);
  }
  const double musicUp = *std::max_element(top.begin(), top.end());
  const double musicDown = -*std::min_element(bottom.begin(), bottom.end());
  Combo worst;
  std::vector<int> pick(n, 0);
  std::size_t longest = 0;
  for (const Signal* t : tones) longest = std::max(longest, t->frames());
  std::vector<double> sum(longest);
  const double gain = platform::AudioChannels::sharedStartGain(n);
  while (true) {
    std::fill(sum.begin(), sum.end(), 0.0);
    for (int k : pick)
      for (std::size_t f = 0; f < tones[k]->frames(); ++f) sum[f] += tones[k]->samples[f * tones[k]->channels] * gain;
    double alone = 0, over = 0;
    for (double v : sum) {
      alone = std::max(alone, std::abs(v));
      over = std::max(over, std::abs(v) + (v >= 0 ? musicUp : musicDown));
    }
    if (over > worst.overMusicPeak) worst = {pick, alone, over};
    // The next multiset in ascending order.
    int i = n - 1;
    while (i >= 0 && pick[i] == static_cast<int>(tones.size()) - 1) --i;
    if (i < 0) break;
    ++pick[i];
    for (int j = i + 1; j < n; ++j) pick[j] = pick[i];
  }
  return worst;
}

void printCombos(const std::vector<Measured>& all, Findings& findings) {
  std::vector<const Signal*> tones;
  const Signal* music = nullptr;
  for (const Measured& m : all) {
    if (m.file.rfind("aSnd/", 0) != 0) continue;
    if (m.family == Family::taps) tones.push_back(&m.signal);
    if (m.base == "FILE01111") music = &m.signal;
  }
  if (tones.empty() || !music) {
    findings.add("the tap tones or the game music are missing: no combo figures");
    return;
  }
  std::printf("\ntap tones started in one frame, over the game music at its worst moment\n");
  std::printf("%4s %10s %12s  %s\n", "taps", "alone dB", "w/ music dB", "worst pick");
  for (int n = 1; n <= comboTaps; ++n) {
    const Combo c = worstCombo(tones, *music, n);
    std::string pick;
    for (int k : c.tones) pick += "lumton_0" + std::to_string(k + 1) + " ";
    std::printf("%4d %10.2f %12.2f  %s\n", n, toDb(c.alonePeak), toDb(c.overMusicPeak), pick.c_str());
    if (n == comboTaps && toDb(c.overMusicPeak) > maxComboPeakDb)
      findings.addf("%d taps over the music peak at %.2f dBFS (limit %.1f)", n, toDb(c.overMusicPeak),
                    maxComboPeakDb);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--check")) {
    std::fprintf(stderr, "usage: soundmeter ASSETDIR [--check]\n");
    return 2;
  }
  const fs::path assets = argv[1];
  if (!fs::is_directory(assets / "snd") || !fs::is_directory(assets / "aSnd")) {
    std::fprintf(stderr, "soundmeter: %s holds no snd/ and aSnd/ folders\n", argv[1]);
    return 2;
  }
  Findings findings;
  const std::vector<Measured> all = measureAll(assets);
  printFiles(all, findings);
  printFamilies(all);
  printCombos(all, findings);
  const int status = findings.report();
  return argc == 3 ? status : 0;
}
