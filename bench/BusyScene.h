#pragma once
// One busy frame of the game: sheet sprites tinted, turned and faded in three blend modes, a
// score's worth of texts, and the tweens and timers that a level in play keeps running.
#include <vector>

#include "platform/Platform.h"
#include "sprites/FrameTable.h"

namespace bench {

inline std::shared_ptr<const platform::ImageSheet> sheetOf(platform::Platform& p) {
  std::vector<platform::SheetFrame> frames;
  for (const auto& f : spr::frameTable) frames.push_back({double(f.x), double(f.y), double(f.width), double(f.height)});
  return p.resources().sheet("spr/sprites.png", frames, spr::sheetContentWidth, spr::sheetContentHeight);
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
    p.transition().to(img, {.x = img->x + 30, .rotation = img->rotation + 90, .alpha = 1.0},
                      {.time = 1e9, .easing = Easing::outQuad});
  }
  for (int i = 0; i < 20; ++i)
    p.display().newText(&p.stage(), "S C O R E  " + std::to_string(i * 1234), 100 + (i % 4) * 230, 40 + i * 35,
                        i % 2 ? "Futura-Light" : "FuturaBT-Bold", 24);
  for (int i = 0; i < 100; ++i) p.timer().performWithDelay(1e9 + i, [] {}, 0);
}

}  // namespace bench
