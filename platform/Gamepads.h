#pragma once
// Gamepads as a third pair of hands. Away from a board the d-pad (or stick) walks the focus ring,
// A presses, B goes back and Start pauses, as the arrows, Return and Escape do. On the board in
// play each pad has a tile cursor of its own: the d-pad moves it from tile to tile and A taps
// the tile under it. A combo (tiles tapped at one moment) is made by holding the right shoulder
// button: A then marks tiles instead of tapping them, and letting go of the shoulder taps every
// marked tile at once. The first pad plays player one, the second player two (Versus).
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

class Platform;
class DisplayObject;
class RoundedRect;

enum class PadButton { up, down, left, right, a, b, start, combo };
// The buttons by SDL's names for them ("dpup", "a", "start", "rightshoulder" for the combo
// button, ...), as scripts write them; none for a name the game gives no meaning.
std::optional<PadButton> padButtonNamed(std::string_view name);

class Gamepads {
 public:
  explicit Gamepads(Platform& platform);
  ~Gamepads();

  // Called by the platform as it delivers the frame's input; player is 1 or 2.
  void button(int player, PadButton button, bool down);
  // After the frame: the cursors follow their tiles and go when the board goes.
  void update();
  // The tile under a player's cursor (1 to 16), 0 when the cursor is not shown.
  int cursorTile(int player) const;
  std::vector<int> markedTiles(int player) const;
  // How many pads are plugged in, as the backend last said (0 to 2).
  int connected() const { return connected_; }
  void setConnected(int pads) { connected_ = pads; }

 private:
  struct Cursor {
    int tile = 0;  // 0: not placed yet
    bool collecting = false;
    std::vector<int> marked;
    std::shared_ptr<RoundedRect> ring;
    std::vector<std::shared_ptr<RoundedRect>> markRings;
  };
  // The sixteen tiles of the player's board, by number from 1; empty when no board is in play
  // in front of everything.
  std::vector<std::shared_ptr<DisplayObject>> board(int player) const;
  void menuButton(PadButton button, bool down);
  void boardButton(int player, Cursor& cursor, const std::vector<std::shared_ptr<DisplayObject>>& tiles,
                   PadButton button, bool down);
  void moveCursor(Cursor& cursor, const std::vector<std::shared_ptr<DisplayObject>>& tiles, PadButton button);
  void tap(int player, const std::vector<std::shared_ptr<DisplayObject>>& tiles, const std::vector<int>& numbers);
  void draw(int player, Cursor& cursor, const std::vector<std::shared_ptr<DisplayObject>>& tiles);
  std::shared_ptr<RoundedRect> newRing(const char* name, double strokeWidth);

  Platform& platform_;
  Cursor cursors_[2];
  int connected_ = 0;
};

}  // namespace platform
