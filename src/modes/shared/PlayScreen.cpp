/*
 * Builds the parts of a one-board game's screen and handles them when a menu opens or the game is
 * left. The build functions create objects under the caller's parent, place them from the visible
 * screen's edges or at fixed canvas points, and hand them back hidden, except for the score. The
 * double-points sign takes its place from the score's measured width, so it must be placed again
 * whenever the score's text changes. No state is kept here; what changes lives in the objects
 * passed in or returned.
 */
#include "modes/shared/PlayScreen.h"

#include "panels/PauseMenu.h"
#include "panels/ShareMenu.h"
#include "sprites/Sprites.h"
#include "ui/Labels.h"

namespace hexlume {

std::shared_ptr<platform::Text> greyText(platform::Platform& p, platform::Group* parent, const std::string& name,
                                         const std::string& text, double x, double y, double size) {
  auto t = p.display().newText(parent, text, x, y, kLightFont, size);
  t->setFillColor(25, 25, 25);
  t->name = name;
  return t;
}

std::shared_ptr<platform::Text> greyLabel(platform::Platform& p, platform::Group* parent, const std::string& name,
                                          double size) {
  auto t = p.display().newText(parent, "", 0, 0, kLightFont, size);
  t->setFillColor(25, 25, 25);
  t->anchorX = t->anchorY = 0;
  t->name = name;
  t->isVisible = false;
  return t;
}

namespace {
// Where the score's first digit stands, from the visible area's left edge: a five-digit score
// ends where the old right-aligned one did.
constexpr double kScoreLeft = 60;
}  // namespace

ScoreDisplay buildScoreDisplay(platform::Platform& p, platform::Group* parent,
                               const std::shared_ptr<const platform::ImageSheet>& sheet, const std::string& initial) {
  const platform::ScreenMetrics& m = p.screen();
  ScoreDisplay s;
  s.scoreText = greyText(p, parent, "scoreText", initial, 0, 0, 50);
  // Anchored at its left: a score that gains a digit grows away from the screen's edge, and the
  // digits the player was reading stay where they were.
  s.scoreText->anchorX = 0, s.scoreText->anchorY = 0;
  s.scoreText->x = m.minVisibleX + kScoreLeft, s.scoreText->y = m.minVisibleY + 35;
  s.doublePointsSign = sprites::frameImage(p, parent, sheet, "POINTS_X-2", 54, 62);
  s.doublePointsSign->name = "doublePointsSign";
  s.doublePointsSign->xScale = s.doublePointsSign->yScale = 0.65;
  // The score needs its text, anchor and position by now, since the sign is placed from its right
  // edge.
  placeDoublePointsSign(*s.doublePointsSign, *s.scoreText);
  s.doublePointsSign->isVisible = false;
  return s;
}

// Holds only while the text is anchored at its left, as buildScoreDisplay sets it; otherwise x is
// not the left edge.
double scoreRightEdge(const platform::Text& scoreText) { return scoreText.x + scoreText.width() * scoreText.xScale; }

// For a score at x 60, y 35 that is 100 wide at scale 1, the sign stands at 60 + 100 + 31 = 191
// and 35 + 22 = 57.
void placeDoublePointsSign(platform::Image& sign, const platform::Text& scoreText) {
  sign.x = scoreRightEdge(scoreText) + 31, sign.y = scoreText.y + 22;
}

PauseControl buildPauseControl(platform::Platform& p, platform::Group* parent,
                               const std::shared_ptr<const platform::ImageSheet>& sheet, bool phone) {
  const platform::ScreenMetrics& m = p.screen();
  PauseControl c;
  c.button = p.display().newSprite(parent, sheet,
                                   {sprites::sequence("pause", 29), sprites::sequence("pauseInv", 28),
                                    sprites::sequence("menu", 24)});
  c.button->name = "pauseButton";
  c.zone = sprites::frameImage(p, parent, sheet, "btnHitzone", 100, 100);
  c.zone->name = "pauseZone";
  c.zone->keyRole = platform::KeyRole::button;
  // Button and zone share place and scale, so the touch area stays over the picture: on a phone
  // the zone of 100 becomes 150 wide.
  for (const std::shared_ptr<platform::DisplayObject>& o :
       {std::static_pointer_cast<platform::DisplayObject>(c.button),
        std::static_pointer_cast<platform::DisplayObject>(c.zone)}) {
    o->x = m.maxVisibleX - 62, o->y = m.maxVisibleY - 53;
    if (phone) o->xScale = o->yScale = 1.5;
    o->isVisible = false;
  }
  // At alpha 0 the zone draws nothing, and isHitTestable lets it take touches all the same.
  c.zone->alpha = 0;
  c.zone->isHitTestable = true;
  return c;
}

std::shared_ptr<platform::Image> buildCentreZone(platform::Platform& p, platform::Group* parent,
                                                 const std::shared_ptr<const platform::ImageSheet>& sheet) {
  auto zone = sprites::frameImage(p, parent, sheet, "btnHitzone", 600, 600);
  zone->name = "centreZone";
  zone->x = 512, zone->y = 464;
  zone->alpha = 0;
  zone->isHitTestable = true;
  zone->isVisible = false;
  return zone;
}

// Any alpha above 0 counts as fading back in, so a partial value skips collected tiles too.
void fadeBoard(platform::Platform& p, Board& board, double alpha) {
  using platform::Easing;
  for (auto& tile : board.tiles()) {
    if (alpha > 0 && tile->isCollected) continue;
    p.transition().to(tile->object, {.alpha = alpha}, {.time = 250, .easing = Easing::outExpo});
  }
  for (auto& icon : board.powerupIcons())
    p.transition().to(icon, {.alpha = alpha}, {.time = 250, .easing = Easing::outExpo});
}

void letIconPassTouch(const std::shared_ptr<platform::Image>& icon) {
  // The icon holds this listener, so a strong pointer captured here would keep the icon alive
  // through itself.
  std::weak_ptr<platform::Image> weak = icon;
  icon->addTouchListener([weak](const platform::TouchEvent& e) {
    if (e.phase != platform::TouchPhase::began) return false;
    if (auto i = weak.lock()) {
      i->clearTouchListeners();
      i->removeSelf();
    }
    return false;  // the tile beneath takes the touch
  });
}

// The share menu is hidden only if open; the other two calls are made whatever is showing.
void closeGamePanels(PauseMenu& pauseMenu, ShareMenu& shareMenu, Highscores& highscores) {
  highscores.cancelNameEntry();
  if (shareMenu.isOpen()) shareMenu.hide();
  pauseMenu.hide();
}

}  // namespace hexlume
