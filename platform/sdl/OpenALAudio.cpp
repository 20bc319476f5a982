#include "platform/sdl/OpenALAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>
#endif

#include <algorithm>
#include <iostream>
#include <limits>
#include <vector>

#include "platform/SoundFile.h"
#include "platform/sdl/BackgroundWork.h"

namespace platform {

namespace {

// 4 x 8192 frames hold about 0.7 s of 44.1 kHz music: a long frame (a scene being built)
// does not starve the source, and seeking only re-decodes a little.
constexpr int streamBufferCount = 4;
constexpr std::int64_t streamBufferFrames = 8192;
// How often a stream waiting for its file looks whether the file has come.
constexpr double lateFileCheckMs = 100;

ALenum formatFor(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

bool reportALError(const char* what, const std::string& path) {
  ALenum error = alGetError();
  if (error == AL_NO_ERROR) return false;
  std::cout << "Audio: OpenAL refused to " << what << " " << path << " (error 0x" << std::hex
            << error << std::dec << "), it stays silent\n";
  return true;
}

}  // namespace

struct OpenALAudio::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
#ifndef __EMSCRIPTEN__
  // Null where the device cannot pause (a loopback device, another OpenAL). A browser page's
  // audio is left running: it is the page's to suspend.
  LPALCDEVICEPAUSESOFT pause = nullptr;
  LPALCDEVICERESUMESOFT resume = nullptr;
#endif

  static std::shared_ptr<Device> open(const std::string& name) {
    auto device = std::make_shared<Device>();
    device->device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (device->device) device->context = alcCreateContext(device->device, nullptr);
#ifndef __EMSCRIPTEN__
    if (device->context && alcIsExtensionPresent(device->device, "ALC_SOFT_pause_device")) {
      device->pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device->device, "alcDevicePauseSOFT"));
      device->resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device->device, "alcDeviceResumeSOFT"));
    }
#endif
    return device;
  }
  bool canPause() const {
#ifndef __EMSCRIPTEN__
    return pause && resume;
#else
    return false;
#endif
  }
  void setPaused(bool on) const {
#ifndef __EMSCRIPTEN__
    on ? pause(device) : resume(device);
#else
    (void)on;
#endif
  }
  // The current context is process-wide in OpenAL; two apps in one process each have their
  // own, so every entry point makes its own current first.
  void makeCurrent() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }
  ~Device() {
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
  }
};

struct OpenALAudio::Voice {
  ALuint source = 0;
  double gain = 1;  // as last given to the source
  std::array<ALuint, streamBufferCount> streamBuffers{};
  // Set while a stream plays on this channel.
  std::unique_ptr<SoundFile> stream;
  int streamLoopsLeft = 0;  // passes still to start after the current one; -1 forever
  bool streamDrained = false;
  std::vector<std::int16_t> scratch;
  // For seeking within the current pass of a sound decoded into memory.
  int staticRate = 0;
  ALint staticFrames = 0;
  bool staticQueued = false;
  // A stream waiting for its file, which is on the way.
  std::string latePath;
  int lateLoops = 0;
};

namespace {

// A sound is decoded and handed to OpenAL the first time it plays, not when the game loads
// it: the game loads every effect before its first frame, and most of them wait minutes for a
// game to play them (or never play, in the menu). One effect decodes well within a frame. The
// buffer lives on the device of that first play, which the sound keeps open for as long as it
// needs it.
class OpenALSound : public Sound {
 public:
  OpenALSound(std::string path, double durationMs) : Sound(std::move(path), false, durationMs) {}
  ~OpenALSound() override {
    if (!device_ || !buffer_) return;
    device_->makeCurrent();
    alDeleteBuffers(1, &buffer_);
  }
  // 0 when the file did not decode (one console line said so, the first time).
  ALuint buffer(const std::shared_ptr<OpenALAudio::Device>& device) const {
    if (!decoded_) decode(device);
    return buffer_;
  }
  int sampleRate() const { return sampleRate_; }
  ALint frames() const { return frames_; }

 private:
  void decode(const std::shared_ptr<OpenALAudio::Device>& device) const;

  // Filled on the first play, by a sound the game holds as const.
  mutable std::shared_ptr<OpenALAudio::Device> device_;
  mutable bool decoded_ = false;
  mutable ALuint buffer_ = 0;
  mutable int sampleRate_ = 0;
  mutable ALint frames_ = 0;
};

void OpenALSound::decode(const std::shared_ptr<OpenALAudio::Device>& device) const {
  decoded_ = true;
  device_ = device;
  auto file = SoundFile::open(path());
  if (!file) return;
  // The header's frame count is only an estimate for compressed files: read to the end.
  std::vector<std::int16_t> samples;
  std::vector<std::int16_t> chunk(streamBufferFrames * file->channels());
  while (std::int64_t got = file->read(chunk.data(), streamBufferFrames))
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * file->channels());
  if (samples.empty()) {
    std::cout << "Audio: sound file " << path() << " decodes to nothing, it stays silent\n";
    return;
  }
  device_->makeCurrent();
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, formatFor(file->channels()), samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), file->sampleRate());
  if (reportALError("load", path())) {
    alDeleteBuffers(1, &buffer);
    return;
  }
  buffer_ = buffer;
  sampleRate_ = file->sampleRate();
  frames_ = static_cast<ALint>(samples.size() / file->channels());
}

class OpenALStream : public Sound {
 public:
  OpenALStream(std::string path, double durationMs) : Sound(std::move(path), true, durationMs) {}
};

}  // namespace

OpenALAudio::OpenALAudio(const std::string& deviceName) { adopt(Device::open(deviceName), deviceName); }

OpenALAudio::OpenALAudio(StillOpening) {}

std::unique_ptr<OpenALAudio> OpenALAudio::openInBackground() {
#ifdef __EMSCRIPTEN__
  // A page has one thread and its audio is ready at once: it opens with the page, as always.
  return std::make_unique<OpenALAudio>();
#else
  std::unique_ptr<OpenALAudio> audio(new OpenALAudio(StillOpening{}));
  audio->opening_ = std::async(sdl::backgroundWork, [] { return Device::open({}); });
  return audio;
#endif
}

bool OpenALAudio::ready() {
  if (opening_.valid()) adopt(opening_.get(), {});
  return device_ != nullptr;
}

OpenALAudio::OpenALAudio(std::shared_ptr<Device> device) { adopt(std::move(device), "loopback"); }

std::unique_ptr<OpenALAudio> OpenALAudio::openLoopback(int sampleRate) {
  auto device = std::make_shared<Device>();
#ifdef __EMSCRIPTEN__
  // The browser's OpenAL plays through WebAudio only and cannot render on demand.
  (void)sampleRate;
#else
  auto openLoopbackDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  if (openLoopbackDevice) device->device = openLoopbackDevice(nullptr);
  if (device->device) {
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT, ALC_FREQUENCY, sampleRate, 0};
    device->context = alcCreateContext(device->device, attributes);
  }
#endif
  return std::unique_ptr<OpenALAudio>(new OpenALAudio(std::move(device)));
}

void OpenALAudio::renderLoopback(std::int16_t* out, int frames) {
  // Silence unless a loopback device fills it: a real device refuses to render on demand.
  std::fill(out, out + 2 * frames, std::int16_t{0});
#ifndef __EMSCRIPTEN__
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
      alcGetProcAddress(device_ ? device_->device : nullptr, "alcRenderSamplesSOFT"));
  if (!render) return;
  device_->makeCurrent();
  render(device_->device, out, frames);
#endif
}

void OpenALAudio::adopt(std::shared_ptr<Device> device, const std::string& deviceName) {
  if (!device->context) {
    std::cout << "Audio: no audio device"
              << (deviceName.empty() ? std::string() : " \"" + deviceName + "\"")
              << " could be opened, sounds stay silent\n";
    return;
  }
  device->makeCurrent();
  alGetError();
  std::array<ALuint, channelCount> sources{};
  alGenSources(channelCount, sources.data());
  if (alGetError() != AL_NO_ERROR) {
    std::cout << "Audio: the audio device has no room for " << channelCount
              << " channels, sounds stay silent\n";
    return;
  }
  for (int i = 0; i < channelCount; ++i) {
    voices_[i] = std::make_unique<Voice>();
    voices_[i]->source = sources[i];
    alGenBuffers(streamBufferCount, voices_[i]->streamBuffers.data());
  }
  device_ = std::move(device);
}

OpenALAudio::~OpenALAudio() {
  if (opening_.valid()) opening_.wait();  // the worker's device closes with the future
  if (!device_) return;
  device_->makeCurrent();
  for (auto& v : voices_) {
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    alDeleteSources(1, &v->source);
    alDeleteBuffers(streamBufferCount, v->streamBuffers.data());
  }
}

SoundHandle OpenALAudio::loadSound(const std::string& path) {
  if (isLate(path)) return std::make_shared<OpenALSound>(path, 0);
  // Opened here to refuse a bad file at load time, as before the game starts; the samples
  // come on the first play.
  auto file = SoundFile::open(path);
  if (!file) return nullptr;
  return std::make_shared<OpenALSound>(path, file->durationMs());
}

SoundHandle OpenALAudio::loadStream(const std::string& path) {
  if (isLate(path)) return std::make_shared<OpenALStream>(path, 0);
  // Opened here only to refuse a bad file at load time; each play decodes with its own reader.
  auto file = SoundFile::open(path);
  if (!file) return nullptr;
  return std::make_shared<OpenALStream>(path, file->durationMs());
}

bool OpenALAudio::startVoice(int channel, const Sound& sound, int loops) {
  if (!ready()) return false;
  wakeDevice();
  device_->makeCurrent();
  Voice& v = voice(channel);
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, 0);
  alGetError();
  if (sound.isStream()) return startStream(v, sound.path(), loops);
  if (isLate(sound.path())) {
    late_.fetch(sound.path());
    return false;
  }

  auto* loaded = dynamic_cast<const OpenALSound*>(&sound);
  const ALuint buffer = loaded ? loaded->buffer(device_) : 0;
  if (!buffer) return false;
  v.staticRate = loaded->sampleRate();
  v.staticFrames = loaded->frames();
  if (loops == -1) {
    v.staticQueued = false;
    alSourcei(v.source, AL_LOOPING, AL_TRUE);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
  } else {
    // Repeats are the same buffer queued again: they follow each other without a gap.
    v.staticQueued = true;
    alSourcei(v.source, AL_LOOPING, AL_FALSE);
    std::vector<ALuint> passes(loops + 1, buffer);
    alSourceQueueBuffers(v.source, static_cast<ALsizei>(passes.size()), passes.data());
  }
  alSourcePlay(v.source);
  return !reportALError("play", sound.path());
}

bool OpenALAudio::isLate(const std::string& path) const {
  return late_.comesLater && late_.comesLater(path) && !SoundFile::isThere(path);
}

bool OpenALAudio::startStream(Voice& v, const std::string& path, int loops) {
  v.latePath.clear();
  if (isLate(path)) {
    late_.fetch(path);
    v.latePath = path;
    v.lateLoops = loops;
    return true;
  }
  v.stream = SoundFile::open(path);
  if (!v.stream) return false;
  alSourcei(v.source, AL_LOOPING, AL_FALSE);
  v.streamLoopsLeft = loops;
  v.streamDrained = false;
  v.scratch.resize(streamBufferFrames * v.stream->channels());
  queueStreamBuffers(v);
  alSourcePlay(v.source);
  if (reportALError("stream", path)) {
    v.stream.reset();
    return false;
  }
  return true;
}

// Fills every stream buffer that is not queued yet. A looping stream jumps back to frame 0
// inside the buffer, so the loop point is sample-exact.
void OpenALAudio::queueStreamBuffers(Voice& v) {
  ALint queued = 0;
  alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
  std::vector<ALuint> free;
  if (queued == 0) {
    free.assign(v.streamBuffers.begin(), v.streamBuffers.end());
  } else {
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    free.resize(processed);
    if (processed > 0) alSourceUnqueueBuffers(v.source, processed, free.data());
  }
  const int channels = v.stream->channels();
  for (ALuint buffer : free) {
    std::int64_t filled = 0;
    bool justLooped = false;
    while (!v.streamDrained && filled < streamBufferFrames) {
      std::int64_t got = v.stream->read(v.scratch.data() + filled * channels,
                                        streamBufferFrames - filled);
      filled += got;
      if (got > 0) {
        justLooped = false;
        continue;
      }
      // Nothing right after a jump back means the file gives nothing at all: stop there
      // rather than loop forever.
      if (v.streamLoopsLeft == 0 || justLooped || !v.stream->seekFrame(0)) {
        v.streamDrained = true;
      } else {
        justLooped = true;
        if (v.streamLoopsLeft > 0) --v.streamLoopsLeft;
      }
    }
    if (filled == 0) break;
    alBufferData(buffer, formatFor(channels), v.scratch.data(),
                 static_cast<ALsizei>(filled * channels * sizeof(std::int16_t)),
                 v.stream->sampleRate());
    alSourceQueueBuffers(v.source, 1, &buffer);
  }
}

void OpenALAudio::stopVoice(int channel) {
  if (!ready()) return;
  device_->makeCurrent();
  Voice& v = voice(channel);
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, 0);
  v.stream.reset();
  v.latePath.clear();
}

void OpenALAudio::setVoiceGain(int channel, double gain) {
  if (!ready()) return;
  voice(channel).gain = gain;
  if (gain > 0 && isPlaying(channel)) wakeDevice();  // faded in again
  device_->makeCurrent();
  alSourcef(voice(channel).source, AL_GAIN, static_cast<ALfloat>(gain));
}

void OpenALAudio::setVoicePitch(int channel, double pitch) {
  if (!ready()) return;
  device_->makeCurrent();
  alSourcef(voice(channel).source, AL_PITCH, static_cast<ALfloat>(pitch));
}

void OpenALAudio::pauseVoice(int channel) {
  if (!ready()) return;
  device_->makeCurrent();
  alSourcePause(voice(channel).source);
}

void OpenALAudio::resumeVoice(int channel) {
  if (!ready()) return;
  wakeDevice();
  device_->makeCurrent();
  alSourcePlay(voice(channel).source);
}

void OpenALAudio::seekVoice(int channel, double ms) {
  if (!ready()) return;
  device_->makeCurrent();
  Voice& v = voice(channel);
  if (v.stream) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.stream->seekFrame(static_cast<std::int64_t>(ms * v.stream->sampleRate() / 1000.0));
    v.streamDrained = false;
    queueStreamBuffers(v);
    // A paused channel starts again on resume().
    if (!this->channel(channel).paused) alSourcePlay(v.source);
    return;
  }
  ALint offset = std::min(static_cast<ALint>(ms * v.staticRate / 1000.0), v.staticFrames - 1);
  if (v.staticQueued) {
    // Offsets of a queue count from its first buffer, passes already played included.
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    offset += processed * v.staticFrames;
  }
  alSourcei(v.source, AL_SAMPLE_OFFSET, offset);
}

bool OpenALAudio::advanceVoice(int channel, double) {
  if (!ready()) return false;
  device_->makeCurrent();
  Voice& v = voice(channel);
  if (!v.latePath.empty()) startArrivedStream(v);
  if (!v.latePath.empty()) return true;
  if (v.stream) keepStreamFed(v);
  ALint state = AL_STOPPED;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  return state != AL_STOPPED;
}

void OpenALAudio::startArrivedStream(Voice& v) {
  if (!SoundFile::isThere(v.latePath)) return;
  const std::string path = v.latePath;
  startStream(v, path, v.lateLoops);
}

void OpenALAudio::keepStreamFed(Voice& v) {
  queueStreamBuffers(v);
  ALint state = AL_STOPPED, queued = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
  // The source ran dry before it was refilled (a long frame): go on playing.
  if (state == AL_STOPPED && queued > 0) alSourcePlay(v.source);
}

double OpenALAudio::voiceTimeLeftMs(int channel) const {
  constexpr double never = std::numeric_limits<double>::infinity();
  if (!device_) return 0;
  const Voice& v = voice(channel);
  if (!v.latePath.empty()) return never;
  // A stream that still has something to decode is kept fed between frames; its end, and
  // that of a sound in memory, is where the game hears of it.
  if (v.stream) return v.streamDrained ? 0 : never;
  if (!v.staticQueued) return never;  // loops until stopped
  if (v.staticRate <= 0) return 0;
  device_->makeCurrent();
  ALint offset = 0;
  alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);  // from the first pass of the queue
  double framesLeft = static_cast<double>(this->channel(channel).loops + 1) * v.staticFrames - offset;
  return std::max(0.0, framesLeft) * 1000.0 / v.staticRate / this->channel(channel).pitch;
}

// A sound that starts on a paused device would stand still at its first sample: the device
// wakes first, and the sound starts whole with the next mix.
void OpenALAudio::wakeDevice() {
  if (devicePaused_) device_->setPaused(false);
  devicePaused_ = false;
  quietSinceMs_ = nowMs();
}

// Music faded out keeps running at no volume until it is played again, which starts it from
// its beginning: where it stands meanwhile is never heard, and it may stand still. A sound
// that ends by itself must get to its end, heard or not, for the game to hear of it.
bool OpenALAudio::keepsDeviceAwake() const {
  for (int ch = 1; ch <= channelCount; ++ch)
    if (isPlaying(ch) && (voice(ch).gain > 0 || channel(ch).loops != -1)) return true;
  return false;
}

void OpenALAudio::update(double nowMs) {
  AudioChannels::update(nowMs);
  if (!device_ || !device_->canPause() || devicePaused_) return;
  if (keepsDeviceAwake()) {
    quietSinceMs_ = this->nowMs();
  } else if (this->nowMs() - quietSinceMs_ >= quietBeforePauseMs) {
    device_->setPaused(true);
    devicePaused_ = true;
  }
}

double OpenALAudio::nextUpdateDue() const {
  const double due = AudioChannels::nextUpdateDue();
  // A loop that sleeps wakes to pause the device once it has been quiet long enough.
  if (!device_ || !device_->canPause() || devicePaused_ || keepsDeviceAwake()) return due;
  return std::min(due, quietSinceMs_ + quietBeforePauseMs);
}

double OpenALAudio::streamRefillIntervalMs() const {
  double interval = std::numeric_limits<double>::infinity();
  if (!device_) return interval;
  for (int ch = 1; ch <= channelCount; ++ch) {
    const Voice& v = voice(ch);
    if (!v.latePath.empty() && !channel(ch).paused) interval = std::min(interval, lateFileCheckMs);
    if (!v.stream || v.streamDrained || channel(ch).paused) continue;
    double bufferMs = 1000.0 * streamBufferFrames / v.stream->sampleRate() / channel(ch).pitch;
    interval = std::min(interval, 1.25 * bufferMs);
  }
  return interval;
}

void OpenALAudio::refillStreams() {
  if (!device_) return;
  device_->makeCurrent();
  for (int ch = 1; ch <= channelCount; ++ch)
    if (Voice& v = voice(ch); channel(ch).paused) {
      continue;
    } else if (!v.latePath.empty()) {
      startArrivedStream(v);
    } else if (v.stream) {
      keepStreamFed(v);
    }
}

}  // namespace platform
