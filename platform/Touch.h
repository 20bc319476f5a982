#pragma once
#include <string>

namespace platform {

class DisplayObject;

enum class TouchPhase { began, moved, ended, cancelled };
const char* phaseName(TouchPhase phase);

// Positions are content units. The target is the object whose listener is being called.
struct TouchEvent {
  TouchPhase phase = TouchPhase::began;
  int id = 0;  // the finger: the mouse is finger 0
  double x = 0, y = 0;
  double xStart = 0, yStart = 0;
  double time = 0;
  DisplayObject* target = nullptr;
};

}  // namespace platform
