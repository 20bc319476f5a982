#include "platform/SoundFile.h"

#include <sndfile.h>

#include <filesystem>
#include <iostream>

namespace platform {

namespace {

// The desktop package and the browser build ship every sound as Ogg Vorbis beside the name
// the game asks for (a tenth of the bytes); the build tree keeps the generated originals.
std::string fileToRead(const std::string& requested) {
  std::error_code error;
  if (std::filesystem::is_regular_file(requested, error)) return requested;
  return std::filesystem::path(requested).replace_extension(".ogg").string();
}

}  // namespace

bool SoundFile::isThere(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(fileToRead(path), error);
}

std::unique_ptr<SoundFile> SoundFile::open(const std::string& requested) {
  std::error_code error;
  const std::string path = fileToRead(requested);
  if (!std::filesystem::is_regular_file(path, error)) {
    std::cout << "Audio: sound file " << requested << " not found (nor " << path
              << "), it stays silent\n";
    return nullptr;
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    std::cout << "Audio: sound file " << path << " does not decode (" << sf_strerror(nullptr)
              << "), it stays silent\n";
    return nullptr;
  }
  const char* problem = nullptr;
  if (info.channels < 1 || info.channels > 2)
    problem = "has more than two channels";
  else if (info.frames <= 0 || info.samplerate <= 0)
    problem = "has no samples";
  if (problem) {
    std::cout << "Audio: sound file " << path << " " << problem << ", it stays silent\n";
    sf_close(file);
    return nullptr;
  }
  return std::unique_ptr<SoundFile>(
      new SoundFile(file, info.channels, info.samplerate, info.frames));
}

SoundFile::~SoundFile() { sf_close(file_); }

std::int64_t SoundFile::read(std::int16_t* out, std::int64_t frames) {
  return sf_readf_short(file_, out, frames);
}

bool SoundFile::seekFrame(std::int64_t frame) { return sf_seek(file_, frame, SEEK_SET) >= 0; }

}  // namespace platform
