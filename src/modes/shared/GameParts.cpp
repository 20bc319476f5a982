/*
 * Builds the display objects a play screen is made of and runs their animations. The builders
 * return shared pointers, mostly to hidden objects, and the other functions take those objects
 * back to show, move or fade them. The target display goes through targetDisplayShowColour() and
 * then targetDisplayToPlay(); both use its levelFrame, which buildTargetDisplay() does not fill,
 * so it must be set before either runs. The slow overlays are brought in, wobbled by repeated
 * calls that share one phase, and sent out. Several listeners and callbacks keep references to the
 * caller's objects, which must outlive them.
 */
#include "modes/shared/GameParts.h"

#include <algorithm>
#include <cmath>

#include "panels/PauseMenu.h"
#include "ui/Labels.h"
#include "panels/ShareMenu.h"
#include "sprites/Sprites.h"

namespace hexlume {

namespace {
}  // namespace

std::shared_ptr<platform::Text> greyText(platform::Platform& p, platform::Group* parent, const std::string& name,
                                         const std::string& text, double x, double y, double size) {
  auto t = p.display().newText(parent, text, x, y, kLightFont, size);
  t->setFillColor(25, 25, 25);
  t->name = name;
  return t;
}

// Unlike greyText(), this makes an empty, hidden label anchored at its top-left corner, so x and y
// give that corner and the text grows to the right and down. The caller sets the words and the
// place, and makes it visible.
std::shared_ptr<platform::Text> greyLabel(platform::Platform& p, platform::Group* parent, const std::string& name,
                                          double size) {
  auto t = p.display().newText(parent, "", 0, 0, kLightFont, size);
  t->setFillColor(25, 25, 25);
  t->anchorX = t->anchorY = 0;
  t->name = name;
  t->isVisible = false;
  return t;
}

GameOverDisplay buildGameOverDisplay(platform::Platform& p, platform::Group* parent,
                                     const std::shared_ptr<const platform::ImageSheet>& sheet,
                                     const platform::Text& scoreText, AppState& state, bool scaleForPhone,
                                     std::function<void()> onShare) {
  GameOverDisplay o;
  // This holds for a score text anchored at its right and top edges, as buildScoreDisplay() makes
  // it. The places below are worked out once, so moving the score later does not move them.
  const double right = scoreText.x, top = scoreText.y;  // the score's top-right corner
  o.rankText = greyLabel(p, parent, "rankText", 25);
  o.rankText->x = right + 10, o.rankText->y = top;
  o.bestText = greyLabel(p, parent, "bestText", 50);
  // Anchored on the right, the number grows to the left as it gains digits, so it keeps clear of
  // the label that starts 10 units to the right of its edge.
  o.bestText->anchorX = 1;
  o.bestText->x = right, o.bestText->y = top + 60;
  o.bestLabel = greyLabel(p, parent, "bestLabel", 25);
  o.bestLabel->setText("B E S T");
  o.bestLabel->x = right + 10, o.bestLabel->y = top + 60;

  o.shareButton =
      p.display().newSprite(parent, sheet, {sprites::sequence("share", 37), sprites::sequence("shareInv", 36)});
  o.shareButton->name = "shareButton";
  o.shareZone = sprites::frameImage(p, parent, sheet, "btnHitzone", 100, 100);
  o.shareZone->name = "shareZone";
  o.shareZone->keyRole = platform::KeyRole::button;
  o.shareZone->alpha = 0;
  o.shareZone->isHitTestable = true;
  // Button and zone get the same scale, so the touch area keeps its proportion to the picture: on
  // phones the zone of 100 becomes 150 wide.
  for (auto* obj : {static_cast<platform::DisplayObject*>(o.shareButton.get()),
                    static_cast<platform::DisplayObject*>(o.shareZone.get())}) {
    if (scaleForPhone && state.isPhoneClass()) obj->xScale = obj->yScale = 1.5;
    obj->isVisible = false;
  }
  // The state is captured by reference and read at each touch, so it must outlive the zone and an
  // overlay opened later still counts.
  o.shareZone->addTouchListener([&state, onShare = std::move(onShare)](const platform::TouchEvent& e) {
    // While another overlay is open the button neither acts nor keeps the touch from it.
    if (state.overlayIsActive) return false;
    if (e.phase == platform::TouchPhase::began) onShare();
    return true;
  });
  return o;
}

SlowOverlays buildSlowOverlays(platform::Platform& p, platform::Group* parent, bool whiteFill) {
  platform::Display& d = p.display();
  const double width = p.screen().visibleWidth();
  // Braced initialisers run from left to right, so the first overlay is always created before the
  // second, which then lies over it.
  SlowOverlays o{d.newImageRect(parent, "img/timeZoomI.png", width, 768),
                 d.newImageRect(parent, "img/timeZoom.png", width, 768)};
  o.first->name = "slowOverlay1";
  o.second->name = "slowOverlay2";
  for (auto& overlay : {o.first, o.second}) {
    overlay->x = 512, overlay->y = 384;
    if (whiteFill) overlay->setFillColor(255, 255, 255);
    overlay->isVisible = false;
  }
  return o;
}

// Both overlays start at three times their size, fully transparent, and shrink to different
// scales, 1.5 for the first and 1.3 for the second. Both tweens carry onIn, so it is called once
// for each overlay that arrives.
void slowOverlaysIn(platform::Platform& p, const SlowOverlays& o, const std::function<void()>& onIn) {
  const double scales[2] = {1.5, 1.3};
  int i = 0;
  for (auto& overlay : {o.first, o.second}) {
    // Stops a tween still running from slowOverlaysOut(), which would otherwise pull scale and
    // alpha the other way.
    p.transition().cancel(overlay);
    overlay->isVisible = true;
    overlay->alpha = 0;
    overlay->xScale = overlay->yScale = 3;
    p.transition().to(overlay, {.xScale = scales[i], .yScale = scales[i], .alpha = 0.4},
                      {.time = 500, .easing = platform::Easing::outExpo, .onComplete = onIn});
    ++i;
  }
}

void slowOverlaysOut(platform::Platform& p, const SlowOverlays& o) {
  for (auto& overlay : {o.first, o.second}) {
    p.transition().cancel(overlay);
    p.transition().to(overlay, {.xScale = 3, .yScale = 3, .alpha = 0},
                      {.time = 500, .easing = platform::Easing::outExpo});
  }
}

void wobbleSlowOverlays(const SlowOverlays& o, double& phase) {
  if (!o.first->isVisible) return;
  const double w = phase;
  o.first->xScale += std::sin(w) * 0.01;
  o.first->yScale += std::cos(w) * 0.004;
  o.second->xScale += std::cos(w) * 0.01;
  o.second->yScale += std::sin(w) * 0.004;
  phase += 0.1;
}

// The text swells to double size at peakAlpha, waits 150 ms, then bursts to five times its size
// while fading. The caller's list owns it along with the display until the second tween ends, and
// is captured by reference, so it must live at least as long as the callbacks.
void comboText(platform::Platform& p, platform::Group* parent, int k, double peakAlpha,
               std::vector<std::shared_ptr<platform::Text>>& texts) {
  using platform::Easing;
  auto t = p.display().newText(parent, "C O M B O  x " + std::to_string(k), 512, 384, kBoldFont, 50);
  t->name = "comboText";
  t->y = 384 - 0.2 * t->height();
  t->xScale = t->yScale = 0.1;
  t->alpha = 0;
  texts.push_back(t);
  std::weak_ptr<platform::Text> weak = t;
  p.transition().to(t, {.xScale = 2, .yScale = 2, .alpha = peakAlpha},
                    {.time = 200, .easing = Easing::inExpo, .onComplete = [&p, &texts, weak] {
                       auto text = weak.lock();
                       if (!text) return;
                       p.transition().to(text, {.xScale = 5, .yScale = 5, .alpha = 0},
                                         {.time = 200, .delay = 150, .easing = Easing::inExpo,
                                          .onComplete = [&texts, weak] {
                                            auto gone = weak.lock();
                                            if (!gone) return;
                                            // Erasing by pointer removes just this text, so
                                            // several combo texts can overlap in the list.
                                            std::erase(texts, gone);
                                            gone->removeSelf();
                                          }});
                     }});
}

// Pops in with a bounce over 500 ms, holds for 1000 and fades for 1500. Each callback locks a weak
// pointer first and does nothing if the text is gone.
void powerupCaption(platform::Platform& p, platform::Group* parent, const std::string& name, const std::string& text) {
  using platform::Easing;
  auto t = p.display().newText(parent, text, 512, p.screen().minVisibleY + 35, kLightFont, 50);
  t->name = name;
  t->anchorY = 0;
  t->setFillColor(0, 0, 0, 150);
  t->xScale = t->yScale = 0.1;
  t->alpha = 0;
  std::weak_ptr<platform::Text> weak = t;
  p.transition().to(t, {.xScale = 1, .yScale = 1, .alpha = 1},
                    {.time = 500, .easing = Easing::outBounce, .onComplete = [&p, weak] {
                       auto a = weak.lock();
                       if (!a) return;
                       p.transition().to(a, {.alpha = 0},
                                         {.time = 1500, .delay = 1000, .easing = Easing::outExpo,
                                          .onComplete = [weak] {
                                            if (auto gone = weak.lock()) gone->removeSelf();
                                          }});
                     }});
}

TargetDisplay buildTargetDisplay(platform::Platform& p, platform::Group* parent,
                                 const std::shared_ptr<const platform::ImageSheet>& sheet, double scale) {
  TargetDisplay t;
  t.group = p.display().newGroup(parent);
  t.group->name = "targetDisplay";
  platform::Group* g = t.group.get();
  // The offsets make ghosts of three times the size, 600 by 693, meet edge to edge: 300 is half
  // the width, 346.5 half the height and 173.25 a quarter of it.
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
  // Created after the ghosts, the cube and then its outline lie over them.
  t.cube = sprites::frameImage(p, g, sheet, "wuerfel", 200, 231);
  t.cube->name = "targetCube";
  t.cube->blendMode = platform::BlendMode::multiply;
  t.outline = sprites::frameImage(p, g, sheet, "wuerfel-outline", 200, 231);
  t.outline->name = "targetOutline";
  t.outline->blendMode = platform::BlendMode::multiply;
  // The ghost cubes span a box whose centre lies 86.625 x scale above the target cube, and that
  // centre stands at (512, 284).
  g->xScale = g->yScale = scale;
  // The ghosts reach from -693 to 519.75, so their middle is at -86.625. At a scale of 0.5 the
  // group is put at y = 284 + 43.3125 = 327.3125 to bring that middle to 284.
  g->x = 512;
  g->y = 284 + 86.625 * scale;
  g->isVisible = false;
  return t;
}

// The fill is fully transparent, so only the stroke of 50 shows. It gets its colour from
// targetDisplayShowColour() before targetDisplayToPlay() reveals it.
std::shared_ptr<platform::Rect> buildLevelFrame(platform::Platform& p, platform::Group* parent) {
  const platform::ScreenMetrics& m = p.screen();
  auto frame = p.display().newRect(parent, 512, 384, m.visibleWidth(), m.visibleHeight());
  frame->name = "levelFrame";
  frame->setFillColor(0, 0, 0, 0);
  frame->strokeWidth = 50;
  frame->blendMode = platform::BlendMode::multiply;
  frame->isVisible = false;
  return frame;
}

ScoreDisplay buildScoreDisplay(platform::Platform& p, platform::Group* parent,
                               const std::shared_ptr<const platform::ImageSheet>& sheet, const std::string& initial) {
  const platform::ScreenMetrics& m = p.screen();
  ScoreDisplay s;
  s.scoreText = greyText(p, parent, "scoreText", initial, 0, 0, 50);
  // With the right edge fixed, a longer score grows to the left and never runs into the
  // double-points sign, which is placed once from that edge.
  s.scoreText->anchorX = 1, s.scoreText->anchorY = 0;
  s.scoreText->x = m.minVisibleX + 210, s.scoreText->y = m.minVisibleY + 35;
  s.doublePointsSign = sprites::frameImage(p, parent, sheet, "POINTS_X-2", 54, 62);
  s.doublePointsSign->name = "doublePointsSign";
  s.doublePointsSign->xScale = s.doublePointsSign->yScale = 0.65;
  s.doublePointsSign->x = s.scoreText->x + 31, s.doublePointsSign->y = s.scoreText->y + 22;
  s.doublePointsSign->isVisible = false;
  return s;
}

// Makes a sprite with three looks and a separate touch zone at the same spot, measured from the
// visible bottom-right corner. Both start hidden and no listener is attached here, so the caller
// has to add one and show them.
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
  for (const std::shared_ptr<platform::DisplayObject>& o :
       {std::static_pointer_cast<platform::DisplayObject>(c.button),
        std::static_pointer_cast<platform::DisplayObject>(c.zone)}) {
    o->x = m.maxVisibleX - 62, o->y = m.maxVisibleY - 53;
    if (phone) o->xScale = o->yScale = 1.5;
    o->isVisible = false;
  }
  // Alpha 0 hides the zone from the eye, while isHitTestable keeps it open to touches once it is
  // made visible.
  c.zone->alpha = 0;
  c.zone->isHitTestable = true;
  return c;
}

// An unseen touch area of 600 by 600 around (512, 464), so it covers x from 212 to 812 and y from
// 164 to 764. It takes no part until the caller sets isVisible.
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

// Looks the place up from the table as it stands at the call. The qualified name is needed because
// the parameter hides the function rankText().
void showRank(platform::Text& rankText, const HighscoreTable& table, long long score) {
  rankText.setText(hexlume::rankText(highscorePlace(table, score)));
  rankText.isVisible = true;
}

void showBest(platform::Text& bestText, platform::Text& bestLabel, const HighscoreTable& table, long long score) {
  long long best = score;
  // The first entry may have no count; then the player's own score stays the best.
  if (table.size() >= 2)
    if (auto first = table[1].count()) best = std::max(best, *first);
  bestText.setText(std::to_string(best));
  bestText.isVisible = bestLabel.isVisible = true;
}

void popUpGameOver(platform::Platform& p, const std::shared_ptr<platform::Text>& gameOverText) {
  gameOverText->isVisible = true;
  // Resetting the scale before the tween makes the text spring from a tenth of its size on a
  // repeated call too.
  gameOverText->xScale = gameOverText->yScale = 0.1;
  p.transition().to(gameOverText, {.xScale = 1, .yScale = 1}, {.time = 500, .easing = platform::Easing::outElastic});
}

// Announces a new target: the ghosts fade in faintly while changing from the previous colour to
// the next, and the cube bounces up from a tenth to 1.65 times its size, all within a second. The
// frame stays hidden but already gets the new stroke colour, ready for targetDisplayToPlay().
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
  t.cube->xScale = t.cube->yScale = 0.1;
  tr.to(t.cube, {.xScale = 1.65, .yScale = 1.65}, {.time = 1000, .easing = Easing::outBounce});
}

void targetDisplayToPlay(platform::Platform& p, const TargetDisplay& t, Rgb target) {
  using platform::Easing;
  platform::Transitions& tr = p.transition();
  // Ends any growth still running, so that it does not work against the shrinking that starts
  // here.
  tr.cancel(t.cube);
  // The callback holds the cube and group themselves, so both exist when it runs. Hiding the group
  // also hides the outline inside it, whose own tween lasts the same 500 ms.
  tr.to(t.cube, {.xScale = 0.1, .yScale = 0.1},
        {.time = 500, .easing = Easing::outExpo, .onComplete = [cube = t.cube, group = t.group] {
           cube->isVisible = false;
           group->isVisible = false;
         }});
  t.outline->setFillColor(target[0], target[1], target[2]);
  tr.to(t.outline, {.xScale = 7, .yScale = 7, .alpha = 0.8}, {.time = 500, .easing = Easing::outExpo});
  t.levelFrame->isVisible = true;
  t.levelFrame->alpha = 0;
  // Starting a tenth too large, the frame closes in on the screen's edge as it fades in.
  t.levelFrame->xScale = t.levelFrame->yScale = 1.1;
  tr.to(t.levelFrame, {.xScale = 1, .yScale = 1, .alpha = 1}, {.time = 500, .easing = Easing::outExpo});
  for (auto& ghost : t.ghosts) ghost->isVisible = false;
}

void fadeBoard(platform::Platform& p, Board& board, double alpha) {
  using platform::Easing;
  for (auto& tile : board.tiles()) {
    // Collected tiles are skipped only when fading to something visible: a fade to 0 hides them
    // with the rest, and the fade back does not bring them up again.
    if (alpha > 0 && tile->isCollected) continue;
    p.transition().to(tile->object, {.alpha = alpha}, {.time = 250, .easing = Easing::outExpo});
  }
  for (auto& icon : board.powerupIcons())
    p.transition().to(icon, {.alpha = alpha}, {.time = 250, .easing = Easing::outExpo});
}

void letIconPassTouch(const std::shared_ptr<platform::Image>& icon) {
  // The icon owns this listener, so a strong pointer captured in it would form a cycle and keep
  // the icon alive.
  std::weak_ptr<platform::Image> weak = icon;
  icon->addTouchListener([weak](const platform::TouchEvent& e) {
    if (e.phase != platform::TouchPhase::began) return false;
    // The local pointer keeps the icon alive until it has been removed. With its listeners
    // cleared, it reacts to no further touch.
    if (auto i = weak.lock()) {
      i->clearTouchListeners();
      i->removeSelf();
    }
    return false;  // the tile beneath takes the touch
  });
}

// The share menu is hidden only if it is open, while the name entry is cancelled and the pause
// menu hidden in every case, so those two calls are also made when nothing is showing.
void closeGamePanels(PauseMenu& pauseMenu, ShareMenu& shareMenu, Highscores& highscores) {
  highscores.cancelNameEntry();
  if (shareMenu.isOpen()) shareMenu.hideShareMenu();
  pauseMenu.hide();
}

}  // namespace hexlume
