// Classic in play through SDL's accelerated renderer (OpenGL; Mesa's llvmpipe under Xvfb),
// against the plain C SDL2 program drawing the same screen's quads: every quad the game draws
// (none that it leaves out under an opaque image), one SDL_RenderGeometry call each, each
// texture loaded once as a file. The game
// draws every frame here, changed or not, so that the drawing itself is compared. Needs a
// display (Xvfb will do).
//   bench_gl PLAIN_SDL [ROUNDS]
#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GameStart.h"
#include "app/App.h"
#include "platform/FrameBuilder.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlGraphics.h"

namespace {

namespace fs = std::filesystem;

// Keeps the quads of one frame that the game draws: what lies under an opaque image is left
// out as the game leaves it out (the window's textures say which are opaque), in straight alpha.
class DrawnQuads : public platform::Graphics {
 public:
  explicit DrawnQuads(const platform::Graphics& window) : window_(window) {}
  struct Quad {
    platform::TextureId texture;
    platform::BlendMode blend;
    platform::Vertex v[6];
  };
  std::vector<Quad> quads;
  platform::TextureId loadImage(const std::string&, platform::TextureSize&) override { return 0; }
  platform::TextureId renderText(const platform::TextRequest&, platform::TextureSize&) override { return 0; }
  void destroyTexture(platform::TextureId) override {}
  bool isOpaque(platform::TextureId t) const override { return window_.isOpaque(t); }
  void drawTriangles(platform::TextureId t, platform::BlendMode b, bool, const platform::Vertex* v, int n) override {
    for (int i = 0; i + 6 <= n; i += 6) {
      Quad q{t, b, {}};
      std::copy(v + i, v + i + 6, q.v);
      quads.push_back(q);
    }
  }

 private:
  const platform::Graphics& window_;
};

// A stand-in PNG of a texture's size for the texts and the white texture: what a quad costs
// does not depend on the colours it samples.
std::string standIn(const platform::sdl::SdlGraphics& g, platform::TextureId id, const fs::path& dir) {
  platform::TextureSize size = g.sizeOf(id);
  int w = std::max(size.w, 1), h = std::max(size.h, 1);
  std::string path = (dir / ("texture" + std::to_string(id) + ".png")).string();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, id == platform::kWhiteTexture ? 0xffffffffu : 0x80ffffffu);
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return path;
}

// Writes the quads file that plain_sdl reads.
void writeQuads(const DrawnQuads& capture, const platform::sdl::SdlGraphics& g, const fs::path& dir,
                const fs::path& file) {
  std::map<platform::TextureId, int> index;
  std::vector<std::string> paths;
  for (const auto& q : capture.quads) {
    if (index.count(q.texture)) continue;
    index[q.texture] = static_cast<int>(paths.size());
    std::string path = g.fileOf(q.texture);
    paths.push_back(path.empty() ? standIn(g, q.texture, dir) : path);
  }
  std::ofstream out(file);
  out << "texture " << paths.size() << "\n";
  for (const auto& p : paths) out << p << "\n";
  out << "quads " << capture.quads.size() << "\n";
  for (const auto& q : capture.quads) {
    out << index[q.texture] << " " << static_cast<int>(q.blend);
    for (const auto& v : q.v)
      out << " " << v.x << " " << v.y << " " << int(v.r) << " " << int(v.g) << " " << int(v.b) << " " << int(v.a) << " "
          << v.u << " " << v.v;
    out << "\n";
  }
}

double plainLoop(const std::string& program, const fs::path& quads, int rounds, int frames) {
  std::string command = program + " quads " + quads.string() + " " + std::to_string(rounds) + " " + std::to_string(frames);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  double ms = -1;
  if (std::fscanf(pipe, "%lf", &ms) != 1) ms = -1;
  pclose(pipe);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_gl PLAIN_SDL [ROUNDS]\n");
    return 2;
  }
  int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const int frames = 120;
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  fs::path dir = fs::temp_directory_path() / ("hexlume-bench-gl-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::streambuf* console = std::cout.rdbuf(nullptr);  // the game's console lines
  platform::sdl::SdlApp app(bench::measuredWindow(dir));
  std::cout.rdbuf(console);
  if (!app.ok()) return 1;
  std::cout.rdbuf(nullptr);
  SDL_RenderSetVSync(app.renderer(), 0);
  platform::Platform& p = app.platform();
  p.queueSystem(platform::SystemEvent::applicationStart);
  hexlume::App game(p);
  // Into Classic's first level, in play, its tiles tinted under multiply.
  bench::WindowSession s{app};
  s.run(4000);
  p.scenes().gotoScene("game");
  s.run(1500);
  s.tap(512, 464);
  s.run(2000);

  SDL_Renderer* r = app.renderer();
  SDL_RendererInfo info;
  SDL_GetRendererInfo(r, &info);
  int w, h;
  SDL_GetRendererOutputSize(r, &w, &h);
  DrawnQuads capture(app.graphics());
  p.render(capture, w, h);
  fs::path quads = dir / "classic.quads";
  writeQuads(capture, app.graphics(), dir, quads);

  double bestGame = 1e9, bestPlain = 1e9;
  int changed = 0;
  // Turns: a few rounds of the game, then a few of the plain loop, again and again, so that a
  // busy moment of the machine falls on both; each keeps its best round.
  const int turns = 4;
  for (int turn = 0; turn < turns; ++turn) {
    for (int round = 0; round <= rounds; ++round) {
      auto start = std::chrono::steady_clock::now();
      for (int f = 0; f < frames; ++f) {
        s.now += 1000.0 / 60;
        p.runFrame(s.now);
        changed += p.prepareFrame(app.graphics(), w, h);
        SDL_RenderClear(r);
        p.drawPreparedFrame(app.graphics());
        // Reading one pixel waits for the renderer, so each frame is timed whole.
        Uint32 px;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        SDL_RenderPresent(r);
      }
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
      if (round > 0) bestGame = std::min(bestGame, ms);  // the first round warms up
    }
    double plain = plainLoop(argv[1], quads, rounds, frames);
    if (plain <= 0) {
      std::fprintf(stderr, "bench_gl: the plain loop gave no time\n");
      return 1;
    }
    bestPlain = std::min(bestPlain, plain);
  }
  std::cout.rdbuf(console);
  const platform::FrameBuilder& built = p.frameBuilder();
  std::printf("renderer %s, %d x %d: Classic in play is %zu quads; the game draws them in %d calls (%ld triangles, "
              "%ld hidden under opaque images), %d of %d frames changed\n",
              info.name, w, h, capture.quads.size(), built.drawCalls(), built.triangles(), built.culledTriangles(),
              changed, turns * (rounds + 1) * frames);
  std::printf("game %.3f ms/frame, plain SDL2 loop %.3f ms/frame (best rounds)\n", bestGame, bestPlain);
  std::printf("GL frame ratio (goal <= 0.9): %.3f\n", bestGame / bestPlain);
  fs::remove_all(dir);
  return 0;
}
