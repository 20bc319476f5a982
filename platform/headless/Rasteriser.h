#pragma once
// What the headless backend asks of whoever draws its frames offscreen. The backend itself
// draws nothing, so that a program of the game core and this backend alone links neither SDL
// nor OpenAL; tests and `hexlume --headless` plug in SDL's software renderer
// (platform/headless/raster/SoftwareRasteriser.h) for screenshots and for text measured as the
// window measures it.
#include <functional>
#include <memory>
#include <string>

#include "platform/Graphics.h"

namespace platform::headless {

struct Color255 {
  int r, g, b;
  bool operator==(const Color255&) const = default;
};

class Rasteriser {
 public:
  virtual ~Rasteriser() = default;
  // The graphics the platform lays out and draws with; it lives as long as the rasteriser.
  virtual std::shared_ptr<Graphics> graphics() = 0;
  // A frame is drawn between the two: cleared to black first, finished after.
  virtual void beginFrame() = 0;
  virtual void endFrame() = 0;
  // The colour of an output pixel of the latest frame, 0..255 each; x and y lie inside it.
  virtual Color255 pixel(int x, int y) const = 0;
  // Writes the latest frame; on failure says why in error.
  virtual bool writePNG(const std::string& path, std::string& error) = 0;
};

// Makes the rasteriser for an output of width x height pixels.
using RasteriserFactory = std::function<std::unique_ptr<Rasteriser>(int width, int height)>;

}  // namespace platform::headless
