/*
 * Plays effects by key and two looping music streams through the platform's audio. soundFamilyFor
 * gives the file names for a device class; setCatalogue and loadMusic must supply the loaded
 * sounds before anything can be heard. The sound and music switches are read at each start, so a
 * change takes effect with the next sound or stream. Delayed work goes through life_, so no
 * callback runs on a destroyed player.
 */
#include "services/SoundPlayer.h"

#include "services/MixLevels.h"

#include <cmath>
#include <iostream>

namespace hexlume {

namespace {
const std::pair<const char*, const char*> kCatalogue[] = {
    {"defaultSound", "powerup_timebonus03"}, {"newColor", "touchcube02a"},
    {"aufbauOst", "steinaufbau02"},          {"clearBoard", "clearboard02"},
    {"gameOver", "gameover_02a"},            {"menuChange", "menuchange03a"},
    {"tone1", "lumton_01"},                  {"tone2", "lumton_02"},
    {"tone3", "lumton_03"},                  {"tone4", "lumton_04"},
    {"tone5", "lumton_05"},                  {"tone6", "lumton_06"},
    {"tone7", "lumton_07"},                  {"tone8", "lumton_08"},
    {"mal1", "malhit06"},                    {"mal2", "malhit06a"},
    {"versusWin", "versus_win03"},           {"pupBomb", "pupBomb"},
    {"pupDouble", "pupDouble"},              {"pupSlow", "pupSlow"},
    {"pupTime", "pupTime"},                  {"pupOneup", "pupOneup"},
    {"voiceTap", "femVoiceTAP"},             {"scoreBing", "powerup_doublebonus20d"},
    {"pupFXBomb", "powerup_bomb01a"},        {"pupFXSlow", "powerup_slowdown01"},
    {"pupFXSlowR", "powerup_slowdown01r"},   {"pupFXTime", "powerup_timebonus01a"},
    {"pupFXOneup", "powerup_1up01b"},
};
}  // namespace

// The key gameOver becomes snd/gameover_02a.caf on iOS and aSnd/gameover_02a.wav elsewhere. The
// game music is an mp3 in both families, while the menu music takes the family's extension.
SoundFamily soundFamilyFor(DeviceClass deviceClass) {
  bool ios = isIos(deviceClass);
  std::string folder = ios ? "snd/" : "aSnd/", ext = ios ? ".caf" : ".wav";
  SoundFamily f;
  for (const auto& [key, base] : kCatalogue) f.files[key] = folder + base + ext;
  f.musicFile = folder + "FILE01111.mp3";
  f.menuMusicFile = folder + "atmoloop01" + ext;
  return f;
}

void SoundPlayer::play(const std::string& key, int channel, bool loop) {
  platform::Audio& audio = platform_.audio();
  if (channel > 0) audio.stop(channel);
  if (!settings_.soundOn) return;
  auto it = catalogue_.find(key);
  // A key that is not in the catalogue, or whose sound has no handle, stays silent.
  if (it == catalogue_.end() || !it->second) return;
  platform::PlayOptions options;
  options.channel = channel;
  options.fromChannel = kFirstFreeChannel;
  options.loops = loop ? -1 : 0;
  audio.play(it->second, options);
}

void SoundPlayer::buzz(int ms) {
  if (settings_.soundOn) platform_.vibrate(ms);
}

void SoundPlayer::playTapTone() { play("tone" + std::to_string(platform_.random(8))); }

// An empty name leaves that stream without a handle.
void SoundPlayer::loadMusic(const std::string& gameMusic, const std::string& menuMusic) {
  std::cout << "---- (re)loading BGM channels ----" << std::endl;
  gameMusic_ = gameMusic.empty() ? nullptr : platform_.audio().loadStream(platform_.resources().pathOf(gameMusic));
  menuMusic_ = menuMusic.empty() ? nullptr : platform_.audio().loadStream(platform_.resources().pathOf(menuMusic));
}

void SoundPlayer::startMusic(int channel, const platform::SoundHandle& stream, const char* line) {
  // A pitch slide still running would go on lowering the pitch of the newly started music, so it
  // ends first, even when the switches then keep the music off.
  slide_.cancel();
  if (!settings_.musicOn || settings_.otherAudioPlaying) return;
  std::cout << line << std::endl;
  platform::Audio& audio = platform_.audio();
  platform::PlayOptions options;
  options.channel = channel;
  options.loops = -1;
  audio.play(stream, options);
  // Starts silent and rises to kMusicVolume over one second.
  audio.setVolume(channel, 0);
  audio.fadeTo(channel, kMusicVolume, 1000);
}

void SoundPlayer::playGameMusic() { startMusic(kGameMusicChannel, gameMusic_, "\u00b1\u00b1\u00b1\u00b1 play BGM! \u00b1\u00b1\u00b1\u00b1"); }

void SoundPlayer::playMenuMusic() {
  startMusic(kMenuMusicChannel, menuMusic_, "\u00b1\u00b1\u00b1\u00b1 play main menu BGM! \u00b1\u00b1\u00b1\u00b1");
}

void SoundPlayer::rememberSwitches() { platform_.rememberSoundSwitches({settings_.musicOn, settings_.soundOn}); }

void SoundPlayer::stopMusic() {
  platform::Audio& audio = platform_.audio();
  audio.fadeTo(kGameMusicChannel, 0, 500);
  audio.fadeTo(kMenuMusicChannel, 0, 500);
  // The streams keep running silently; they are wound back once the fade is over.
  platform_.timer().schedule(510, life_([this] {
    platform_.audio().seek(kGameMusicChannel, 1);
    platform_.audio().seek(kMenuMusicChannel, 1);
  }));
}

// Does nothing while the game music channel is inactive; the menu music's pitch is left alone.
void SoundPlayer::setMusicPitch(double pitch) {
  if (platform_.audio().isChannelActive(kGameMusicChannel)) platform_.audio().setPitch(kGameMusicChannel, pitch);
}

// Lowers the pitch by 0.01 per interval, a hundred times. From 1 it goes 0.99, 0.98 and so on to
// 0.01. From 0.5 it reaches 0.01 at step 49, and the remaining steps change nothing. A new slide
// replaces the one under way.
void SoundPlayer::pitchSlideDown(double startPitch, double intervalMs) {
  slide_.cancel();
  setMusicPitch(startPitch);
  // Counted in whole steps, so that the hundredth step lands on 0 exactly and is not applied.
  auto steps = std::make_shared<int>(0);
  // The count is shared through a pointer, so it carries on from call to call even if the callback
  // is copied. Rounding to nine decimals removes the binary residue that could leave the last step
  // just above 0 and apply a tiny pitch.
  slide_ = platform_.timer().schedule(intervalMs, life_([this, steps, startPitch] {
    double pitch = std::round((startPitch - 0.01 * ++*steps) * 1e9) / 1e9;
    if (pitch > 0) setMusicPitch(pitch);
  }), 100);
}

}  // namespace hexlume
