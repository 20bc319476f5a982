#pragma once
// The desktop keyboard as a second pair of hands: tile keys tap the board as fingers do, a focus
// ring walks the buttons of whatever lies in front, Return presses, Escape is the back action
// (in a game it pauses: the game decides). Keys are known by where they sit (USB HID usage ids,
// which SDL's scancodes follow), so the tile keys keep the board's shape on every layout.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Types.h"

namespace platform {

class Platform;
class DisplayObject;
class RoundedRect;
class Scene;

namespace scancode {
constexpr int a = 4, z = 29;          // letters run alphabetically from a
constexpr int digit1 = 30, digit0 = 39;  // then 1 to 9 and 0
constexpr int returnKey = 40, escape = 41, backspace = 42, tab = 43, space = 44;
constexpr int minus = 45, equals = 46, leftBracket = 47, rightBracket = 48, semicolon = 51, apostrophe = 52;
constexpr int f11 = 68;
constexpr int home = 74, end = 77;
constexpr int right = 79, left = 80, down = 81, up = 82;
constexpr int keypadEnter = 88;
constexpr int acBack = 270;  // a phone's hardware back key
constexpr int letter(char c) { return a + (c - 'a'); }
}  // namespace scancode

struct KeyModifiers {
  bool shift = false;
  bool alt = false;
};

// The tile a key taps: player 1 for the one-player modes and the left Versus board.
struct TileKey {
  int player = 1;
  int tile = 0;  // 1 to 16, numbered row by row as the board is
};
std::optional<TileKey> tileKeyFor(int code);

class Keyboard {
 public:
  explicit Keyboard(Platform& platform);
  ~Keyboard();

  // Called by the platform as it delivers the frame's input, in arrival order.
  void keyDown(int code, KeyModifiers modifiers, bool repeat);
  void keyUp(int code);
  // A real finger or the mouse: the ring gives way to the pointer.
  void pointerUsed();
  // After the frame: the ring follows its button, and goes when the button can no longer be
  // reached.
  void update();

  bool ringShown() const { return focused() != nullptr; }
  std::shared_ptr<DisplayObject> focused() const;
  // The buttons a finger can reach right now, in reading order, an upright strip at the side last.
  std::vector<std::shared_ptr<DisplayObject>> reachableButtons() const;

  // For the gamepads, which tap tiles as the tile keys do.
  // The tile of the scene in play that the key stands for, shown or not; none without a board.
  std::shared_ptr<DisplayObject> sceneTile(TileKey key) const;
  // Where a tap on the tile lands: its centre, when that is on screen with the board in front.
  std::optional<Point> playablePoint(const DisplayObject& tile) const;
  // A Versus player's "ready" zone, pressed as a held tap under that code; false when none shows.
  bool tapStartZone(int code, int player);
  // A tap held under a code (a key, or a pad's own code) until keyUp of that code.
  void beginTap(int code, Point at);

 private:
  struct PlacedButton {
    std::shared_ptr<DisplayObject> button;
    Point centre;
    int row;
  };
  // The reachable buttons by rows from the top, left to right within a row.
  std::vector<PlacedButton> inReadingOrder() const;
  void moveFocus(int code, bool backwards);
  void editingKey(int code);  // while a text field has the keyboard
  // Up or Down onto the nearest row's first button that lies under the current one; none when
  // no row ahead has one there.
  std::shared_ptr<DisplayObject> straightAcross(const std::shared_ptr<DisplayObject>& current, int code) const;
  // What the ring goes round: the button, or what shows inside an invisible touch zone.
  Bounds shownPart(const DisplayObject& button) const;
  // Where Return presses: the ring's button, else the default button, else the canvas centre.
  Point pressPoint();
  bool tapTile(int code, TileKey key);  // false when the scene has no such tile
  // True when a touch at that point meets the scene in play first, with no overlay shown.
  bool boardInFront(const Scene& scene, Point at) const;
  // The middle of the object, when a touch there reaches it first: the ring takes only buttons
  // a finger could press where they are.
  std::optional<Point> reachablePoint(const std::shared_ptr<DisplayObject>& object) const;
  void showRing(const std::shared_ptr<DisplayObject>& object);
  void hideRing();

  Platform& platform_;
  std::weak_ptr<DisplayObject> focus_;
  std::shared_ptr<RoundedRect> ring_, ringShade_;
  std::map<int, Point> heldTaps_;  // key -> where its finger went down
};

}  // namespace platform
