/*
 * Acts out sound playback in virtual time and logs every request. Public calls are recorded and
 * passed on to AudioChannels, while the voice methods keep a position and a total length per
 * channel. advanceVoice() moves the position with the clock and reports when a sound has run out.
 */
#include "platform/headless/RecordingAudio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/SoundFile.h"

namespace platform {

namespace {

class RecordedSound : public Sound {
 public:
  RecordedSound(std::string path, bool stream, double durationMs)
      : Sound(std::move(path), stream, durationMs) {}
};

// Virtual time is a sum of frame steps; a rounding error short of the end is the end.
constexpr double timeEpsilonMs = 1e-6;

}  // namespace

// The call is stamped and stored before the listener hears of it, so a listener finds it already
// in the log.
void RecordingAudio::record(AudioCall call) {
  call.timeMs = nowMs();
  calls_.add(call);
  if (listener_) listener_(calls_.latest());
}

std::vector<AudioCall> RecordingAudio::callsOf(const std::string& op) const {
  return calls_.of(op);
}

SoundHandle RecordingAudio::load(const std::string& path, bool stream) {
  // Decoding the header is enough to know how long the sound lasts.
  auto file = SoundFile::open(path);
  // Stays null when the file cannot be opened; the attempt is still recorded, with a value of 0.
  SoundHandle sound;
  if (file) sound = std::make_shared<RecordedSound>(path, stream, file->durationMs());
  record({.op = stream ? "loadStream" : "loadSound", .file = path,
          .value = sound ? sound->durationMs() : 0});
  return sound;
}

SoundHandle RecordingAudio::loadSound(const std::string& path) { return load(path, false); }
SoundHandle RecordingAudio::loadStream(const std::string& path) { return load(path, true); }

int RecordingAudio::play(const SoundHandle& sound, PlayOptions options) {
  // Read before the options are moved away. Unlike the calls below, play is recorded after the
  // base class has acted, because the channel is known only then.
  int loops = options.loops;
  int channel = AudioChannels::play(sound, std::move(options));
  record({.op = "play", .file = sound ? sound->path() : "", .channel = channel, .value = double(loops)});
  return channel;
}

void RecordingAudio::stop(int channel) {
  // Recorded first, so that the request stands in the log ahead of whatever it sets off; the calls
  // below do the same.
  record({.op = "stop", .channel = channel});
  AudioChannels::stop(channel);
}

void RecordingAudio::setVolume(int channel, double volume) {
  record({.op = "setVolume", .channel = channel, .value = volume});
  AudioChannels::setVolume(channel, volume);
}

void RecordingAudio::fadeTo(int channel, double volume, double ms) {
  record({.op = "fadeTo", .channel = channel, .value = volume, .ms = ms});
  AudioChannels::fadeTo(channel, volume, ms);
}

void RecordingAudio::seek(int channel, double ms) {
  record({.op = "seek", .channel = channel, .ms = ms});
  AudioChannels::seek(channel, ms);
}

void RecordingAudio::setPitch(int channel, double pitch) {
  record({.op = "setPitch", .channel = channel, .value = pitch});
  AudioChannels::setPitch(channel, pitch);
}

void RecordingAudio::pause() {
  record({.op = "pause"});
  AudioChannels::pause();
}

void RecordingAudio::resume() {
  record({.op = "resume"});
  AudioChannels::resume();
}

double RecordingAudio::positionMs(int channel) const {
  // Also guards the index below: channels count from 1, voices_ from 0.
  if (!isChannelActive(channel)) return 0;
  return voices_[channel - 1].positionMs;
}

bool RecordingAudio::startVoice(int channel, const Sound& sound, int loops) {
  // loops counts the repeats after the first pass: 1000 ms with 2 loops lasts 3000 ms. A negative
  // count is stored as -1, meaning endless.
  voices_[channel - 1] = {0, loops < 0 ? -1 : sound.durationMs() * (loops + 1)};
  return true;
}

void RecordingAudio::stopVoice(int channel) { voices_[channel - 1] = {}; }

void RecordingAudio::seekVoice(int channel, double ms) {
  // The position moves within the pass that is playing; the passes still to come stay.
  Voice& voice = voices_[channel - 1];
  // For a 1000 ms sound at 2300 ms, a seek to 100 gives 2100, still in the third pass. A sound of
  // no length counts as pass 0, which avoids dividing by zero.
  double length = this->channel(channel).sound->durationMs();
  double pass = length > 0 ? std::floor(voice.positionMs / length) : 0;
  voice.positionMs = pass * length + ms;
}

bool RecordingAudio::advanceVoice(int channel, double elapsedMs) {
  Voice& voice = voices_[channel - 1];
  // A higher pitch plays the samples faster, as the real mixer does.
  voice.positionMs += elapsedMs * this->channel(channel).pitch;
  // True means still playing. Endless voices are asked about first, since any position lies beyond
  // their total of -1.
  if (voice.totalMs < 0 || voice.positionMs < voice.totalMs - timeEpsilonMs) return true;
  record({.op = "end", .file = this->channel(channel).sound->path(), .channel = channel});
  return false;
}

double RecordingAudio::voiceTimeLeftMs(int channel) const {
  const Voice& voice = voices_[channel - 1];
  if (voice.totalMs < 0) return std::numeric_limits<double>::infinity();
  // Sound left is turned into clock time: 1000 ms at pitch 2 is over in 500 ms.
  return std::max(0.0, voice.totalMs - voice.positionMs) / this->channel(channel).pitch;
}

}  // namespace platform
