#pragma once
// Who this device is on the game service: the player id and the secret token the server gave
// at registration. Kept beside the records, readable by the owner alone, written atomically,
// and never printed. They belong to one service address: another address registers anew.
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

struct PlayerCredentials {
  inline static const char* const kFileName = "service-player.json";

  std::string service;   // the address they were given by
  std::string playerId;  // 16 lower-case hex digits
  std::string token;     // 64 lower-case hex digits

  bool isWellFormed() const;
  std::string authorization() const { return "Bearer " + playerId + "." + token; }
};

// What the file holds for this service address; nothing when it is missing, damaged or was
// given by another address (a console line for the damaged one, without its contents).
std::optional<PlayerCredentials> loadPlayerCredentials(const std::filesystem::path& file, const std::string& service);
bool savePlayerCredentials(const std::filesystem::path& file, const PlayerCredentials& credentials);

}  // namespace platform
