#pragma once
// The headless backend's frames drawn by SDL's software renderer on a surface, with the same
// graphics code as the window: screenshots, pixels and text measured exactly as in play.
#include <memory>
#include <string>

#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/Rasteriser.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace platform::sdl {
class SdlGraphics;
}

namespace platform::headless {

class SoftwareRasteriser : public Rasteriser {
 public:
  SoftwareRasteriser(int width, int height);
  ~SoftwareRasteriser() override;
  SoftwareRasteriser(const SoftwareRasteriser&) = delete;
  SoftwareRasteriser& operator=(const SoftwareRasteriser&) = delete;

  // A factory for HeadlessOptions::rasteriser.
  static std::unique_ptr<Rasteriser> create(int width, int height);

  std::shared_ptr<Graphics> graphics() override;
  void beginFrame() override;
  void endFrame() override;
  Color255 pixel(int x, int y) const override;
  bool writePNG(const std::string& path, std::string& error) override;

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::shared_ptr<sdl::SdlGraphics> graphics_;
};

// The options with this rasteriser plugged in: what tests and tools that look at frames use.
inline HeadlessOptions withScreenshots(HeadlessOptions options) {
  options.rasteriser = SoftwareRasteriser::create;
  return options;
}

}  // namespace platform::headless
