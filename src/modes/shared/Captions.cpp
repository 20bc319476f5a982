/*
 * Both captions run as a chain of two tweens: the text is made tiny and transparent, the first
 * tween brings it in, and the completion of that one starts the second, which takes it out and
 * removes it. The callbacks hold weak pointers, so a pending tween callback does not keep a text
 * alive, and the chain stops if the text has gone. A combo text is also held in the caller's list
 * until its chain ends.
 */
#include "modes/shared/Captions.h"

#include "ui/Labels.h"
#include "platform/Device.h"
#include "platform/Display.h"
#include "platform/Easing.h"
#include "platform/Transition.h"

namespace hexlume {

void comboText(platform::Platform& p, platform::Group* parent, int k,
               std::vector<std::shared_ptr<platform::Text>>& texts) {
  using platform::Easing;
  auto t = p.display().newText(parent, "C O M B O  x " + std::to_string(k), 512, 384, kBoldFont, 50);
  t->name = "comboText";
  shadeOverTiles(*t);
  // Raises the text by a fifth of its height: a height of 60 gives y = 372.
  t->y = 384 - 0.2 * t->height();
  t->xScale = t->yScale = 0.1;
  t->alpha = 0;
  texts.push_back(t);
  std::weak_ptr<platform::Text> weak = t;
  // The callbacks keep a reference to texts, so that vector has to outlive the whole chain of 200
  // + 150 + 200 = 550 ms.
  p.transition().to(t, {.xScale = 2, .yScale = 2, .alpha = 1},
                    {.time = 200, .easing = Easing::inExpo, .onComplete = [&p, &texts, weak] {
                       auto text = weak.lock();
                       if (!text) return;
                       p.transition().to(text, {.xScale = 5, .yScale = 5, .alpha = 0},
                                         {.time = 200, .delay = 150, .easing = Easing::inExpo,
                                          .onComplete = [&texts, weak] {
                                            auto gone = weak.lock();
                                            if (!gone) return;
                                            std::erase(texts, gone);
                                            gone->removeSelf();
                                          }});
                     }});
}

void powerupCaption(platform::Platform& p, platform::Group* parent, const std::string& name, const std::string& text) {
  using platform::Easing;
  auto t = p.display().newText(parent, text, 512, p.screen().minVisibleY + 35, kLightFont, 50);
  t->name = name;
  // Anchored at its top edge, the text grows downwards from 35 units below the visible top.
  t->anchorY = 0;
  t->setFillColor(0, 0, 0, 150);
  t->xScale = t->yScale = 0.1;
  t->alpha = 0;
  std::weak_ptr<platform::Text> weak = t;
  p.transition().to(t, {.xScale = 1, .yScale = 1, .alpha = 1},
                    {.time = 500, .easing = Easing::outBounce, .onComplete = [&p, weak] {
                       auto a = weak.lock();
                       if (!a) return;
                       // With the 500 ms entry, the caption lasts 500 + 1000 + 1500 = 3000 ms.
                       p.transition().to(a, {.alpha = 0},
                                         {.time = 1500, .delay = 1000, .easing = Easing::outExpo,
                                          .onComplete = [weak] {
                                            if (auto gone = weak.lock()) gone->removeSelf();
                                          }});
                     }});
}

}  // namespace hexlume
