// libsndfile behind SoundDecoder: WAV, CAF, MP3 and Ogg Vorbis alike.
#include <sndfile.h>

#include "platform/SoundDecoder.h"

namespace platform {

namespace {

// Owns the open handle and closes it on destruction; a copy would close the same handle twice,
// hence the deleted copies.
class SndfileDecoder : public SoundDecoder {
 public:
  explicit SndfileDecoder(SNDFILE* file) : file_(file) {}
  ~SndfileDecoder() override { sf_close(file_); }
  SndfileDecoder(const SndfileDecoder&) = delete;
  SndfileDecoder& operator=(const SndfileDecoder&) = delete;

  // Counts frames, not samples: 1024 stereo frames need room for 2048 values in out.
  std::int64_t read(std::int16_t* out, std::int64_t count) override { return sf_readf_short(file_, out, count); }
  bool seekFrame(std::int64_t frame) override { return sf_seek(file_, frame, SEEK_SET) >= 0; }

 private:
  SNDFILE* file_;
};

}  // namespace

std::unique_ptr<SoundDecoder> SoundDecoder::open(const std::string& path, std::string& problem) {
  // libsndfile wants the format field zero when opening for reading.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    // With no handle to ask, a null argument fetches the error of the failed open.
    problem = sf_strerror(nullptr);
    return nullptr;
  }
  auto decoder = std::make_unique<SndfileDecoder>(file);
  decoder->channels = info.channels;
  decoder->sampleRate = info.samplerate;
  decoder->frames = info.frames;
  return decoder;
}

}  // namespace platform
