// Classic in play through SDL's accelerated renderer (OpenGL; Mesa's llvmpipe under Xvfb),
// against the plain C SDL2 program drawing the same screen's quads: every quad the game draws
// (none that it leaves out under an opaque image), one SDL_RenderGeometry call each, each
// texture loaded once as a file. First the game plays as the window plays it, 60 frames a second
// on its clock, drawing a frame only where it changed, and its processor time (all threads, the
// renderer's too) is set against the plain loop's, which draws every frame whole; then the game
// draws every frame whole, changed or not, so that the drawing itself is compared. Needs a
// display (Xvfb will do). "whole" plays with every frame drawn whole, straight into the window.
//   bench_gl PLAIN_SDL [ROUNDS] [whole]
#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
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

struct PlainTimes {
  double ms = -1, processorMs = -1;  // a frame, of the best rounds
};

PlainTimes plainLoop(const std::string& program, const fs::path& quads, int rounds, int frames) {
  std::string command = program + " quads " + quads.string() + " " + std::to_string(rounds) + " " + std::to_string(frames);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  PlainTimes t;
  if (std::fscanf(pipe, "%lf %lf", &t.ms, &t.processorMs) != 2) t = {};
  pclose(pipe);
  return t;
}

double processorMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

void shownTiles(const std::shared_ptr<platform::DisplayObject>& o, std::vector<std::shared_ptr<platform::DisplayObject>>& out) {
  if (!o->isVisible || o->alpha <= 0 || o->removed()) return;
  if (o->name.rfind("tile", 0) == 0 && o->hasTouchListeners() && o->xScale > 0.7) out.push_back(o);
  if (auto* g = dynamic_cast<platform::Group*>(o.get()))
    for (const auto& c : g->children()) shownTiles(c, out);
}

// A player's move: a tile that shows the colour the frame round the board asks for; the touch
// that starts a level where none does.
platform::Point nextMove(platform::Platform& p) {
  auto stage = std::static_pointer_cast<platform::DisplayObject>(p.stage().shared_from_this());
  auto frame = std::dynamic_pointer_cast<platform::Rect>(bench::findShown(stage, "levelFrame"));
  std::vector<std::shared_ptr<platform::DisplayObject>> tiles;
  shownTiles(stage, tiles);
  auto byte = [](double v) { return std::lround(v * 255); };
  for (auto& tile : tiles)
    if (frame && byte(tile->fill.r) == byte(frame->stroke.r) && byte(tile->fill.g) == byte(frame->stroke.g) &&
        byte(tile->fill.b) == byte(frame->stroke.b)) {
      platform::Bounds b = tile->contentBounds();
      return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
  return {512, 464};
}

void waitForRenderer(SDL_Renderer* r) {
  Uint32 px;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_gl PLAIN_SDL [ROUNDS]\n");
    return 2;
  }
  int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const bool whole = argc > 3 && std::string(argv[3]) == "whole";
  const int frames = 120;
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  fs::path dir = fs::temp_directory_path() / ("hexlume-bench-gl-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::streambuf* console = std::cout.rdbuf(nullptr);  // the game's console lines
  platform::sdl::SdlOptions options = bench::measuredWindow(dir);
  options.redrawWhole = whole;
  platform::sdl::SdlApp app(options);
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

  // Classic in play as the window plays it, twenty seconds on its clock, between two runs of the
  // plain loop. Not in turns: the plain loop's window takes the focus, which would pause the
  // game; what the window heard of that meanwhile is dropped.
  const int playFrames = 1200;
  PlainTimes plainBefore = plainLoop(argv[1], quads, rounds, frames);
  for (int i = 0; i < 5; ++i) {
    SDL_Delay(20);
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
  }
  long presented = 0;
  double boxShare = 0;
  platform::Point move;
  waitForRenderer(r);
  const double playStart = processorMs();
  for (int f = 0; f < playFrames; ++f) {
    // A move every half second, as a steady player makes them.
    if (f % 30 == 0) {
      move = nextMove(p);
      p.queueTouch(platform::TouchPhase::began, 0, move.x, move.y);
    } else if (f % 30 == 2) {
      p.queueTouch(platform::TouchPhase::ended, 0, move.x, move.y);
    }
    long before = app.presentedFrames();
    app.step(s.now += 1000.0 / 60);
    if (app.presentedFrames() == before) continue;
    ++presented;
    const platform::PixelBoxes boxes = whole ? platform::PixelBoxes{{0, 0, w, h}} : p.changedBoxes();
    for (const platform::PixelBox& box : boxes) boxShare += double(box.w) * box.h / (double(w) * h);
  }
  waitForRenderer(r);
  const double playMs = (processorMs() - playStart) / playFrames;
  const std::string playedTo = p.scenes().currentName();
  PlainTimes plainAfter = plainLoop(argv[1], quads, rounds, frames);
  if (plainBefore.processorMs <= 0 || plainAfter.processorMs <= 0) {
    std::fprintf(stderr, "bench_gl: the plain loop gave no time\n");
    return 1;
  }
  const double plainProcessorMs = std::min(plainBefore.processorMs, plainAfter.processorMs);

  const int turns = 4;
  double bestGame = 1e9, bestPlain = 1e9;
  int changed = 0;
  // Turns: a few rounds of the game, then a few of the plain loop, again and again, so that a
  // busy moment of the machine falls on both; each keeps its best round.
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
        waitForRenderer(r);
        SDL_RenderPresent(r);
      }
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
      if (round > 0) bestGame = std::min(bestGame, ms);  // the first round warms up
    }
    double plain = plainLoop(argv[1], quads, rounds, frames).ms;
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
  std::printf("in play (%s at the end), %s: %ld of %d frames presented, each drawing %.1f %% of the window; processor "
              "%.3f ms a frame, the plain loop %.3f ms a frame (its best rounds), all threads\n",
              playedTo.c_str(), whole ? "every frame drawn whole" : "only the changed box drawn", presented, playFrames,
              presented ? 100 * boxShare / presented : 0.0, playMs, plainProcessorMs);
  std::printf("Classic in play vs the plain loop at 60 Hz (goal <= 0.15): %.3f\n", playMs / plainProcessorMs);
  fs::remove_all(dir);
  return 0;
}
