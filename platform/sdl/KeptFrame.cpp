#include "platform/sdl/KeptFrame.h"

#include <iostream>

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

}  // namespace

KeptFrame::KeptFrame(SDL_Renderer* renderer)
    : renderer_(renderer), subBuffer_(renderer), unavailable_(!clipsExactly(renderer)) {}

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

PixelBox KeptFrame::beginInBackBuffer(int outputWidth, int outputHeight, PixelBox box) {
  if (lost_ || width_ != outputWidth || height_ != outputHeight) {
    // Mesa sizes the back buffer anew only at a swap: the first frame of a new size is swapped.
    if (width_ != outputWidth || height_ != outputHeight) swapNext_ = true;
    width_ = outputWidth, height_ = outputHeight;
    lost_ = false;
    return {0, 0, outputWidth, outputHeight};
  }
  return box;
}

PixelBox KeptFrame::begin(int outputWidth, int outputHeight, PixelBox box) {
  if (unavailable_) return {};
  if (subBuffer_.available()) return beginInBackBuffer(outputWidth, outputHeight, box);
  const PixelBox whole{0, 0, outputWidth, outputHeight};
  if (!texture_ || lost_ || width_ != outputWidth || height_ != outputHeight) {
    if (!makeTexture(outputWidth, outputHeight)) return {};
    lost_ = false;
    return whole;
  }
  if (box == whole) return box;  // all of it is drawn anew
  // What lies round the box, which is drawn anew: above, below, left and right of it.
  SDL_RenderSetClipRect(renderer_, nullptr);
  const int right = box.x + box.w, bottom = box.y + box.h;
  const SDL_Rect around[] = {{0, 0, width_, box.y},
                             {0, bottom, width_, height_ - bottom},
                             {0, box.y, box.x, box.h},
                             {right, box.y, width_ - right, box.h}};
  for (const SDL_Rect& part : around)
    if (part.w > 0 && part.h > 0) SDL_RenderCopy(renderer_, texture_, &part, &part);
  return box;
}

void KeptFrame::keep(PixelBox box) {
  if (subBuffer_.available() || !texture_ || box.empty()) return;
  pixels_.resize(static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h));
  SDL_Rect area{box.x, box.y, box.w, box.h};
  if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), box.w * 4) != 0 ||
      SDL_UpdateTexture(texture_, &area, pixels_.data(), box.w * 4) != 0)
    lost_ = true;  // what is kept is not what is shown: the next frame draws whole
}

void KeptFrame::present(PixelBox drawn) {
  if (!unavailable_ && subBuffer_.available()) {
    SDL_RenderFlush(renderer_);
    // The back buffer has the size the window had at the first draw after the last swap: the
    // window's size, unchanged since the present before, is that size.
    const PixelBox window = subBuffer_.windowSize();
    const PixelBox output{0, 0, width_, height_};
    const bool settled = window == output && windowAtLastPresent_ == output;
    windowAtLastPresent_ = window;
    if (settled && !swapNext_ && !drawn.empty()) {
      subBuffer_.show(drawn, height_);
      return;
    }
    // A swap leaves the back buffer undefined, and it holds the picture: the next frame draws whole.
    lost_ = true;
    swapNext_ = false;
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace platform::sdl
