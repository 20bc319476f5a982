/*
 * Announces a target colour in the middle of the screen and then hands over to play. The caller
 * builds the display and the frame separately and must store the frame in levelFrame, since both
 * later steps dereference it. targetDisplayShowColour brings up the group and gives the hidden
 * frame its stroke colour; targetDisplayToPlay shows that frame and hides the group once the cube
 * has shrunk. Both start transitions and return without waiting for them.
 */
#include "modes/shared/TargetDisplay.h"

#include "sprites/Sprites.h"
#include "platform/Device.h"
#include "platform/Display.h"
#include "platform/Easing.h"
#include "platform/Transition.h"
#include "platform/Types.h"

namespace hexlume {

TargetDisplay buildTargetDisplay(platform::Platform& p, platform::Group* parent,
                                 const std::shared_ptr<const platform::ImageSheet>& sheet, double scale) {
  TargetDisplay t;
  t.group = p.display().newGroup(parent);
  t.group->name = "targetDisplay";
  platform::Group* g = t.group.get();
  // At scale 3 a cube is 600 by 693. The top one reaches up to -346.5 - 346.5 = -693 and the lower
  // two down to 173.25 + 346.5 = 519.75, so the box's centre is at (-693 + 519.75) / 2 = -86.625.
  const platform::Point ghostAt[4] = {{0, 0}, {0, -346.5}, {300, 173.25}, {-300, 173.25}};
  for (int i = 0; i < 4; ++i) {
    auto ghost = sprites::frameImage(p, g, sheet, "wuerfel", 200, 231);
    ghost->name = "ghostCube" + std::to_string(i + 1);
    ghost->blendMode = platform::BlendMode::multiply;
    ghost->xScale = ghost->yScale = 3;
    ghost->alpha = 0;
    ghost->x = ghostAt[i].x, ghost->y = ghostAt[i].y;
    t.ghosts.push_back(ghost);
  }
  t.cube = sprites::frameImage(p, g, sheet, "wuerfel", 200, 231);
  t.cube->name = "targetCube";
  t.cube->blendMode = platform::BlendMode::multiply;
  t.outline = sprites::frameImage(p, g, sheet, "wuerfel-outline", 200, 231);
  t.outline->name = "targetOutline";
  t.outline->blendMode = platform::BlendMode::multiply;
  // The ghost cubes span a box whose centre lies 86.625 x scale above the target cube, and that
  // centre stands at (512, 284).
  g->xScale = g->yScale = scale;
  g->x = 512;
  // At scale 0.8 this gives 284 + 69.3 = 353.3.
  g->y = 284 + 86.625 * scale;
  g->isVisible = false;
  return t;
}

std::shared_ptr<platform::Rect> buildLevelFrame(platform::Platform& p, platform::Group* parent) {
  const platform::ScreenMetrics& m = p.screen();
  auto frame = p.display().newRect(parent, 512, 384, m.visibleWidth(), m.visibleHeight());
  frame->name = "levelFrame";
  // The fill is fully transparent, so only the stroke shows.
  frame->setFillColor(0, 0, 0, 0);
  frame->strokeWidth = 50;
  frame->blendMode = platform::BlendMode::multiply;
  frame->isVisible = false;
  return frame;
}

void targetDisplayShowColour(platform::Platform& p, const TargetDisplay& t, Rgb previous, Rgb next) {
  using platform::Easing;
  platform::Transitions& tr = p.transition();
  t.group->isVisible = true;
  for (auto& ghost : t.ghosts) {
    ghost->isVisible = true;
    ghost->alpha = 0;
    tr.to(ghost, {.alpha = 0.2}, {.time = 1000, .easing = Easing::outExpo});
  }
  t.cube->toFront();
  colorTransition(tr, t.cube, previous, next, 1000);
  for (auto& ghost : t.ghosts) colorTransition(tr, ghost, previous, next, 1000);
  t.cube->isVisible = true;
  t.levelFrame->isVisible = false;
  t.levelFrame->setStrokeColor(next[0], next[1], next[2]);
  tr.cancel(t.cube);
  // The cube grows from 0.1, the size to which targetDisplayToPlay shrinks it.
  t.cube->xScale = t.cube->yScale = 0.1;
  tr.to(t.cube, {.xScale = 1.65, .yScale = 1.65}, {.time = 1000, .easing = Easing::outBounce});
}

void targetDisplayToPlay(platform::Platform& p, const TargetDisplay& t, Rgb target) {
  using platform::Easing;
  platform::Transitions& tr = p.transition();
  tr.cancel(t.cube);
  // The completion copies the cube and group pointers, since t is only a reference and may be gone
  // after 500 ms. Hiding the group takes the outline with it, whose swelling lasts the same 500
  // ms.
  tr.to(t.cube, {.xScale = 0.1, .yScale = 0.1},
        {.time = 500, .easing = Easing::outExpo, .onComplete = [cube = t.cube, group = t.group] {
           cube->isVisible = false;
           group->isVisible = false;
         }});
  t.outline->setFillColor(target[0], target[1], target[2]);
  tr.to(t.outline, {.xScale = 7, .yScale = 7, .alpha = 0.8}, {.time = 500, .easing = Easing::outExpo});
  t.levelFrame->isVisible = true;
  t.levelFrame->alpha = 0;
  // Starting a tenth larger than the screen lets the frame close in from beyond the edges.
  t.levelFrame->xScale = t.levelFrame->yScale = 1.1;
  tr.to(t.levelFrame, {.xScale = 1, .yScale = 1, .alpha = 1}, {.time = 500, .easing = Easing::outExpo});
  for (auto& ghost : t.ghosts) ghost->isVisible = false;
}

}  // namespace hexlume
