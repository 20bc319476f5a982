#pragma once
// Audio for tests and automation: no device, every call written down with the frame time,
// and sounds that last exactly as long as their files on the virtual clock (pitch included),
// so a one-shot effect frees its channel on the frame it would really end.
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/RecentCalls.h"
#include "platform/AudioChannels.h"

namespace platform {

struct AudioCall {
  double timeMs = 0;  // the clock of the last update()
  // loadSound, loadStream, play, stop, setVolume, fadeTo, seek, setPitch, pause, resume;
  // "end" when a sound played to its end by itself.
  std::string op{};
  std::string file{};  // the sound's path, for loads, play and end
  int channel = 0;   // for play: the channel used, 0 when nothing played
  double value = 0;  // volume, pitch, loops of a play, length of a loaded sound (0: failed)
  double ms = 0;     // fade time, seek position
};

class RecordingAudio : public AudioChannels {
 public:
  SoundHandle loadSound(const std::string& path) override;
  SoundHandle loadStream(const std::string& path) override;

  int play(const SoundHandle& sound, PlayOptions options = {}) override;
  void stop(int channel) override;
  void setVolume(int channel, double volume) override;
  void fadeTo(int channel, double volume, double ms) override;
  void seek(int channel, double ms) override;
  void setPitch(int channel, double pitch) override;
  void pause() override;
  void resume() override;

  bool otherAudioIsPlaying() const override { return otherAudioPlaying_; }
  void setOtherAudioPlaying(bool playing) { otherAudioPlaying_ = playing; }

  // The latest calls (at least the last ten thousand), and how many of a kind were ever made.
  const std::vector<AudioCall>& calls() const { return calls_.all(); }
  long countOf(const std::string& op) const { return calls_.count(op); }
  std::vector<AudioCall> callsOf(const std::string& op) const;
  void clearCalls() { calls_.clear(); }
  // Every call also goes here as it is made (the --trace writer listens).
  void setListener(std::function<void(const AudioCall&)> listener) { listener_ = std::move(listener); }

  // Virtual time the sound on the channel has played, repeats included.
  double positionMs(int channel) const;

 protected:
  bool startVoice(int channel, const Sound& sound, int loops) override;
  void stopVoice(int channel) override;
  void setVoiceGain(int, double) override {}
  void setVoicePitch(int, double) override {}
  void pauseVoice(int) override {}
  void resumeVoice(int) override {}
  void seekVoice(int channel, double ms) override;
  bool advanceVoice(int channel, double elapsedMs) override;
  double voiceTimeLeftMs(int channel) const override;

 private:
  struct Voice {
    double positionMs = 0;
    double totalMs = 0;  // negative: loops forever
  };
  SoundHandle load(const std::string& path, bool stream);
  void record(AudioCall call);

  std::vector<Voice> voices_ = std::vector<Voice>(channelCount);
  headless::RecentCalls<AudioCall> calls_;
  std::function<void(const AudioCall&)> listener_;
  bool otherAudioPlaying_ = false;
};

}  // namespace platform
