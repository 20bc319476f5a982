/*
 * Turns the frame table into what the platform needs to cut and show sprites. getSheet copies the
 * table into parallel lists, loadSheet hands them over, and frameImage and sequence refer to
 * frames by their 1-based position in that same order.
 */
#include "sprites/Sprites.h"

#include <iostream>

namespace hexlume::sprites {

SheetLayout getSheet() {
  SheetLayout layout;
  // Both lists grow in the same pass, so entry i of names always belongs to entry i of frames.
  for (const auto& f : spr::frameTable) {
    layout.frames.push_back({double(f.x), double(f.y), double(f.width), double(f.height)});
    layout.names.emplace_back(f.name);
  }
  return layout;
}

std::optional<int> getFrameIndex(const std::string& name) {
  for (std::size_t i = 0; i < spr::frameTable.size(); ++i)
    if (spr::frameTable[i].name == name) return static_cast<int>(i) + 1;
  return std::nullopt;
}

std::shared_ptr<const platform::ImageSheet> loadSheet(platform::Platform& platform) {
  SheetLayout layout = getSheet();
  return platform.resources().sheet("spr/sprites.png", layout.frames, layout.sheetContentWidth,
                                    layout.sheetContentHeight, layout.names);
}

platform::SpriteSequence sequence(const std::string& name, int start, int count, double time, int loopCount) {
  platform::SpriteSequence s;
  s.name = name;
  // Start 30 with count 6 gives frames 30 to 35, "pup01" to "pup06"; a count of 0 leaves the list
  // empty.
  for (int i = 0; i < count; ++i) s.frames.push_back(start + i);
  s.time = time;
  s.loopCount = loopCount;
  return s;
}

std::shared_ptr<platform::Image> frameImage(platform::Platform& platform, platform::Group* parent,
                                            const std::shared_ptr<const platform::ImageSheet>& sheet,
                                            const std::string& frameName, double width, double height) {
  auto index = getFrameIndex(frameName);
  if (!index) std::cout << "WARNING: no frame \"" << frameName << "\" in the sprite sheet" << std::endl;
  // Frames count from 1, so the 0 passed for an unknown name matches no table entry.
  auto image = platform.display().newSheetImage(parent, sheet, index.value_or(0), frameName, width, height);
  image->isTouchZone = frameName == "btnHitzone";  // its pixels are all transparent
  return image;
}

}  // namespace hexlume::sprites
