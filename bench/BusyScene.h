#pragma once
// A busy frame of the game: sheet sprites tinted, turned and faded in three blend modes, a
// score's worth of texts, and the timers and tweens of a level in play. Timers fire, tweens end
// and start again, texts change: the costly frames as well as the quiet ones.
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "sprites/FrameTable.h"

namespace bench {

inline std::shared_ptr<const platform::ImageSheet> sheetOf(platform::Platform& p) {
  std::vector<platform::SheetFrame> frames;
  for (const auto& f : spr::frameTable) frames.push_back({double(f.x), double(f.y), double(f.width), double(f.height)});
  return p.resources().sheet("spr/sprites.png", frames, spr::sheetContentWidth, spr::sheetContentHeight);
}

// Turns the image a quarter and back, for ever: each leg ends and starts the next.
inline void swing(platform::Platform& p, const std::shared_ptr<platform::Image>& img, double ms, bool out) {
  std::weak_ptr<platform::Image> weak = img;
  p.transition().to(img, {.x = img->x + (out ? 30 : -30), .rotation = img->rotation + (out ? 90 : -90), .alpha = out ? 1.0 : 0.4},
                    {.time = ms, .easing = platform::Easing::outQuad, .onComplete = [&p, weak, ms, out] {
                       if (auto i = weak.lock()) swing(p, i, ms, !out);
                     }});
}

// Sprites run in blocks of one blend mode, the way a board (multiply tiles), its outlines
// (normal) and its flashes (add) are drawn.
inline void buildBusyScene(platform::Platform& p) {
  using namespace platform;
  auto sheet = sheetOf(p);
  const BlendMode modes[] = {BlendMode::multiply, BlendMode::normal, BlendMode::add};
  for (int i = 0; i < 300; ++i) {
    auto img = p.display().newSheetImage(&p.stage(), sheet, 1 + (i % 44), {}, 75, 87);
    img->x = 40 + (i * 37) % 960;
    img->y = 40 + (i * 53) % 700;
    img->rotation = i * 7 % 360;
    img->alpha = 0.4 + (i % 6) * 0.1;
    img->setFillColor(i * 40 % 256, i * 90 % 256, i * 150 % 256);
    img->blendMode = modes[(i / 100) % 3];
    swing(p, img, 250 + (i * 61) % 1750, true);
  }
  for (int i = 0; i < 20; ++i) {
    auto text = p.display().newText(&p.stage(), "S C O R E  " + std::to_string(i * 1234), 100 + (i % 4) * 230, 40 + i * 35,
                                    i % 2 ? "Futura-Light" : "FuturaBT-Bold", 24);
    // A score that counts up, as a level's does on every tap.
    auto score = std::make_shared<int>(i * 1234);
    std::weak_ptr<Text> weak = text;
    p.timer().schedule(100 + i * 45, [weak, score] {
      if (auto t = weak.lock()) t->setText("S C O R E  " + std::to_string(*score += 10));
    }, 0);
  }
  for (int i = 0; i < 100; ++i) p.timer().schedule(50 + i * 7, [] {}, 0);
}

}  // namespace bench
