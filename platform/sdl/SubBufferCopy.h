#pragma once
// Shows part of the window's back buffer without swapping it (GLX_MESA_copy_sub_buffer, which
// Mesa offers on X11, llvmpipe included). A swap leaves the back buffer undefined and sends the
// whole of it to the X server; a copy sends only the box and leaves the back buffer as it was,
// so the back buffer itself holds the picture on screen and the next frame draws over it.
// Used only where Mesa rasterises in software, whose swap is itself an unsynchronised copy of the
// whole window. Found at run time: elsewhere (a graphics card, EGL, Wayland, the browser) the
// window swaps as before.
#include <SDL.h>

#include "platform/FrameBuilder.h"

namespace platform::sdl {

class SubBufferCopy {
 public:
  explicit SubBufferCopy(SDL_Renderer* renderer);
  bool available() const { return copy_ != nullptr; }
  // The window's size as the X server has it now (empty when it cannot be asked). Mesa sizes
  // the back buffer from it at the first draw after a swap, and a box beyond the back buffer is
  // an X error that ends the program: a box is copied only while this size has held.
  PixelBox windowSize() const;
  // Copies the box (output pixels, top-left origin) of the back buffer, of the given height,
  // to the window.
  void show(PixelBox box, int outputHeight);

 private:
  using CurrentDisplay = void* (*)();
  using CurrentDrawable = unsigned long (*)();
  using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
  using QueryDrawable = void (*)(void* display, unsigned long drawable, int attribute, unsigned int* value);

  CurrentDisplay display_ = nullptr;
  CurrentDrawable drawable_ = nullptr;
  QueryDrawable query_ = nullptr;
  CopySubBuffer copy_ = nullptr;
};

}  // namespace platform::sdl
