#pragma once
// Numbered audio channels, the way the game thinks about sound: short effects decoded once
// and played on the lowest free channel, two music streams on channels of their own, with
// per-channel volume, fades, pitch and a global pause for when the app is suspended.
// Backend-free: OpenAL lives in platform/sdl, the recording test double in platform/headless.
#include <functional>
#include <memory>
#include <string>

namespace platform {

// A loaded sound or stream. Backends derive their own kind from it; the game only holds
// handles. A null handle is what a failed load returns: playing it does nothing.
class Sound {
 public:
  virtual ~Sound() = default;
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  const std::string& path() const { return path_; }
  bool isStream() const { return isStream_; }
  // Length of one pass at pitch 1.
  double durationMs() const { return durationMs_; }

 protected:
  Sound(std::string path, bool isStream, double durationMs)
      : path_(std::move(path)), isStream_(isStream), durationMs_(durationMs) {}

 private:
  std::string path_;
  bool isStream_;
  double durationMs_;
};

using SoundHandle = std::shared_ptr<const Sound>;

struct PlayOptions {
  // 1..channelCount plays there and stops what played there; 0 takes the lowest free channel
  // numbered fromChannel or above.
  int channel = 0;
  int fromChannel = 1;
  // 0 plays once, n > 0 plays n more times after the first pass, -1 loops until stopped.
  int loops = 0;
  // Runs from update() once the channel is done with the sound: completed is true when it
  // played to its end, false when it was stopped or replaced.
  std::function<void(bool completed)> onComplete{};
};

class Audio {
 public:
  static constexpr int channelCount = 32;

  virtual ~Audio() = default;

  // Both print one console line and return a null handle when the file is missing or does
  // not decode; neither throws.
  virtual SoundHandle loadSound(const std::string& path) = 0;   // decoded into memory
  virtual SoundHandle loadStream(const std::string& path) = 0;  // decoded while it plays

  // Returns the channel used, 0 when nothing plays (null sound, no free channel, bad
  // channel number, no audio device).
  virtual int play(const SoundHandle& sound, PlayOptions options = {}) = 0;

  // Channel 0 means every channel for stop, fadeTo, seek and setPitch; for setVolume and
  // getVolume it means the master volume that scales all channels.
  virtual void stop(int channel) = 0;
  // Volumes are 0..1 and belong to the channel: they outlast the sound played on it.
  // setVolume cancels a running fade on that channel.
  virtual void setVolume(int channel, double volume) = 0;
  virtual double getVolume(int channel) const = 0;
  // Moves the channel's volume linearly to `volume` over `ms` on the update() clock. The
  // sound keeps playing at volume 0 when the fade ends there.
  virtual void fadeTo(int channel, double volume, double ms) = 0;
  // Moves the playing position of the sound on the channel to `ms` from its start.
  virtual void seek(int channel, double ms) = 0;
  // Pitch belongs to the channel's source like its volume; 1 is normal, must be > 0.
  virtual void setPitch(int channel, double pitch) = 0;
  virtual double getPitch(int channel) const = 0;

  // Pauses every channel that plays (their fades wait too); resume() lets them go on.
  virtual void pause() = 0;
  virtual void resume() = 0;

  // Playing: has a sound and is not paused. Active: has a sound, paused or not.
  virtual bool isPlaying(int channel) const = 0;
  virtual bool isChannelActive(int channel) const = 0;
  // The lowest channel >= from without a sound, 0 when all are taken.
  virtual int findFreeChannel(int from) const = 0;

  // Whether another application's audio (a music player) was playing; false on the desktop.
  virtual bool otherAudioIsPlaying() const = 0;

  // Called once per frame by the frame loop, right after the clock advanced: advances
  // fades to nowMs, refills streams, frees channels whose sound ended, runs completions.
  virtual void update(double nowMs) = 0;
  // The clock time from which update() has something to do that the game would notice: a
  // fade that moves, a completion to run, a sound that reaches its end; infinity when nothing
  // will. A frame loop that sleeps wakes for it (keeping streams fed is the backend's own
  // business between frames).
  virtual double nextUpdateDue() const = 0;
};

}  // namespace platform
