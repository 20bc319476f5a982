#pragma once
// Whether the mixer has paused its device, which nothing outside it can ask OpenAL.
#include "platform/sdl/OpenALAudio.h"

namespace platform {

struct OpenALAudioProbe {
  static bool devicePaused(const OpenALAudio& audio) { return audio.devicePaused_; }
};

}  // namespace platform
