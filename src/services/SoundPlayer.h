#pragma once
// Every sound the game makes: effects by key on free channels, and the two music streams on
// channels of their own, gated by the player's switches and by other apps' music.
#include <map>
#include <string>

#include "state/DeviceClass.h"
#include "state/Settings.h"
#include "platform/Lifetime.h"
#include "platform/Platform.h"

namespace hexlume {

using SoundCatalogue = std::map<std::string, platform::SoundHandle>;

// The file of every sound key for a device class ("snd/NAME.caf" or "aSnd/NAME.wav"), and the
// two music files. The desktop ("default") plays the WAV family.
struct SoundFamily {
  std::map<std::string, std::string> files;
  std::string musicFile, menuMusicFile;
};
SoundFamily soundFamilyFor(DeviceClass deviceClass);

class SoundPlayer {
 public:
  static constexpr int kGameMusicChannel = 1;
  static constexpr int kMenuMusicChannel = 2;
  static constexpr int kFirstFreeChannel = 6;

  SoundPlayer(platform::Platform& platform, const Settings& settings) : platform_(platform), settings_(settings) {}

  void setCatalogue(SoundCatalogue catalogue) { catalogue_ = std::move(catalogue); }
  // channel 0: the lowest free channel from 6. A named channel is stopped even when effects
  // are switched off, so a sound that cuts off its own previous instance always does.
  void play(const std::string& key, int channel = 0, bool loop = false);
  // One of "tone1" to "tone8", at random.
  void playTapTone();
  // What a phone's player feels with a miss and a combo. It belongs to the sound: with the
  // effects switched off the game is quiet to the hand too.
  static constexpr int kMissBuzzMs = 40, kComboBuzzMs = 120;
  void buzz(int ms);
  void loadMusic(const std::string& gameMusic, const std::string& menuMusic);
  void playGameMusic();
  void playMenuMusic();
  void stopMusic();
  // The switches in the shared state as they are now, kept for the next run where the
  // platform keeps them.
  void rememberSwitches();
  void setMusicPitch(double pitch);
  void pitchSlideDown(double startPitch, double intervalMs);

 private:
  // The start-up tests check the loaded catalogue here.
  friend struct SoundPlayerProbe;

  void startMusic(int channel, const platform::SoundHandle& stream, const char* line);

  platform::Platform& platform_;
  const Settings& settings_;
  SoundCatalogue catalogue_;
  platform::SoundHandle gameMusic_, menuMusic_;
  platform::Timer slide_;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
