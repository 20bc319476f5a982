#pragma once
// The picture the window shows, kept so that a frame redraws only the box where it changed.
//
// Where the window can show a part of its back buffer without swapping it (SubBufferCopy), the
// back buffer itself is the kept picture: the box is drawn over it and only the box is sent to
// the screen. A browser canvas that keeps its drawing buffer is the kept picture in the same
// way: the box is drawn over it and the page shows the canvas as it is. Elsewhere the window's
// own buffers hold nothing certain after a present (two or three of them take turns, and a
// browser canvas is otherwise cleared once shown), so the picture is kept
// in a texture of the output's size: a frame starts from a copy of it round the box, draws the
// box and keeps that box for the next frame. Copies are far cheaper than drawing the frame.
//
// The box is drawn in the window itself, not in the texture: the renderer draws into a texture
// the other way up from the window, and the same triangles mirrored do not fill exactly the same
// pixels (edges and interpolation round the other way). Drawn in the window, every pixel comes
// out as it would if the whole frame were drawn.
#include <SDL.h>

#include <vector>

#include "platform/FrameBuilder.h"
#include "platform/sdl/SubBufferCopy.h"

namespace platform::sdl {

class KeptFrame {
 public:
  // windowKeepsPicture: the window's buffer holds what was drawn in it until it is drawn over.
  KeptFrame(SDL_Renderer* renderer, bool windowKeepsPicture);
  ~KeptFrame();
  KeptFrame(const KeptFrame&) = delete;
  KeptFrame& operator=(const KeptFrame&) = delete;

  // Puts the kept picture round the boxes into the window. Returns the boxes the frame is to be
  // drawn in: the asked ones, or the whole output when nothing of this size is kept (a new size,
  // a lost picture). None when this renderer cannot keep the picture: then every frame is drawn
  // whole.
  PixelBoxes begin(int outputWidth, int outputHeight, const PixelBoxes& boxes);
  // Keeps the boxes of what the window now holds for the next frame.
  void keep(const PixelBoxes& boxes);
  // Shows the frame drawn in the boxes (none: drawn some other way, shown whole).
  void present(const PixelBoxes& drawn);
  // The renderer lost what its textures held (a device reset): the next frame draws whole.
  void forget() { lost_ = true; }

 private:
  bool makeTexture(int w, int h);
  bool keptInWindow() const { return windowKeepsPicture_ || subBuffer_.available(); }
  PixelBoxes beginInBackBuffer(int outputWidth, int outputHeight, const PixelBoxes& boxes);

  SDL_Renderer* renderer_;
  SubBufferCopy subBuffer_;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  bool lost_ = false;
  bool unavailable_ = false;
  bool windowKeepsPicture_ = false;
  bool swapNext_ = false;  // the back buffer is to be swapped once to take a new size
  PixelBox windowAtLastPresent_;
  std::vector<Uint32> pixels_;
};

}  // namespace platform::sdl
