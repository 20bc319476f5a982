#pragma once
#include <string>

namespace platform {
class DisplayObject;
class SceneManager;
}

namespace platform::headless {

// The whole tree as one line of JSON, children in drawing order, back to front.
std::string dumpTree(double time, const SceneManager& scenes, const DisplayObject& root);
std::string jsonString(const std::string& s);
void appendJsonString(std::string& out, const std::string& s);
// A number as dumps print it: rounded to thousandths, no trailing zeros.
void appendJsonNumber(std::string& out, double v);

}  // namespace platform::headless
