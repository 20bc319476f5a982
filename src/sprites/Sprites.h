#pragma once
// The sprite sheet as screens use it: the layout handed to the platform, frame lookup by name,
// and the named animation sequences.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "sprites/FrameTable.h"

namespace hexlume::sprites {

struct SheetLayout {
  std::vector<platform::SheetFrame> frames;
  std::vector<std::string> names;
  double sheetContentWidth = spr::sheetContentWidth;
  double sheetContentHeight = spr::sheetContentHeight;
};

SheetLayout getSheet();
// 1-based; nothing for a name the sheet does not hold (letter case counts).
std::optional<int> getFrameIndex(const std::string& name);
// "spr/sprites.png" loaded as a sheet; the platform shares the image between callers.
std::shared_ptr<const platform::ImageSheet> loadSheet(platform::Platform& platform);
// A sequence of count frames from start; time only matters for several frames, loopCount 1 holds
// the last frame, 0 repeats for ever.
platform::SpriteSequence sequence(const std::string& name, int start, int count = 1, double time = 0,
                                  int loopCount = 1);
// A still image of a frame, named by its frame name for dumps.
std::shared_ptr<platform::Image> frameImage(platform::Platform& platform, platform::Group* parent,
                                            const std::shared_ptr<const platform::ImageSheet>& sheet,
                                            const std::string& frameName, double width = 0, double height = 0);

}  // namespace hexlume::sprites
