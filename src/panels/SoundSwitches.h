#pragma once
// The music and sound switches that the settings overlay and the pause menu both show: an
// "on"/"off" sprite, the flag in the shared state, and what the player hears when it flips.
#include <memory>
#include <string>

#include "platform/Display.h"
#include "platform/DisplayObject.h"
#include "services/SoundPlayer.h"
#include "state/Settings.h"

namespace hexlume {

// An "on"/"off" switch sprite from the sheet at one and a half times its size.
std::shared_ptr<platform::Sprite> newSwitch(platform::Display& display, platform::Group* parent,
                                            const std::shared_ptr<const platform::ImageSheet>& sheet, double x, double y,
                                            const std::string& name);

void showSwitch(platform::Sprite& toggle, bool on);

// Music switched on starts the menu's tune in the main menu and the game's anywhere else; the
// tap tone follows either way.
void flipMusicSwitch(Settings& settings, SoundPlayer& sound, platform::Sprite& toggle, bool inMainMenu);

// The tap tone sounds both ways: after switching on, and once more before switching off.
void flipSoundSwitch(Settings& settings, SoundPlayer& sound, platform::Sprite& toggle);

}  // namespace hexlume
