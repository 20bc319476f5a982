#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameFixture.h"

// Finds and touches the parts of one panel by name, inside that panel only: the game may hold
// panels of its own with the same names.
inline std::shared_ptr<platform::DisplayObject> findIn(const std::shared_ptr<platform::DisplayObject>& root,
                                                       const std::string& name) {
  if (!root) return nullptr;
  if (root->name == name) return root;
  if (auto* g = dynamic_cast<platform::Group*>(root.get()))
    for (const auto& c : g->children())
      if (auto found = findIn(c, name)) return found;
  return nullptr;
}

inline platform::Point centreOf(const platform::DisplayObject& o) {
  platform::Bounds b = o.contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

inline bool shownOnScreen(const std::shared_ptr<platform::DisplayObject>& o) {
  return o && platform::headless::HeadlessPlatform::isShown(*o);
}

// The picture of a panel, written under build/panels/ for a look.
inline std::string screenshotPath(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(HEXLUME_BINARY_DIR) / "panels";
  std::filesystem::create_directories(dir);
  return (dir / (name + ".png")).string();
}
