/*
 * Draws headless frames into a 32-bit surface in memory through SDL's software renderer. Drawing
 * goes from the graphics object through the renderer to the surface, while pixel() and writePNG()
 * read the surface directly. SDL may hold draw calls back in a batch, so read a frame only after
 * endFrame().
 */
#include "platform/headless/raster/SoftwareRasteriser.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/Files.h"
#include "platform/sdl/SdlGraphics.h"

namespace platform::headless {

namespace {

// The PNG is made in memory and written with a check of every byte: SDL's file writer does not
// report a full disk, and a screenshot that was not written must say so.
bool encodePng(SDL_Surface* surface, std::string& png) {
  SDL_RWops* sink = SDL_AllocRW();
  if (!sink) return false;
  sink->type = SDL_RWOPS_UNKNOWN;
  sink->hidden.unknown.data1 = &png;
  // -1 tells SDL that the sink has no known size and cannot seek: the encoder can only append.
  sink->size = [](SDL_RWops*) -> Sint64 { return -1; };
  sink->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  sink->write = [](SDL_RWops* self, const void* bytes, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(bytes), size * count);
    return count;
  };
  sink->close = [](SDL_RWops*) { return 0; };
  // The 0 keeps SDL_image from closing the sink, so it is freed here once, whether or not encoding
  // worked.
  bool encoded = IMG_SavePNG_RW(surface, sink, 0) == 0;
  SDL_FreeRW(sink);
  return encoded;
}

}  // namespace

SoftwareRasteriser::SoftwareRasteriser(int width, int height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  graphics_ = std::make_shared<sdl::SdlGraphics>(renderer_);
}

SoftwareRasteriser::~SoftwareRasteriser() {
  // The graphics' textures belong to the renderer: they go first.
  graphics_.reset();
  // The renderer draws into the surface, so it goes before it.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

std::unique_ptr<Rasteriser> SoftwareRasteriser::create(int width, int height) {
  return std::make_unique<SoftwareRasteriser>(width, height);
}

std::shared_ptr<Graphics> SoftwareRasteriser::graphics() { return graphics_; }

void SoftwareRasteriser::beginFrame() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

void SoftwareRasteriser::endFrame() { SDL_RenderPresent(renderer_); }

Color255 SoftwareRasteriser::pixel(int x, int y) const {
  // pitch counts bytes and may exceed width * 4, so the row is found in bytes before the cast to
  // pixels. x and y must lie inside the surface.
  auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
  Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
  // ARGB8888 puts red in bits 16 to 23: 0xFF204060 gives 32, 64, 96.
  return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
}

bool SoftwareRasteriser::writePNG(const std::string& path, std::string& error) {
  std::string png;
  error = encodePng(surface_, png) ? writeWholeFile(path, png) : IMG_GetError();
  return error.empty();
}

}  // namespace platform::headless
