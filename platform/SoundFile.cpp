/*
 * Opens a sound for the backends by choosing a file, decoding it and rejecting what cannot be
 * played. Each refusal prints a console line and yields null, so a SoundFile that exists has one
 * or two channels, a positive rate and at least one frame by its header. Reading and seeking then
 * pass straight to the decoder.
 */
#include "platform/SoundFile.h"

#include "platform/SoundDecoder.h"

#include <filesystem>
#include <iostream>

namespace platform {

namespace {

// The desktop package and the browser build ship every sound as Ogg Vorbis beside the name
// the game asks for (a tenth of the bytes); the build tree keeps the generated originals.
std::string fileToRead(const std::string& requested) {
  // The error_code overload reports a failure as false instead of throwing.
  std::error_code error;
  if (std::filesystem::is_regular_file(requested, error)) return requested;
  // "music/a.wav" becomes "music/a.ogg". The result may not exist either, so callers check it
  // again.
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
  std::string problem;
  auto decoder = SoundDecoder::open(path, problem);
  if (!decoder) {
    std::cout << "Audio: sound file " << path << " does not decode (" << problem << "), it stays silent\n";
    return nullptr;
  }
  // The positive sample rate also keeps durationMs() from dividing by zero.
  if (decoder->channels < 1 || decoder->channels > 2)
    problem = "has more than two channels";
  else if (decoder->frames <= 0 || decoder->sampleRate <= 0)
    problem = "has no samples";
  if (!problem.empty()) {
    std::cout << "Audio: sound file " << path << " " << problem << ", it stays silent\n";
    return nullptr;
  }
  // The constructor is private, so make_unique could not call it.
  return std::unique_ptr<SoundFile>(new SoundFile(std::move(decoder)));
}

SoundFile::SoundFile(std::unique_ptr<SoundDecoder> decoder) : decoder_(std::move(decoder)) {}
// Defined here because the header only declares SoundDecoder, and unique_ptr needs the complete
// type to delete it.
SoundFile::~SoundFile() = default;

int SoundFile::channels() const { return decoder_->channels; }
int SoundFile::sampleRate() const { return decoder_->sampleRate; }
std::int64_t SoundFile::frames() const { return decoder_->frames; }

std::int64_t SoundFile::read(std::int16_t* out, std::int64_t frames) { return decoder_->read(out, frames); }

bool SoundFile::seekFrame(std::int64_t frame) { return decoder_->seekFrame(frame); }

}  // namespace platform
