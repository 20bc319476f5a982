#pragma once
// Tests read a scene's own state where scripts and bots read it: in the dump's "sceneState".
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/headless/HeadlessPlatform.h"

// The current scene's dumped switch of that name; a scene that has no such switch fails the test.
inline bool sceneState(const platform::headless::HeadlessPlatform& app, const std::string& name) {
  const nlohmann::json dump = nlohmann::json::parse(app.dump());
  const auto state = dump.find("sceneState");
  if (state == dump.end() || !state->contains(name)) {
    ADD_FAILURE() << "scene " << dump["scene"] << " dumps no " << name;
    return false;
  }
  return (*state)[name].get<bool>();
}
