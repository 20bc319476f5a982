// Screenshots of the real window through the accelerated renderer: the main menu, Classic in
// play (its tiles multiply-tinted) and Versus. Used to compare what the player sees before and
// after a change to the renderer. Needs a display (Xvfb will do).
//   screens OUTDIR
#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "GameStart.h"
#include "app/App.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlGraphics.h"

namespace {

struct Session : bench::WindowSession {
  // Draws the current frame once more and reads it back from the window.
  bool save(const std::string& path) {
    SDL_Renderer* r = app.renderer();
    int w, h;
    SDL_GetRendererOutputSize(r, &w, &h);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    app.platform().render(app.graphics(), w, h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    SDL_RenderPresent(r);
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screens OUTDIR\n");
    return 2;
  }
  std::string dir = argv[1];
  // A fresh player: no records, no remembered settings.
  std::filesystem::path documents = std::filesystem::temp_directory_path() / ("hexlume-screens-" + std::to_string(getpid()));
  std::filesystem::create_directories(documents);
  platform::sdl::SdlApp app(bench::measuredWindow(documents));
  if (!app.ok()) return 1;
  app.platform().queueSystem(platform::SystemEvent::applicationStart);
  hexlume::App game(app.platform());
  Session s{{app}};
  s.run(8000);
  bool ok = s.save(dir + "/menu.png");
  app.platform().scenes().gotoScene("game");
  s.run(1500);
  s.tap(512, 464);
  s.run(2500);
  ok &= s.save(dir + "/classic.png");
  app.platform().scenes().gotoScene("mpGame");
  s.run(3000);
  ok &= s.save(dir + "/versus.png");
  std::filesystem::remove_all(documents);
  return ok ? 0 : 1;
}
