#pragma once
// The channel rules every audio backend shares: which channel a sound lands on, what a
// named channel does to the sound already there, volumes, fades on the frame clock, pitch,
// the global pause and when completions run. A backend only moves "voices" (one per
// channel) through the protected hooks below, so the real mixer and the recording test
// double cannot drift apart in these rules.
#include <array>
#include <functional>
#include <vector>

#include "platform/Audio.h"

namespace platform {

struct ChannelFade {
  double fromVolume = 0, toVolume = 0;
  double startMs = 0, durationMs = 0;
};

// What a channel holds; readable by tests and traces through AudioChannels::channel().
struct ChannelState {
  SoundHandle sound;  // null when the channel is free
  int loops = 0;      // as given to play()
  bool paused = false;
  double volume = 1;
  // The part of its volume a sound in memory gets for having started in the same frame as
  // others (AudioChannels::sharedStartGain); 1 for one that started alone and for a stream.
  double startShare = 1;
  double pitch = 1;
  bool fading = false;
  ChannelFade fade;
  double pausedAtMs = 0;
  std::function<void(bool completed)> onComplete;
};

class AudioChannels : public Audio {
 public:
  int play(const SoundHandle& sound, PlayOptions options = {}) override;
  void stop(int channel) override;
  void setVolume(int channel, double volume) override;
  double getVolume(int channel) const override;
  void fadeTo(int channel, double volume, double ms) override;
  void seek(int channel, double ms) override;
  void setPitch(int channel, double pitch) override;
  double getPitch(int channel) const override;
  void pause() override;
  void resume() override;
  bool isPlaying(int channel) const override;
  bool isChannelActive(int channel) const override;
  int findFreeChannel(int from) const override;
  bool otherAudioIsPlaying() const override { return false; }
  void update(double nowMs) override;
  double nextUpdateDue() const override;

  // Effects that start in one frame start on one sample and ring together, so their peaks
  // add up: five tap tones of a combo would be five times as high as one. Each of `voices`
  // such sounds plays at voices^-3/4 of its volume, so their summed peak grows with only the
  // fourth root of their number and a combo sounds a little softer than a single tap, never
  // like a pile-up.
  static double sharedStartGain(int voices);

  // The state of channel 1..channelCount; a free, untouched channel for any other number.
  const ChannelState& channel(int channel) const;
  // The clock of the last update().
  double nowMs() const { return nowMs_; }

 protected:
  AudioChannels() = default;

  // Hooks, always called with a valid channel number. The channel's state (volume, pitch,
  // loops) is already set when startVoice runs.
  virtual bool startVoice(int channel, const Sound& sound, int loops) = 0;  // false: silent
  virtual void stopVoice(int channel) = 0;
  virtual void setVoiceGain(int channel, double gain) = 0;  // channel volume x master
  virtual void setVoicePitch(int channel, double pitch) = 0;
  virtual void pauseVoice(int channel) = 0;
  virtual void resumeVoice(int channel) = 0;
  virtual void seekVoice(int channel, double ms) = 0;
  // Lets a playing voice run for elapsedMs more of the clock (refilling streams, counting
  // virtual time); returns false once the voice has played its last pass.
  virtual bool advanceVoice(int channel, double elapsedMs) = 0;
  // Clock time left until a playing voice ends or needs update() for another reason; infinity
  // for one that plays on until it is stopped. 0 when the backend cannot tell: every frame.
  virtual double voiceTimeLeftMs(int channel) const = 0;

 private:
  ChannelState& at(int channel) { return channels_[channel - 1]; }
  const ChannelState& at(int channel) const { return channels_[channel - 1]; }
  bool checkChannel(int channel, const char* operation) const;
  void release(int channel, bool completed);
  void applyGain(int channel);
  void setVolumeOf(int channel, double volume);
  void fadeOne(int channel, double volume, double ms);
  void advanceFade(int channel);
  void shareTheFrame(int channel);
  void applyFrameShares();

  std::array<ChannelState, channelCount> channels_;
  ChannelState freeChannel_;
  double masterVolume_ = 1;
  double nowMs_ = 0;
  bool clockStarted_ = false;
  std::vector<std::function<void()>> dueCompletions_;
  // The channels whose sounds in memory started since the last update().
  std::vector<int> startedThisFrame_;
};

}  // namespace platform
