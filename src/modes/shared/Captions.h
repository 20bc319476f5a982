#pragma once
// Words that burst out over play: the combo count and the name of a power-up.
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/DisplayObject.h"

namespace hexlume {

// "C O M B O  x k" bursts out of the middle of the screen and is gone. The text stays in texts while it shows, so the scene can hide it early.
void comboText(platform::Platform& p, platform::Group* parent, int k,
               std::vector<std::shared_ptr<platform::Text>>& texts);

// A power-up's words pop up at the top of the screen, stay a second and fade away; name is
// what the text is called while it shows.
void powerupCaption(platform::Platform& p, platform::Group* parent, const std::string& name, const std::string& text);

}  // namespace hexlume
