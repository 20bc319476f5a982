#pragma once
// What a menu over a game tells the one who opened it about its close, so that the game beneath
// learns of it without looking.
#include "platform/Lifetime.h"

namespace hexlume {

struct ClosingNotices {
  // The menu has closed and starts to leave: its answer is given, it takes no more touches.
  platform::Callback<void()> leaving;
  // The menu has gone from the screen and covers the game no more.
  platform::Callback<void()> gone;
};

}  // namespace hexlume
