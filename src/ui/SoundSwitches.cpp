/*
 * Flips the music and sound settings, keeping the switch sprite and the audio in step with the
 * stored state.
 */
#include "ui/SoundSwitches.h"

namespace hexlume {

void showSwitch(platform::Sprite& toggle, bool on) { toggle.setSequence(on ? "on" : "off"); }

void flipMusicSwitch(AppState& state, SoundPlayer& sound, platform::Sprite& toggle, bool inMainMenu) {
  state.musicOn = !state.musicOn;
  showSwitch(toggle, state.musicOn);
  if (!state.musicOn)
    sound.stopMusic();
  else if (inMainMenu)
    sound.playMenuMusic();
  else
    sound.playGameMusic();
  sound.playTapTone();
}

void flipSoundSwitch(AppState& state, SoundPlayer& sound, platform::Sprite& toggle) {
  // One tone before switching off, one after switching on: each is requested while soundOn is
  // true.
  if (state.soundOn) sound.playTapTone();
  state.soundOn = !state.soundOn;
  showSwitch(toggle, state.soundOn);
  if (state.soundOn) sound.playTapTone();
}

}  // namespace hexlume
