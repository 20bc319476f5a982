/*
 * Builds the game-over extras hidden, then fills and reveals them in separate steps. The builder
 * fixes only the height of the rank text; showRank() and showBest() read the score text when they
 * are called, so the score should have its final wording and place by then. The share button is
 * only a picture: touches go to the zone built after it.
 */
#include "modes/shared/GameOverDisplay.h"

#include <algorithm>

#include "modes/shared/PlayScreen.h"
#include "sprites/Sprites.h"
#include "platform/Display.h"
#include "platform/Easing.h"
#include "platform/Touch.h"
#include "platform/Transition.h"
#include "platform/Types.h"

namespace hexlume {

GameOverDisplay buildGameOverDisplay(platform::Platform& p, platform::Group* parent,
                                     const std::shared_ptr<const platform::ImageSheet>& sheet,
                                     const platform::Text& scoreText, const DeviceLayout& device, const GameFlags& flags, bool scaleForPhone,
                                     std::function<void()> onShare) {
  GameOverDisplay o;
  const double top = scoreText.y;
  o.rankText = greyLabel(p, parent, "rankText", 25);
  o.rankText->y = top;
  o.bestText = greyLabel(p, parent, "bestText", 50);
  o.bestLabel = greyLabel(p, parent, "bestLabel", 25);
  o.bestLabel->setText("B E S T");

  o.shareButton =
      p.display().newSprite(parent, sheet, {sprites::sequence("share", 37), sprites::sequence("shareInv", 36)});
  o.shareButton->name = "shareButton";
  o.shareZone = sprites::frameImage(p, parent, sheet, "btnHitzone", 100, 100);
  o.shareZone->name = "shareZone";
  o.shareZone->keyRole = platform::KeyRole::button;
  // The zone is invisible at alpha 0; isHitTestable is what lets it take touches all the same.
  o.shareZone->alpha = 0;
  o.shareZone->isHitTestable = true;
  for (auto* obj : {static_cast<platform::DisplayObject*>(o.shareButton.get()),
                    static_cast<platform::DisplayObject*>(o.shareZone.get())}) {
    if (scaleForPhone && device.isPhoneClass()) obj->xScale = obj->yScale = 1.5;
    obj->isVisible = false;
  }
  // The listener keeps a reference to flags, which must outlive the zone. Only the start of a
  // touch calls onShare; the later phases are just claimed.
  o.shareZone->addTouchListener([&flags, onShare = std::move(onShare)](const platform::TouchEvent& e) {
    // While another overlay is open the button neither acts nor keeps the touch from it.
    if (flags.overlayIsActive) return false;
    if (e.phase == platform::TouchPhase::began) onShare();
    return true;
  });
  return o;
}

// The final score stands where the game left it; rank and best line up on its right edge.
void showRank(platform::Text& rankText, const platform::Text& scoreText, int place) {
  // The qualifier is needed because the parameter rankText hides the function of that name.
  rankText.setText(hexlume::rankText(place));
  rankText.x = scoreRightEdge(scoreText) + 10;
  rankText.isVisible = true;
}

void showBest(platform::Text& bestText, platform::Text& bestLabel, const platform::Text& scoreText,
              const platform::DisplayObject* lineEnd, const HighscoreTable& table, long long score) {
  // Starting from this score covers a table with no first entry. A score of 900 against a first
  // place of 1200 shows 1200; against 700 it shows 900.
  long long best = score;
  if (table.size() >= 2)
    if (auto first = table[1].count()) best = std::max(best, *first);
  bestText.setText(std::to_string(best));
  if (lineEnd) {
    const platform::Bounds end = lineEnd->contentBounds();
    auto parent = bestText.parent();
    // The bounds are in content coordinates while x is in the parent's, so the edge is converted
    // before the gap of 30 is added.
    bestText.x = (parent ? parent->contentToLocal({end.xMax, end.yMin}).x : end.xMax) + 30;
    bestText.y = scoreText.y;
  } else {
    bestText.x = scoreText.x;
    bestText.y = scoreText.y + 60;
  }
  // Comes after setText, since the text's width depends on the number of digits.
  bestLabel.x = bestText.x + bestText.width() + 10;
  bestLabel.y = bestText.y;
  bestText.isVisible = bestLabel.isVisible = true;
}

void popUpGameOver(platform::Platform& p, const std::shared_ptr<platform::Text>& gameOverText) {
  gameOverText->isVisible = true;
  // Setting the small size first lets the spring start from a tenth again on a repeated call.
  gameOverText->xScale = gameOverText->yScale = 0.1;
  p.transition().to(gameOverText, {.xScale = 1, .yScale = 1}, {.time = 500, .easing = platform::Easing::outElastic});
}

}  // namespace hexlume
