#pragma once
// The real mixer: each of the 32 channels owns one OpenAL source, whose gain and pitch are
// the channel's volume and pitch. Sounds are decoded by libsndfile into one OpenAL buffer;
// streams keep a decoder per playing channel and a few queued buffers that update() refills.
#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "platform/AudioChannels.h"

namespace platform {

class OpenALAudio : public AudioChannels {
 public:
  // An empty name opens the system's default device. When no device opens, one console line
  // says so and everything stays silent: loads still check their files, plays return 0.
  explicit OpenALAudio(const std::string& deviceName = {});
  // The system's default device, opened on a worker thread: opening it takes milliseconds the
  // start of the game need not wait for. The first call that needs the device waits for it
  // (the first sound, a second or more later); loading sounds does not.
  static std::unique_ptr<OpenALAudio> openInBackground();
  // A device that mixes only when asked, into 16-bit stereo at sampleRate: tests hear
  // exactly what the mixer makes, frame by frame, without a sound card or a wall clock.
  static std::unique_ptr<OpenALAudio> openLoopback(int sampleRate);
  ~OpenALAudio() override;
  OpenALAudio(const OpenALAudio&) = delete;
  OpenALAudio& operator=(const OpenALAudio&) = delete;

  SoundHandle loadSound(const std::string& path) override;
  SoundHandle loadStream(const std::string& path) override;

  // Files that a browser page fetches only once they are needed (the game music, the largest
  // download, and the effects only a game plays are not needed to reach the menu): comesLater
  // names them, fetch asks for one. A stream of such a file plays silence until the file is
  // there, then from its start; a sound played before its file is there is not heard that time.
  struct LateFiles {
    std::function<bool(const std::string& path)> comesLater;
    std::function<void(const std::string& path)> fetch;
  };
  void setLateFiles(LateFiles late) { late_ = std::move(late); }

  bool hasDevice() { return ready(); }
  // Streams need their buffers refilled while they play, frame or no frame: a loop that sleeps
  // wakes within this many milliseconds of the wall clock and calls refillStreams(). A buffer
  // and a quarter's playing time (232 ms of the game's music), so that a sleeping loop, which
  // looks for an ending signal every quarter of a second anyway, wakes no more often for it.
  // Each refill finds one or two buffers played, and what stays queued outlasts the next
  // refill by over a quarter of a second, for a wake that comes late; infinity while no
  // stream plays.
  double streamRefillIntervalMs() const;
  void refillStreams();
  // Mixes the next `frames` stereo frames into out (2 x frames samples); loopback only.
  void renderLoopback(std::int16_t* out, int frames);

  // A device mixes all the time, silence too. Once no channel has been heard for this long it
  // is paused, and the next sound wakes it before it starts. The wait lets the device play out
  // what it still holds, and a run of effects a little apart keeps it awake.
  static constexpr double quietBeforePauseMs = 1000;
  void update(double nowMs) override;
  double nextUpdateDue() const override;

  struct Device;
  struct Voice;
  friend struct OpenALAudioProbe;

 protected:
  bool startVoice(int channel, const Sound& sound, int loops) override;
  void stopVoice(int channel) override;
  void setVoiceGain(int channel, double gain) override;
  void setVoicePitch(int channel, double pitch) override;
  void pauseVoice(int channel) override;
  void resumeVoice(int channel) override;
  void seekVoice(int channel, double ms) override;
  bool advanceVoice(int channel, double elapsedMs) override;
  double voiceTimeLeftMs(int channel) const override;

 private:
  explicit OpenALAudio(std::shared_ptr<Device> device);
  struct StillOpening {};
  explicit OpenALAudio(StillOpening);
  void adopt(std::shared_ptr<Device> device, const std::string& deviceName);
  // Waits for a device still being opened; whether there is one to play on.
  bool ready();
  Voice& voice(int channel) { return *voices_[channel - 1]; }
  const Voice& voice(int channel) const { return *voices_[channel - 1]; }
  bool startStream(Voice& voice, const std::string& path, int loops);
  bool isLate(const std::string& path) const;
  // Starts a stream whose file has come meanwhile.
  void startArrivedStream(Voice& voice);
  void queueStreamBuffers(Voice& voice);
  // Refills the stream's free buffers and starts its source again if it ran dry meanwhile.
  void keepStreamFed(Voice& voice);
  bool keepsDeviceAwake() const;
  void wakeDevice();

  // Shared with every loaded sound, so that buffers can be deleted on their device even when
  // a sound outlives this object.
  std::shared_ptr<Device> device_;
  std::future<std::shared_ptr<Device>> opening_;  // valid while the device is being opened
  std::array<std::unique_ptr<Voice>, channelCount> voices_;
  LateFiles late_;
  bool devicePaused_ = false;
  double quietSinceMs_ = 0;  // when a channel was last heard or the device woke, on the update() clock
};

}  // namespace platform
