#pragma once
// Small operations the screens share: the circle hit test behind every tile tap, an in-place
// shuffle, digit grouping for scores, emptying a list of display objects, and a background that
// fills the screen.
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Device.h"
#include "platform/DisplayObject.h"
#include "platform/RandomNumbers.h"
#include "platform/Types.h"

namespace hexlume {

// True when b lies strictly inside the circle of the radius around a moved by the offsets; a
// point on the circle is outside. A missing point never hits.
bool hitTestCircle(const std::optional<platform::Point>& a, const std::optional<platform::Point>& b,
                   double radius = 30, double xOffset = 0, double yOffset = 0);

// Fisher-Yates from the back with the game's seeded generator, so a seed replays a game.
template <class T>
std::vector<T>& shuffleInPlace(std::vector<T>& list, platform::RandomNumbers& random) {
  for (std::size_t i = list.size(); i >= 2; --i) {
    auto j = static_cast<std::size_t>(random.draw(static_cast<int>(i)));
    std::swap(list[i - 1], list[j - 1]);
  }
  return list;
}

// "1234567" gives "1,234,567". Negative numbers keep their sign in front; a text that is not
// a whole number comes back as it is (a score slot of a damaged record file, say).
std::string thousandsSeparators(long long value, bool separate = true);
std::string thousandsSeparators(std::string_view digits, bool separate = true);

template <class T>
concept DisplayObjectHandle = requires(T handle) {
  { handle.get() } -> std::convertible_to<const platform::DisplayObject*>;
};
template <class T>
concept HoldsDisplayObject = requires(T entry) { requires DisplayObjectHandle<decltype(entry.object)>; };

// Empties the list; entries that are display objects leave the screen with it.
template <class T>
void removeAll(std::vector<T>& list) {
  if constexpr (DisplayObjectHandle<T>) {
    for (auto& object : list)
      if (object) object->removeSelf();
  }
  list.clear();
}

// Of entries that hold a display object, only those whose object is set go: that object leaves
// the screen and the entry the list, while entries without one stay.
template <HoldsDisplayObject T>
void removeEntriesWithObjects(std::vector<T>& list) {
  std::erase_if(list, [](T& entry) {
    if (!entry.object) return false;
    entry.object->removeSelf();
    entry.object = nullptr;
    return true;
  });
}

// A background picture of width x height, anchored at its top-left corner on the visible
// area's: enlarged, never out of shape, where the screen is wider or taller than the picture.
void coverVisibleArea(platform::DisplayObject& picture, const platform::ScreenMetrics& screen, double width,
                      double height);

}  // namespace hexlume
