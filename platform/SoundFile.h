#pragma once
// A small reader of sound files: both audio backends open sounds through it, so a file that
// one of them refuses the other refuses too, with the same console line.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class SoundDecoder;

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

  int channels() const;
  int sampleRate() const;
  // As the file's header tells it.
  std::int64_t frames() const;
  double durationMs() const { return frames() * 1000.0 / sampleRate(); }

  // Reads up to `frames` frames of interleaved 16-bit samples; fewer at the end, 0 after it.
  std::int64_t read(std::int16_t* out, std::int64_t frames);
  bool seekFrame(std::int64_t frame);

 private:
  explicit SoundFile(std::unique_ptr<SoundDecoder> decoder);

  std::unique_ptr<SoundDecoder> decoder_;
};

}  // namespace platform
