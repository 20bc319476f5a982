#pragma once
// Graphics on an SDL_Renderer: the window's accelerated renderer in play, SDL's software
// renderer on a surface for headless screenshots.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Graphics.h"

namespace platform::sdl {

class SdlGraphics : public Graphics {
 public:
  explicit SdlGraphics(SDL_Renderer* renderer);
  ~SdlGraphics() override;
  SdlGraphics(const SdlGraphics&) = delete;
  SdlGraphics& operator=(const SdlGraphics&) = delete;

  TextureId loadImage(const std::string& path, TextureSize& size) override;
  TextureId renderText(const TextRequest& request, TextureSize& size) override;
  void destroyTexture(TextureId id) override;
  void drawTriangles(TextureId texture, BlendMode blend, const Vertex* vertices, int count) override;

  SDL_Renderer* renderer() const { return renderer_; }
  bool screenBlendSupported() const { return screenSupported_; }
  int drawCalls() const { return drawCalls_; }
  void resetDrawCalls() { drawCalls_ = 0; }

 private:
  struct Entry {
    SDL_Texture* straight = nullptr;
    SDL_Texture* premultiplied = nullptr;  // made on first use by multiply or screen
    SDL_Surface* pixels = nullptr;         // kept to make the premultiplied copy
  };
  TextureId adopt(SDL_Surface* surface, TextureSize& size);
  SDL_Texture* premultipliedOf(Entry& e);
  TTF_Font* font(const std::string& file, int pixelSize);
  void drawSplit(SDL_Texture* texture, const Vertex* vertices, int count);

  SDL_Renderer* renderer_;
  std::map<TextureId, Entry> textures_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  TextureId next_ = 1;
  SDL_BlendMode screenMode_;
  bool screenSupported_ = false;
  bool software_ = false;
  std::vector<Vertex> split_;
  int drawCalls_ = 0;
};

}  // namespace platform::sdl
