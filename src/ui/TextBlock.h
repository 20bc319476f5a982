#pragma once
// Blocks of centred text lines ("Y O U" over "W I N") and a walk over a group's members.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Display.h"

namespace hexlume {

// One text per line, centred on x = 0, spaced by spacing + size / 2 (spacing defaults to half
// the size). One line sits at y = 0; an odd number of lines centres the middle one a quarter
// size above the origin; an even number starts one step below the origin, which the callers'
// positions already allow for. The group is called name and line i (from 1) nameLinei.
std::shared_ptr<platform::Group> newCenteredMultilineText(platform::Display& display, platform::Group* parent,
                                                          const std::string& name,
                                                          const std::vector<std::string>& lines,
                                                          const std::string& font, double size,
                                                          std::optional<double> spacing = std::nullopt,
                                                          bool embossed = false);

// Calls the operation on every member, first to last. The members are taken before the first
// call, so an operation that removes or adds members neither skips nor repeats one.
void loopGroup(platform::Group& group, const std::function<void(platform::DisplayObject&)>& operation);

}  // namespace hexlume
