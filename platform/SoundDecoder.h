#pragma once
// What a SoundFile reads its samples through. The desktop decodes with libsndfile
// (SndfileDecoder.cpp), which reads every format the game's files come in; the browser build
// ships only Ogg Vorbis and decodes with libvorbisfile alone (sdl/web/VorbisDecoder.cpp), which
// spares its download libsndfile's other codecs.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class SoundDecoder {
 public:
  // Null, with what went wrong in `problem`, when the file does not decode.
  static std::unique_ptr<SoundDecoder> open(const std::string& path, std::string& problem);
  virtual ~SoundDecoder() = default;

  // Reads up to `frames` frames of interleaved 16-bit samples; fewer at the end, 0 after it.
  virtual std::int64_t read(std::int16_t* out, std::int64_t frames) = 0;
  virtual bool seekFrame(std::int64_t frame) = 0;

  int channels = 0;
  int sampleRate = 0;
  std::int64_t frames = 0;  // as the file's header tells it
};

}  // namespace platform
