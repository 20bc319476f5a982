#pragma once
// The target colour's display in the middle of the screen, and the frame round the screen in
// the target colour during play.
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "ui/Colour.h"
#include "platform/DisplayObject.h"
#include "platform/Resources.h"

namespace hexlume {

// The target colour's display: the cube in the middle, its outline, the faint ghost cubes
// around it, and the frame round the screen in the target colour.
struct TargetDisplay {
  std::shared_ptr<platform::Group> group;
  std::shared_ptr<platform::Image> cube, outline;
  std::vector<std::shared_ptr<platform::Image>> ghosts;
  std::shared_ptr<platform::Rect> levelFrame;
};
// The display's group with the ghost cubes, cube and outline, scaled by scale and placed so that
// the ghost cubes centre 100 above the middle of the canvas; hidden. The frame is not built here.
TargetDisplay buildTargetDisplay(platform::Platform& p, platform::Group* parent,
                                 const std::shared_ptr<const platform::ImageSheet>& sheet, double scale);
// The frame round the visible screen, drawn in the target colour during play; hidden.
std::shared_ptr<platform::Rect> buildLevelFrame(platform::Platform& p, platform::Group* parent);

// A target colour is announced: the display shows, the ghost cubes fade up, cube and ghosts
// blend from the previous colour to the next, and the cube bounces up to full size. The frame
// hides, taking on the next colour for when play starts.
void targetDisplayShowColour(platform::Platform& p, const TargetDisplay& t, Rgb previous, Rgb next);
// Play starts: the cube shrinks away and takes the display with it, the outline in the target
// colour swells and fades up, and the frame closes in on the screen.
void targetDisplayToPlay(platform::Platform& p, const TargetDisplay& t, Rgb target);

}  // namespace hexlume
