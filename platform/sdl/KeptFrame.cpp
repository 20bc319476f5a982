#include "platform/sdl/KeptFrame.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace platform::sdl {

namespace {

// SDL's software renderer copies a scaled image that the clip cuts from a rounded part of its
// source, unlike the same image drawn whole: there every frame is drawn whole. OpenGL's scissor
// leaves every pixel it lets through as it was.
bool clipsExactly(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  return SDL_strcmp(info.name, "opengl") == 0 || SDL_strcmp(info.name, "opengles2") == 0;
}

// The output outside every box, as rectangles: band by band between the boxes' top and bottom
// edges, the gaps between the boxes that span the band.
std::vector<SDL_Rect> outside(const PixelBoxes& boxes, int width, int height) {
  std::vector<int> edges{0, height};
  for (const PixelBox& b : boxes) edges.insert(edges.end(), {b.y, b.y + b.h});
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<SDL_Rect> parts;
  std::vector<std::pair<int, int>> spans;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const int top = edges[i], bottom = edges[i + 1];
    spans.clear();
    for (const PixelBox& b : boxes)
      if (b.y <= top && b.y + b.h >= bottom) spans.emplace_back(b.x, b.x + b.w);
    std::sort(spans.begin(), spans.end());
    int x = 0;
    for (auto [left, right] : spans) {
      if (left > x) parts.push_back({x, top, left - x, bottom - top});
      x = std::max(x, right);
    }
    if (x < width) parts.push_back({x, top, width - x, bottom - top});
  }
  return parts;
}

}  // namespace

KeptFrame::KeptFrame(SDL_Renderer* renderer, bool windowKeepsPicture)
    : renderer_(renderer),
      subBuffer_(renderer),
      unavailable_(!clipsExactly(renderer)),
      windowKeepsPicture_(windowKeepsPicture) {}

KeptFrame::~KeptFrame() {
  if (texture_) SDL_DestroyTexture(texture_);
}

bool KeptFrame::makeTexture(int w, int h) {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!texture_) {
    unavailable_ = true;
    std::cout << "WARNING: no texture to keep the picture in, every frame is drawn whole: " << SDL_GetError()
              << std::endl;
    return false;
  }
  // Copied one texel to a pixel, as it is.
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  width_ = w, height_ = h;
  return true;
}

PixelBoxes KeptFrame::beginInBackBuffer(int outputWidth, int outputHeight, const PixelBoxes& boxes) {
  if (lost_ || width_ != outputWidth || height_ != outputHeight) {
    // Mesa sizes the back buffer anew only at a swap: the first frame of a new size is swapped.
    if (width_ != outputWidth || height_ != outputHeight) swapNext_ = true;
    width_ = outputWidth, height_ = outputHeight;
    lost_ = false;
    return {{0, 0, outputWidth, outputHeight}};
  }
  return boxes;
}

PixelBoxes KeptFrame::begin(int outputWidth, int outputHeight, const PixelBoxes& boxes) {
  if (unavailable_) return {};
  if (keptInWindow()) return beginInBackBuffer(outputWidth, outputHeight, boxes);
  const PixelBox whole{0, 0, outputWidth, outputHeight};
  if (!texture_ || lost_ || width_ != outputWidth || height_ != outputHeight) {
    if (!makeTexture(outputWidth, outputHeight)) return {};
    lost_ = false;
    return {whole};
  }
  // What lies round the boxes, which are drawn anew.
  SDL_RenderSetClipRect(renderer_, nullptr);
  for (const SDL_Rect& part : outside(boxes, width_, height_)) SDL_RenderCopy(renderer_, texture_, &part, &part);
  return boxes;
}

void KeptFrame::keep(const PixelBoxes& boxes) {
  if (keptInWindow() || !texture_) return;
  for (const PixelBox& box : boxes) {
    if (box.empty()) continue;
    pixels_.resize(static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h));
    SDL_Rect area{box.x, box.y, box.w, box.h};
    if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), box.w * 4) != 0 ||
        SDL_UpdateTexture(texture_, &area, pixels_.data(), box.w * 4) != 0)
      lost_ = true;  // what is kept is not what is shown: the next frame draws whole
  }
}

void KeptFrame::present(const PixelBoxes& drawn) {
  if (!unavailable_ && subBuffer_.available()) {
    SDL_RenderFlush(renderer_);
    // The back buffer has the size the window had at the first draw after the last swap: the
    // window's size, unchanged since the present before, is that size.
    const PixelBox window = subBuffer_.windowSize();
    const PixelBox output{0, 0, width_, height_};
    const bool settled = window == output && windowAtLastPresent_ == output;
    windowAtLastPresent_ = window;
    if (settled && !swapNext_ && !drawn.empty()) {
      for (const PixelBox& box : drawn) subBuffer_.show(box, height_);
      return;
    }
    // A swap leaves the back buffer undefined, and it holds the picture: the next frame draws whole.
    lost_ = true;
    swapNext_ = false;
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace platform::sdl
