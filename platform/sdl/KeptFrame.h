#pragma once
// The picture the window shows, kept in a texture of the output's size. A window's own buffers
// hold nothing certain after a present (two or three of them take turns, and a browser canvas is
// cleared once shown), so a frame that redraws only where it changed starts from a copy of the
// kept picture, draws the changed box over it and keeps that box for the next frame. Copies are
// far cheaper than drawing the frame.
//
// The box is drawn in the window itself, not in the texture: the renderer draws into a texture
// the other way up from the window, and the same triangles mirrored do not fill exactly the same
// pixels (edges and interpolation round the other way). Drawn in the window, every pixel comes
// out as it would if the whole frame were drawn.
#include <SDL.h>

#include <vector>

#include "platform/FrameBuilder.h"

namespace platform::sdl {

class KeptFrame {
 public:
  explicit KeptFrame(SDL_Renderer* renderer);
  ~KeptFrame();
  KeptFrame(const KeptFrame&) = delete;
  KeptFrame& operator=(const KeptFrame&) = delete;

  // Puts the kept picture round the box into the window. Returns the box the frame is to be drawn in: the
  // asked one, or the whole output when nothing of this size is kept (a new size, a lost
  // texture). Empty when this renderer cannot keep the picture: then every frame is drawn whole.
  PixelBox begin(int outputWidth, int outputHeight, PixelBox box);
  // Keeps the box of what the window now holds for the next frame.
  void keep(PixelBox box);
  // The renderer lost what its textures held (a device reset): the next frame draws whole.
  void forget() { lost_ = true; }

 private:
  bool makeTexture(int w, int h);

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  bool lost_ = false;
  bool unavailable_ = false;
  std::vector<Uint32> pixels_;
};

}  // namespace platform::sdl
