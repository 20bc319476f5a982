/* The baselines the game is measured against: plain SDL2, no game code, written the way anyone
 * would write a small SDL program. One window of 1024 x 768 on the accelerated renderer.
 *
 *   plain_sdl empty                 opens the window, presents one cleared frame, says so on
 *                                   stdout ("presented NS", NS the moment of the present on
 *                                   the monotonic clock) and waits to be killed
 *   plain_sdl wait IMAGE            shows that image, full window, and sleeps in SDL_WaitEvent,
 *                                   drawing again only when the window is exposed: the idle floor
 *   plain_sdl poll IMAGE            the same, but looks for events every 10 ms, as a loop that
 *                                   polls would
 *   plain_sdl quads FILE ROUNDS N   draws the quads listed in FILE, one SDL_RenderGeometry call
 *                                   each, N frames a round; prints the best round's ms a frame
 *                                   and the best round's processor ms a frame (all threads, the
 *                                   renderer's too)
 *
 * The quads file is text: "texture COUNT" then COUNT image paths, one a line, then "quads COUNT"
 * then one line per quad: texture index, blend (0 normal, 1 multiply, 2 screen, 3 add) and six
 * vertices of x y r g b a u v. */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static SDL_Window* window;
static SDL_Renderer* renderer;

static int openWindow(void) {
  /* The game samples its textures smoothly, so scaled sprites look the same here. */
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "plain_sdl: %s\n", SDL_GetError());
    return 0;
  }
  window = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768, 0);
  if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) {
    fprintf(stderr, "plain_sdl: %s\n", SDL_GetError());
    return 0;
  }
  return 1;
}

static int quit(void) {
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (e.type == SDL_QUIT) return 1;
  return 0;
}

static int empty(void) {
  struct timespec now;
  if (!openWindow()) return 1;
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  clock_gettime(CLOCK_MONOTONIC, &now);
  printf("presented %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
  fflush(stdout);
  while (!quit()) SDL_Delay(10);
  return 0;
}

static void showImage(SDL_Texture* image) {
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, image, NULL, NULL);
  SDL_RenderPresent(renderer);
}

/* Handles one event; returns 1 when the window closes. An exposed window is drawn again. */
static int handle(const SDL_Event* e, SDL_Texture* image) {
  if (e->type == SDL_QUIT) return 1;
  if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_EXPOSED) showImage(image);
  return 0;
}

static int still(const char* file, int polling) {
  if (!openWindow()) return 1;
  SDL_Texture* image = IMG_LoadTexture(renderer, file);
  if (!image) {
    fprintf(stderr, "plain_sdl: %s\n", IMG_GetError());
    return 1;
  }
  showImage(image);
  SDL_Event e;
  for (;;) {
    if (polling) {
      while (SDL_PollEvent(&e))
        if (handle(&e, image)) return 0;
      SDL_Delay(10);
    } else if (SDL_WaitEvent(&e) && handle(&e, image)) {
      return 0;
    }
  }
}

typedef struct {
  int texture, blend;
  SDL_Vertex v[6];
} Quad;

static double processorMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static int quads(const char* file, int rounds, int frames) {
  FILE* in = fopen(file, "r");
  if (!in) {
    fprintf(stderr, "plain_sdl: cannot read %s\n", file);
    return 1;
  }
  if (!openWindow()) return 1;
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_RenderSetVSync(renderer, 0);
  int textureCount = 0, quadCount = 0;
  if (fscanf(in, " texture %d", &textureCount) != 1 || textureCount <= 0) return 1;
  SDL_Texture** textures = calloc((size_t)textureCount, sizeof *textures);
  for (int i = 0; i < textureCount; ++i) {
    char path[4096];
    if (fscanf(in, " %4095s", path) != 1) return 1;
    textures[i] = IMG_LoadTexture(renderer, path);
    if (!textures[i]) {
      fprintf(stderr, "plain_sdl: %s: %s\n", path, IMG_GetError());
      return 1;
    }
  }
  if (fscanf(in, " quads %d", &quadCount) != 1 || quadCount <= 0) return 1;
  Quad* list = calloc((size_t)quadCount, sizeof *list);
  for (int q = 0; q < quadCount; ++q) {
    if (fscanf(in, " %d %d", &list[q].texture, &list[q].blend) != 2) return 1;
    for (int k = 0; k < 6; ++k) {
      SDL_Vertex* v = &list[q].v[k];
      int r, g, b, a;
      if (fscanf(in, " %f %f %d %d %d %d %f %f", &v->position.x, &v->position.y, &r, &g, &b, &a, &v->tex_coord.x,
                 &v->tex_coord.y) != 8)
        return 1;
      v->color.r = (Uint8)r, v->color.g = (Uint8)g, v->color.b = (Uint8)b, v->color.a = (Uint8)a;
    }
  }
  fclose(in);
  const SDL_BlendMode modes[4] = {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_MUL, SDL_BLENDMODE_ADD, SDL_BLENDMODE_ADD};
  double best = 1e9, bestCpu = 1e9;
  for (int round = 0; round <= rounds; ++round) {
    Uint64 start = SDL_GetPerformanceCounter();
    double cpuStart = processorMs();
    for (int f = 0; f < frames; ++f) {
      quit();
      SDL_RenderClear(renderer);
      for (int q = 0; q < quadCount; ++q) {
        SDL_Texture* t = textures[list[q].texture];
        SDL_SetTextureBlendMode(t, modes[list[q].blend & 3]);
        SDL_RenderGeometry(renderer, t, list[q].v, 6, NULL, 0);
      }
      /* Reading one pixel waits for the renderer, so each frame is timed whole. */
      Uint32 pixel;
      SDL_Rect one = {0, 0, 1, 1};
      SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
      SDL_RenderPresent(renderer);
    }
    double ms = (double)(SDL_GetPerformanceCounter() - start) * 1000.0 / (double)SDL_GetPerformanceFrequency() / frames;
    double cpu = (processorMs() - cpuStart) / frames;
    if (round > 0 && ms < best) best = ms; /* the first round warms up */
    if (round > 0 && cpu < bestCpu) bestCpu = cpu;
  }
  printf("%.4f %.4f\n", best, bestCpu);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "empty") == 0) return empty();
  if (argc == 3 && strcmp(argv[1], "wait") == 0) return still(argv[2], 0);
  if (argc == 3 && strcmp(argv[1], "poll") == 0) return still(argv[2], 1);
  if (argc == 5 && strcmp(argv[1], "quads") == 0) return quads(argv[2], atoi(argv[3]), atoi(argv[4]));
  fprintf(stderr, "usage: plain_sdl empty | wait IMAGE | poll IMAGE | quads FILE ROUNDS FRAMES\n");
  return 2;
}
