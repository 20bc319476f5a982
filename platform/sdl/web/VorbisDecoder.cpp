// libvorbisfile behind SoundDecoder: the browser build's sounds are all Ogg Vorbis.
#include <vorbis/vorbisfile.h>

#include "platform/SoundDecoder.h"

namespace platform {

namespace {

class VorbisDecoder : public SoundDecoder {
 public:
  VorbisDecoder() = default;
  ~VorbisDecoder() override {
    if (opened_) ov_clear(&file_);
  }
  VorbisDecoder(const VorbisDecoder&) = delete;
  VorbisDecoder& operator=(const VorbisDecoder&) = delete;

  // The file is read in place: libvorbisfile keeps pointers into its OggVorbis_File.
  bool openFile(const std::string& path) { return opened_ = ov_fopen(path.c_str(), &file_) == 0; }
  OggVorbis_File& file() { return file_; }

  std::int64_t read(std::int16_t* out, std::int64_t count) override {
    const long frameBytes = 2L * channels;
    char* bytes = reinterpret_cast<char*>(out);
    long wanted = static_cast<long>(count) * frameBytes, done = 0;
    int section = 0;
    while (done < wanted) {
      // Little-endian, 16-bit, signed: the samples as the mixer takes them.
      long got = ov_read(&file_, bytes + done, static_cast<int>(wanted - done), 0, 2, 1, &section);
      if (got == OV_HOLE) continue;  // a gap in the stream: decoding goes on after it
      if (got <= 0) break;
      done += got;
    }
    return done / frameBytes;
  }
  bool seekFrame(std::int64_t frame) override { return ov_pcm_seek(&file_, frame) == 0; }

 private:
  OggVorbis_File file_{};
  bool opened_ = false;
};

}  // namespace

std::unique_ptr<SoundDecoder> SoundDecoder::open(const std::string& path, std::string& problem) {
  auto decoder = std::make_unique<VorbisDecoder>();
  if (!decoder->openFile(path)) {
    problem = "not an Ogg Vorbis file";
    return nullptr;
  }
  const vorbis_info* info = ov_info(&decoder->file(), -1);
  decoder->channels = info->channels;
  decoder->sampleRate = static_cast<int>(info->rate);
  decoder->frames = ov_pcm_total(&decoder->file(), -1);
  return decoder;
}

}  // namespace platform
