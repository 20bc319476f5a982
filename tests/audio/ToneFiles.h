/*
 * Synthesises sine tones, encodes them with libsndfile and hands back the paths for audio code to
 * load. A Tone describes the signal, and its format picks both the file's extension and the
 * libsndfile code, so those two mappings have to stay in step. The paths are good only as long as
 * the ToneFolder that gave them exists.
 */
#pragma once
// Small sound files made on the spot with libsndfile, so the audio tests depend on nothing
// but the formats themselves.
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace hexlume::test {

enum class Format { wav, caf, mp3, ogg };

inline const char* extension(Format format) {
  switch (format) {
    case Format::wav: return "wav";
    case Format::caf: return "caf";
    case Format::mp3: return "mp3";
    case Format::ogg: return "ogg";
  }
  return "wav";
}

// libsndfile needs a container and an encoding combined in one value before it can open a file for
// writing.
inline int sndfileFormat(Format format) {
  switch (format) {
    case Format::wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case Format::caf: return SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    case Format::mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    case Format::ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  }
  return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
}

// Length in seconds is frames / sampleRate whatever the channel count, so the defaults make 4410 /
// 44100 = 100 ms.
struct Tone {
  Format format = Format::wav;
  int frames = 4410;
  int sampleRate = 44100;
  int channels = 1;
  double frequency = 441;  // 100 samples a period at 44.1 kHz
  double amplitude = 0.5;
};

// A folder of tone files that goes away with the test.
class ToneFolder {
 public:
  // Returns an empty path when the file cannot be opened. A second call with the same name and
  // format writes to the same path.
  std::filesystem::path write(const std::string& name, const Tone& tone) const {
    std::filesystem::path path = folder_.path() / (name + "." + extension(tone.format));
    SF_INFO info{};
    info.samplerate = tone.sampleRate;
    info.channels = tone.channels;
    info.format = sndfileFormat(tone.format);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return {};
    // Samples are interleaved: frame i of channel c sits at i * channels + c, so 100 stereo frames
    // take 200 floats. Each channel carries the same wave.
    std::vector<float> samples(static_cast<size_t>(tone.frames) * tone.channels);
    for (int i = 0; i < tone.frames; ++i)
      for (int c = 0; c < tone.channels; ++c)
        samples[i * tone.channels + c] = static_cast<float>(
            tone.amplitude * std::sin(2 * M_PI * tone.frequency * i / tone.sampleRate));
    // This call counts frames, not single samples, so the channel count must not be multiplied in.
    sf_writef_float(file, samples.data(), tone.frames);
    // Closing completes the file, so it has to come before the path is handed out.
    sf_close(file);
    return path;
  }

  // Here name includes any extension. The temporary stream closes at the end of its statement, so
  // the text is written out before the path returns.
  std::filesystem::path writeText(const std::string& name, const std::string& text) const {
    std::filesystem::path path = folder_.path() / name;
    std::ofstream(path) << text;
    return path;
  }

  // Creates nothing: the path is missing only while no file of that name has been written.
  std::filesystem::path missing(const std::string& name) const { return folder_.path() / name; }

 private:
  platform::TemporaryFolder folder_{"hexlume-audio-test"};
};

// Counts newline characters, so a last line without one is left out: "a\nb" gives 1.
inline int countLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

}  // namespace hexlume::test
