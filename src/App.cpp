/*
 * Ties the game to the one platform it is given.
 */
#include "App.h"

namespace hexlume {

App::App(platform::Platform& platform) : platform_(platform) {}

}  // namespace hexlume
