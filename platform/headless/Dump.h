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

}  // namespace platform::headless
