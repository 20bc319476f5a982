// The whole busy frame through SDL's accelerated renderer, against a plain loop that sends the
// same triangles with one SDL_RenderGeometry call per sprite. Needs a display (Xvfb will do);
// prints the ratio of the two, which batching should keep at or below 1.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BusyScene.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlGraphics.h"

namespace {

// Passes every call on and keeps its triangles, so the plain loop can send exactly the same.
class Capture : public platform::Graphics {
 public:
  explicit Capture(platform::Graphics& inner) : inner_(inner) {}
  struct Call {
    platform::TextureId texture;
    platform::BlendMode blend;
    bool opaque;
    std::vector<platform::Vertex> vertices;
  };
  std::vector<Call> calls;
  platform::TextureId loadImage(const std::string& p, platform::TextureSize& s) override { return inner_.loadImage(p, s); }
  platform::TextureId renderText(const platform::TextRequest& r, platform::TextureSize& s) override {
    return inner_.renderText(r, s);
  }
  void destroyTexture(platform::TextureId id) override { inner_.destroyTexture(id); }
  void drawTriangles(platform::TextureId t, platform::BlendMode b, bool o, const platform::Vertex* v, int n) override {
    calls.push_back({t, b, o, std::vector<platform::Vertex>(v, v + n)});
    inner_.drawTriangles(t, b, o, v, n);
  }

 private:
  platform::Graphics& inner_;
};

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void finishFrame(SDL_Renderer* r) {
  // Reading one pixel waits for the GPU, so each frame is timed whole.
  Uint32 px;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
  SDL_RenderPresent(r);
}

}  // namespace

int main() {
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  platform::sdl::SdlApp app({});
  if (!app.ok()) return 1;
  platform::Platform& p = app.platform();
  SDL_Renderer* r = app.renderer();
  SDL_RendererInfo info;
  SDL_GetRendererInfo(r, &info);
  bench::buildBusyScene(p);
  int w, h;
  SDL_GetRendererOutputSize(r, &w, &h);

  Capture capture(app.graphics());
  p.render(capture, w, h);
  std::vector<Capture::Call> perSprite;
  for (auto& c : capture.calls)
    for (std::size_t i = 0; i + 6 <= c.vertices.size(); i += 6)
      perSprite.push_back({c.texture, c.blend, c.opaque, {c.vertices.begin() + long(i), c.vertices.begin() + long(i + 6)}});

  // Rounds alternate between the two, and each keeps its best round: a shared machine only
  // ever makes a round slower, never faster.
  const int frames = 300;
  double now = 0, bestPlatform = 1e9, bestPlain = 1e9;
  for (int round = 0; round < 6; ++round) {
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
      now += 1000.0 / 60;
      p.runFrame(now);
      SDL_RenderClear(r);
      p.render(app.graphics(), w, h);
      finishFrame(r);
    }
    if (round > 0) bestPlatform = std::min(bestPlatform, seconds(start) / frames);
    start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
      SDL_RenderClear(r);
      for (auto& c : perSprite) app.graphics().drawTriangles(c.texture, c.blend, c.opaque, c.vertices.data(), 6);
      finishFrame(r);
    }
    if (round > 0) bestPlain = std::min(bestPlain, seconds(start) / frames);
  }
  std::printf("renderer %s: %zu draw calls batched into %zu; platform %.3f ms/frame, plain loop %.3f ms/frame, ratio %.3f\n",
              info.name, perSprite.size(), capture.calls.size(), bestPlatform * 1000, bestPlain * 1000,
              bestPlatform / bestPlain);
  return 0;
}
