#pragma once
#include <string>

namespace platform {
class DisplayObject;
class SceneManager;
struct ScreenMetrics;
}

namespace platform::headless {

// The whole tree as one line of JSON, children in drawing order, back to front; with the
// screen, the visible area and the pixels per unit follow the tree, so that a reader can tell
// what a picture of the frame shows.
std::string dumpTree(double time, const SceneManager& scenes, const DisplayObject& root,
                     const ScreenMetrics* screen = nullptr);
std::string jsonString(const std::string& s);
void appendJsonString(std::string& out, const std::string& s);
// A number as dumps print it: rounded to thousandths, no trailing zeros.
void appendJsonNumber(std::string& out, double v);

}  // namespace platform::headless
