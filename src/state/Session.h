#pragma once
// The run's standing with the outside: the game service's login and the player's name there,
// and whether the system has suspended the game.
#include <optional>
#include <string>

namespace hexlume {

struct Session {
  std::optional<bool> loggedIn;        // unset until the game service answers
  std::string playerAlias = "PLAYER";  // the game service's name for the player
  bool appIsSuspended = false;
};

}  // namespace hexlume
