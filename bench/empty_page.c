/* The smallest SDL2 page of the browser build's toolchain: a canvas, the accelerated renderer,
 * one cleared frame. What is left of the game's download when its own code, its other
 * libraries and its data are taken away: the floor its wasm is compared with. */
#include <SDL.h>
#include <emscripten.h>

static SDL_Renderer* renderer;

static void frame(void) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
}

int main(void) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("empty", 0, 0, 1024, 768, 0);
  renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : NULL;
  if (!renderer) return 1;
  emscripten_set_main_loop(frame, 0, 0);
  return 0;
}
