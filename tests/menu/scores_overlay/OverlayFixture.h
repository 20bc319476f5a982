#pragma once
// The game started on a headless device and the scores overlay opened from the main menu the
// way a player opens it: a touch on "S C O R E S" once the menu is ready.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/GameFixture.h"
#include "menu/MainMenu.h"
#include "platform/NativeUI.h"
#include "common/SceneState.h"

namespace overlay {

using platform::headless::HeadlessPlatform;

// The main menu's title sequence ends and its buttons answer from here on.
constexpr double kMenuReady = 5500;
constexpr double kSlideMs = 400;

// A documents folder of its own holding the given record file.
inline std::string documentsWith(const std::string& folder, const std::string& record) {
  auto dir = std::filesystem::path(::testing::TempDir()) / (folder + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "game19.dat") << record;
  return dir.string();
}

struct Overlay {
  Game g;

  explicit Overlay(const std::string& device = "ipad", std::optional<std::string> login = {},
                   std::string documents = {})
      : g(device, std::move(login), false, std::move(documents)) {
    g.app.advanceTo(kMenuReady);
  }

  platform::Group* view() { return g.p().scenes().find("popScores")->view.get(); }

  void touchMiddle(const std::shared_ptr<platform::DisplayObject>& o) {
    platform::Bounds b = o->contentBounds();
    g.app.touch((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  // Touches "S C O R E S" and waits until the overlay has slid in.
  void open() {
    ASSERT_TRUE(sceneState(g.app, "menuReady"));
    touchMiddle(g.app.find("scoresZone"));
    g.app.advance(kSlideMs + 50);
    ASSERT_EQ(g.p().scenes().overlayName(), "popScores");
    ASSERT_FALSE(g.p().scenes().isChanging());
  }
  // Touches a named piece of the overlay; fails the test when it is not on screen.
  void tap(const std::string& name) {
    ASSERT_TRUE(g.shown(name)) << name;
    touchMiddle(g.app.find(name));
    g.app.frame();
  }

  // The overlay's object of that name, or nullptr when the overlay holds none.
  std::shared_ptr<platform::DisplayObject> piece(const std::string& name) {
    for (auto& o : g.app.findAll(name))
      for (auto up = o->parent(); up; up = up->parent())
        if (up.get() == view()) return o;
    return nullptr;
  }
  std::string text(const std::string& name) {
    auto t = std::dynamic_pointer_cast<platform::Text>(piece(name));
    return t ? t->text() : "<none>";
  }
  // The cell texts of a row of one of the two tables ("classicTable", "arcadeTable").
  std::vector<std::string> row(const std::string& table, int row) {
    std::vector<std::string> cells;
    auto group = std::dynamic_pointer_cast<platform::Group>(piece(table));
    if (!group) return cells;
    for (auto& r : group->children()) {
      if (r->name != "gridRow" + std::to_string(row)) continue;
      for (auto& c : std::static_pointer_cast<platform::Group>(r)->children())
        if (auto t = std::dynamic_pointer_cast<platform::Text>(c)) cells.push_back(t->text());
    }
    return cells;
  }

  int tapTones() {
    int n = 0;
    for (const auto& c : g.app.audio().callsOf("play"))
      if (c.channel > 0 && c.file.find("lumton_0") != std::string::npos) ++n;
    return n;
  }

  // Clears the name entry's field as a player would, types a name and presses return.
  void typeName(const std::string& name) {
    auto field = std::dynamic_pointer_cast<platform::TextField>(g.app.find("nameField"));
    ASSERT_TRUE(field);
    for (std::size_t i = 0; i < field->text().size(); ++i) g.p().queueKey(platform::Key::backspace);
    g.p().queueText(name);
    g.p().queueKey(platform::Key::enter);
    g.app.frame();
  }
};

}  // namespace overlay
