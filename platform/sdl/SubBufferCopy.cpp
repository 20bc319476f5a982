#include "platform/sdl/SubBufferCopy.h"

#include <cstring>

namespace platform::sdl {

namespace {

// Only the window's own OpenGL renderer over GLX: SDL's GL context must be the current GLX one,
// which also rules out EGL on X11 (whose loader may hand out GLX names it cannot serve).
bool drawsThroughGlx(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || SDL_strcmp(driver, "x11") != 0) return false;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || SDL_strcmp(info.name, "opengl") != 0) return false;
  auto currentContext = reinterpret_cast<void* (*)()>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
  SDL_GLContext sdlContext = SDL_GL_GetCurrentContext();
  return currentContext && sdlContext && currentContext() == sdlContext;
}

// A swap on a graphics card waits for the display's refresh; a sub-buffer copy does not, so a
// box could tear there, and the card presents a whole window for next to no processor time
// anyway. Mesa's software rasterisers swap by copying the whole picture with the processor,
// unsynchronised as well: there the copy of a box alone is pure gain.
bool rasterisesInSoftware() {
  constexpr unsigned kRenderer = 0x1F01;  // GL_RENDERER
  auto glGetString = reinterpret_cast<const unsigned char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"));
  const char* name = glGetString ? reinterpret_cast<const char*>(glGetString(kRenderer)) : nullptr;
  if (!name) return false;
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(name, software)) return true;
  return false;
}

bool hasExtension(const char* list, const char* name) {
  const std::size_t n = std::strlen(name);
  for (const char* at = list; at && (at = std::strstr(at, name)); at += n)
    if ((at == list || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) return true;
  return false;
}

}  // namespace

SubBufferCopy::SubBufferCopy(SDL_Renderer* renderer) {
  if (!drawsThroughGlx(renderer) || !rasterisesInSoftware()) return;
  auto display = reinterpret_cast<CurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
  auto drawable = reinterpret_cast<CurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  auto currentContext = reinterpret_cast<void* (*)()>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
  auto queryContext = reinterpret_cast<int (*)(void*, void*, int, int*)>(SDL_GL_GetProcAddress("glXQueryContext"));
  auto extensions = reinterpret_cast<const char* (*)(void*, int)>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  auto query = reinterpret_cast<QueryDrawable>(SDL_GL_GetProcAddress("glXQueryDrawable"));
  if (!display || !drawable || !queryContext || !extensions || !query || !display()) return;
  constexpr int kScreen = 0x800C;  // GLX_SCREEN
  int screen = 0;
  if (queryContext(display(), currentContext(), kScreen, &screen) != 0) return;
  if (!hasExtension(extensions(display(), screen), "GLX_MESA_copy_sub_buffer")) return;
  copy_ = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  display_ = display;
  drawable_ = drawable;
  query_ = query;
}

PixelBox SubBufferCopy::windowSize() const {
  void* display = copy_ ? display_() : nullptr;
  unsigned long drawable = display ? drawable_() : 0;
  if (!drawable) return {};
  constexpr int kWidth = 0x801D, kHeight = 0x801E;  // GLX_WIDTH, GLX_HEIGHT
  unsigned int w = 0, h = 0;
  query_(display, drawable, kWidth, &w);
  query_(display, drawable, kHeight, &h);
  return {0, 0, static_cast<int>(w), static_cast<int>(h)};
}

void SubBufferCopy::show(PixelBox box, int outputHeight) {
  // GL counts rows from the bottom.
  copy_(display_(), drawable_(), box.x, outputHeight - box.y - box.h, box.w, box.h);
}

}  // namespace platform::sdl
