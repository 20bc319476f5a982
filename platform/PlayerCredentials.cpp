/*
 * Keeps the player's id and token as one small JSON object. Loading checks the shape first, then
 * the digits, then the service address, and gives nothing if one of them fails.
 */
#include "platform/PlayerCredentials.h"

#include <sys/stat.h>

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/Files.h"

namespace platform {

namespace {

bool isLowerHex(const std::string& text, std::size_t length) {
  // The length test also turns away empty text, for which all_of alone would be true.
  return text.size() == length &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

bool PlayerCredentials::isWellFormed() const { return isLowerHex(playerId, 16) && isLowerHex(token, 64); }

std::optional<PlayerCredentials> loadPlayerCredentials(const std::filesystem::path& file, const std::string& service) {
  removeUnfinishedWrites(file);
  auto text = readTextFile(file);
  if (!text) return std::nullopt;
  // With exceptions off, broken JSON gives a discarded value, which is_object() below refuses.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  PlayerCredentials c;
  // A missing field reads as null and so fails is_string().
  if (j.is_object() && j.value("service", nlohmann::json()).is_string() && j.value("playerId", nlohmann::json()).is_string() &&
      j.value("token", nlohmann::json()).is_string()) {
    c.service = j["service"].get<std::string>();
    c.playerId = j["playerId"].get<std::string>();
    c.token = j["token"].get<std::string>();
  }
  // Also catches the wrong shape: c is then still empty, and 0 digits are not 16.
  if (!c.isWellFormed()) {
    std::cout << "Game service: " << file << " holds no player, this device registers again" << std::endl;
    return std::nullopt;
  }
  // Compared as exact text, so even an added trailing slash makes another address.
  if (c.service != service) return std::nullopt;
  return c;
}

bool savePlayerCredentials(const std::filesystem::path& file, const PlayerCredentials& credentials) {
  nlohmann::json j = {{"service", credentials.service}, {"playerId", credentials.playerId}, {"token", credentials.token}};
  // The atomic write's temporary file is created for the owner alone, and the rename keeps that.
  if (!writeTextFileAtomically(file, j.dump() + "\n")) return false;
  ::chmod(file.c_str(), S_IRUSR | S_IWUSR);
  return true;
}

}  // namespace platform
