/*
 * Keeps a switch sprite and its flag in step: a flip inverts the flag in the shared settings,
 * picks the sprite's sequence from the new value, and calls rememberSwitches last, once the flag
 * is final.
 */
#include "panels/SoundSwitches.h"

#include "sprites/Sprites.h"

namespace hexlume {

std::shared_ptr<platform::Sprite> newSwitch(platform::Display& display, platform::Group* parent,
                                            const std::shared_ptr<const platform::ImageSheet>& sheet, double x, double y,
                                            const std::string& name) {
  auto on = sprites::getFrameIndex("on"), off = sprites::getFrameIndex("off");
  // A name without a frame index falls back on 1, so the sprite still gets both sequences that
  // showSwitch selects by name.
  auto sprite = display.newSprite(parent, sheet, {sprites::sequence("on", on.value_or(1)), sprites::sequence("off", off.value_or(1))});
  sprite->name = name;
  sprite->x = x;
  sprite->y = y;
  sprite->xScale = sprite->yScale = 1.5;
  return sprite;
}

void showSwitch(platform::Sprite& toggle, bool on) { toggle.setSequence(on ? "on" : "off"); }

void flipMusicSwitch(Settings& settings, SoundPlayer& sound, platform::Sprite& toggle, bool inMainMenu) {
  settings.musicOn = !settings.musicOn;
  showSwitch(toggle, settings.musicOn);
  if (!settings.musicOn)
    sound.stopMusic();
  else if (inMainMenu)
    sound.playMenuMusic();
  else
    sound.playGameMusic();
  sound.playTapTone();
  sound.rememberSwitches();
}

void flipSoundSwitch(Settings& settings, SoundPlayer& sound, platform::Sprite& toggle) {
  // Exactly one of the two tests passes per flip: from on, this one, before the flag clears; from
  // off, the later one.
  if (settings.soundOn) sound.playTapTone();
  settings.soundOn = !settings.soundOn;
  showSwitch(toggle, settings.soundOn);
  if (settings.soundOn) sound.playTapTone();
  sound.rememberSwitches();
}

}  // namespace hexlume
