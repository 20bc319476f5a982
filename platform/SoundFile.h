#pragma once
// libsndfile behind a small reader: both audio backends open sounds through it, so a file
// that one of them refuses the other refuses too, with the same console line.
#include <cstdint>
#include <memory>
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace platform {

class SoundFile {
 public:
  // A file missing under its own name is read from NAME.ogg beside it, if there is one.
  // A missing file, one that does not decode, has no samples or more than two channels:
  // one console line naming the file, and null.
  static std::unique_ptr<SoundFile> open(const std::string& path);
  // Whether open() finds a file to read for path (it may still not decode).
  static bool isThere(const std::string& path);
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  // As the file's header tells it.
  std::int64_t frames() const { return frames_; }
  double durationMs() const { return frames_ * 1000.0 / sampleRate_; }

  // Reads up to `frames` frames of interleaved 16-bit samples; fewer at the end, 0 after it.
  std::int64_t read(std::int16_t* out, std::int64_t frames);
  bool seekFrame(std::int64_t frame);

 private:
  SoundFile(SNDFILE* file, int channels, int sampleRate, std::int64_t frames)
      : file_(file), channels_(channels), sampleRate_(sampleRate), frames_(frames) {}

  SNDFILE* file_;
  int channels_;
  int sampleRate_;
  std::int64_t frames_;
};

}  // namespace platform
