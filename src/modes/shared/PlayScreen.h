#pragma once
// The pieces of a one-board game's screen that Classic and Arcade build and handle alike: grey
// texts, the score, the pause button, the centre zone, the board under a menu, and leaving.
#include <memory>
#include <string>

#include "modes/shared/Board.h"
#include "platform/Platform.h"
#include "records/Highscores.h"
#include "platform/DisplayObject.h"
#include "platform/Resources.h"

namespace hexlume {

class PauseMenu;
class ShareMenu;

// A dark grey text in the game's light face, named for dumps and tests.
std::shared_ptr<platform::Text> greyText(platform::Platform& p, platform::Group* parent, const std::string& name,
                                         const std::string& text, double x, double y, double size);
// An empty, hidden grey text anchored at its top-left corner, filled in when it is shown.
std::shared_ptr<platform::Text> greyLabel(platform::Platform& p, platform::Group* parent, const std::string& name,
                                          double size);

// The score at the top left, growing to the right, and the "x 2" sign beside it (hidden).
struct ScoreDisplay {
  std::shared_ptr<platform::Text> scoreText;
  std::shared_ptr<platform::Image> doublePointsSign;
};
// The score's right edge in its parent's units: what stands beside the score follows it.
double scoreRightEdge(const platform::Text& scoreText);
// The "x 2" sign beside the score as it reads now.
void placeDoublePointsSign(platform::Image& sign, const platform::Text& scoreText);
ScoreDisplay buildScoreDisplay(platform::Platform& p, platform::Group* parent,
                               const std::shared_ptr<const platform::ImageSheet>& sheet, const std::string& initial);

// The pause button at the bottom right and its invisible touch zone, both hidden until the
// scene has entered; phone enlarges them.
struct PauseControl {
  std::shared_ptr<platform::Sprite> button;
  std::shared_ptr<platform::Image> zone;
};
PauseControl buildPauseControl(platform::Platform& p, platform::Group* parent,
                               const std::shared_ptr<const platform::ImageSheet>& sheet, bool phone);

// The invisible zone in the middle that starts play and continues after game over; hidden.
std::shared_ptr<platform::Image> buildCentreZone(platform::Platform& p, platform::Group* parent,
                                                 const std::shared_ptr<const platform::ImageSheet>& sheet);

// Under a menu the board fades out, and back in when it closes; collected tiles stay gone.
void fadeBoard(platform::Platform& p, Board& board, double alpha);

// Leaving a game closes whatever it opened over itself: the pause menu, the share menu, and a
// name entry as if cancelled (the stored name stays). Nothing of them answers later.
void closeGamePanels(PauseMenu& pauseMenu, ShareMenu& shareMenu, Highscores& highscores);

// Gives a fresh power-up icon its touch: the first touch removes the icon and goes on to the
// tile beneath, which collects the power-up.
void letIconPassTouch(const std::shared_ptr<platform::Image>& icon);

}  // namespace hexlume
