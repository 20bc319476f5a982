#pragma once
// The shape marks that let the colours be told apart without seeing them: while the
// "S H A P E S" switch is on, every cube that shows a palette colour carries the mark of that
// colour's index on its top face (circle, triangle, square, diamond, star, cross), the same in
// every mode and palette. A mark is its cube's sibling, drawn right above it with normal blend,
// so that the cube's tint never darkens it; it follows its cube once a frame. Nothing is built
// while the switch stays off, so the screen is then exactly what it was without marks.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/Settings.h"
#include "platform/Display.h"
#include "platform/DisplayObject.h"
#include "platform/Resources.h"

namespace hexlume {

class ColourMarks {
 public:
  // The palette index the cube shows now: 1..6, or 0 for none (no colour yet, a power-up, a
  // block). Nothing once whatever knew the colour is gone: the mark keeps its last shape, so a
  // collected tile takes its mark along to the end of its animation.
  using ColourOf = std::function<std::optional<int>()>;

  ColourMarks(const Settings& settings, std::shared_ptr<const platform::ImageSheet> sheet, platform::Display& display);

  // The cube carries a mark called name from now on, until the cube is removed.
  void follow(const std::shared_ptr<platform::DisplayObject>& cube, ColourOf colourOf, std::string name);
  // Once a frame, after the tweens: every mark takes its cube's place, size, turn and opacity,
  // and the shape of the colour the cube shows.
  void update();

  // What the mark of a cube is called in dumps: "tile7" has "markTile7", "targetCube"
  // "markTargetCube". The prefix keeps marks apart from anything that looks for tiles by name.
  static std::string markName(const std::string& cubeName);

 private:
  // The sheet frame of colour index 1..6; empty for any other index.
  static std::string frameOf(int index);
  struct Entry {
    std::weak_ptr<platform::DisplayObject> cube;
    ColourOf colourOf;
    std::string name;
    std::shared_ptr<platform::Sprite> mark;  // built the first time it shows
    int index = 0;
  };
  // False when the entry is over: its cube is gone.
  bool update(Entry& entry);
  void place(platform::Sprite& mark, const platform::DisplayObject& cube);

  const Settings& settings_;
  std::shared_ptr<const platform::ImageSheet> sheet_;
  platform::Display& display_;
  std::vector<Entry> entries_;
};

}  // namespace hexlume
