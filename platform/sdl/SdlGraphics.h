#pragma once
// Graphics on an SDL_Renderer: the window's accelerated renderer in play, SDL's software
// renderer on a surface for headless screenshots. On the accelerated renderer every texture is
// kept once, with premultiplied alpha, and each blend mode has its matching equation.
#include <SDL.h>
#include <SDL_ttf.h>

#include <future>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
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
  void drawTriangles(TextureId texture, BlendMode blend, bool opaque, const Vertex* vertices, int count) override;
  bool isOpaque(TextureId texture) const override;
  bool premultipliedAlpha() const override { return premultiplied_; }

  SDL_Renderer* renderer() const { return renderer_; }
  // The file an image texture was loaded from; empty for texts and the white texture.
  std::string fileOf(TextureId texture) const;
  // In pixels.
  TextureSize sizeOf(TextureId texture) const;
  bool screenBlendSupported() const { return screenSupported_; }
  int drawCalls() const { return drawCalls_; }
  void resetDrawCalls() { drawCalls_ = 0; }

 private:
  // Pixels ready for the renderer: ARGB, premultiplied when the renderer blends that way.
  struct Decoded {
    SDL_Surface* pixels = nullptr;
    bool opaque = false;
  };
  struct Entry {
    SDL_Texture* texture = nullptr;
    // SDL's software renderer knows only its fixed blend modes, which take straight alpha:
    // there multiply and screen draw from a premultiplied copy, made on first use from the
    // kept pixels.
    SDL_Texture* premultiplied = nullptr;
    SDL_Surface* pixels = nullptr;
    bool opaque = false;
    int width = 0, height = 0;
    // A PNG or JPEG is decoded on a worker thread; the frame loop makes the texture when the
    // image is first drawn.
    std::future<Decoded> decoding{};
    std::string path{};
    // A one-line text is drawn into its texture when first drawn.
    std::optional<TextRequest> text{};
  };
  static Decoded decode(SDL_Surface* surface, bool premultiply);
  TextureId upload(Decoded decoded, TextureSize& size);
  void makeTexture(Entry& e, Decoded decoded);
  void finishDecoding(Entry& e);
  void finishText(Entry& e);
  static bool isMultiline(const TextRequest& request);
  static SDL_Surface* textSurface(const TextRequest& request, TTF_Font* font);
  SDL_Texture* premultipliedOf(Entry& e);
  TTF_Font* font(const std::string& file, int pixelSize);
  void drawSplit(SDL_Texture* texture, const Vertex* vertices, int count);
  // Sets what the texture draws with, first running what was queued under the old settings.
  void use(SDL_Texture* texture, SDL_BlendMode mode, SDL_ScaleMode scale);
  bool chooseBlendModes();

  SDL_Renderer* renderer_;
  std::unordered_map<TextureId, Entry> textures_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::set<std::string> missingFonts_;  // named on the console once, whatever the sizes asked
  TextureId next_ = 1;
  bool premultiplied_ = false;
  SDL_BlendMode normalMode_ = SDL_BLENDMODE_BLEND, addMode_ = SDL_BLENDMODE_ADD, screenMode_ = SDL_BLENDMODE_ADD;
  bool screenSupported_ = false;
  bool software_ = false;
  std::vector<Vertex> split_;
  int drawCalls_ = 0;
};

}  // namespace platform::sdl
