#pragma once
// Work the desktop does on a worker thread while the frame goes on (decoding images, opening
// the audio device). A browser page has only its one thread: there the work runs when its
// result is first asked for.
#include <future>

namespace platform::sdl {

#ifdef __EMSCRIPTEN__
inline constexpr std::launch backgroundWork = std::launch::deferred;
#else
inline constexpr std::launch backgroundWork = std::launch::async;
#endif

}  // namespace platform::sdl
