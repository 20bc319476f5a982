#pragma once
// Stand-ins for the scenes and overlays still to come, so that every way out of the main menu
// leads somewhere and back.
#include <string>

#include "App.h"
#include "platform/Scene.h"

namespace hexlume {

// Shows its name; the back key returns to the main menu with the given change.
class PlaceholderScene : public platform::Scene {
 public:
  PlaceholderScene(App& app, std::string title, platform::SceneEffect back) : app_(app), title_(std::move(title)), back_(back) {}
  void create() override;
  bool backPressed() override;

 private:
  App& app_;
  std::string title_;
  platform::SceneEffect back_;
};

// Shows its name over the menu; a touch anywhere closes it and tells the menu so.
class PlaceholderOverlay : public platform::Scene {
 public:
  PlaceholderOverlay(App& app, std::string title, platform::SceneEffect out) : app_(app), title_(std::move(title)), out_(out) {}
  void create() override;

 private:
  App& app_;
  std::string title_;
  platform::SceneEffect out_;
};

}  // namespace hexlume
