/*
 * Fills each scene's view with its centred title and routes the way out through the composer: the
 * back key changes scene, a touch on the shade hides the overlay.
 */
#include "placeholders.h"

namespace hexlume {

void PlaceholderScene::create() {
  auto& p = app_.platform();
  auto t = p.display().newText(view.get(), title_, 512, 384, "Futura-Light", 48);
  t->setFillColor(90, 90, 100);
  t->name = "placeholderTitle";
}

bool PlaceholderScene::backPressed() {
  app_.platform().composer().gotoScene("mainmenu", back_);
  return true;
}

void PlaceholderOverlay::create() {
  auto& p = app_.platform();
  const auto& s = p.screen();
  auto shade = p.display().newRect(view.get(), 512, 384, s.visibleWidth(), s.visibleHeight());
  shade->setFillColor(20, 20, 30, 150);
  shade->name = "placeholderShade";
  shade->addTouchListener([this](const platform::TouchEvent& e) {
    // Later phases of a touch are claimed too but do nothing, so one tap asks for the closing
    // once.
    if (e.phase != platform::TouchPhase::began) return true;
    app_.state.overlayIsActive = false;
    app_.platform().composer().hideOverlay(out_, 400);
    return true;
  });
  auto t = p.display().newText(view.get(), title_, 512, 384, "Futura-Light", 48);
  t->name = "placeholderTitle";
}

}  // namespace hexlume
