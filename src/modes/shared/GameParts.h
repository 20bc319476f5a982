#pragma once
// Screen pieces that Classic and Arcade build and animate the same way. Each takes the platform
// and the group the piece lives in; what the two modes do differently stays in the scenes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "modes/shared/Board.h"
#include "modes/shared/PausableTimers.h"
#include "ui/Colour.h"
#include "records/Highscores.h"
#include "platform/Platform.h"

namespace hexlume {

class PauseMenu;
class ShareMenu;

// A dark grey text in the game's light face, named for dumps and tests.
std::shared_ptr<platform::Text> greyText(platform::Platform& p, platform::Group* parent, const std::string& name,
                                         const std::string& text, double x, double y, double size);
// An empty, hidden grey text anchored at its top-left corner, filled in when it is shown.
std::shared_ptr<platform::Text> greyLabel(platform::Platform& p, platform::Group* parent, const std::string& name,
                                          double size);

// What the game-over screen adds beside the score: the rank, the best score under it with its
// "B E S T" label, and the share button with its larger touch zone. All start hidden.
struct GameOverDisplay {
  std::shared_ptr<platform::Text> rankText, bestText, bestLabel;
  std::shared_ptr<platform::Sprite> shareButton;
  std::shared_ptr<platform::Image> shareZone;
};
// Placed against the score text's top-right corner. The share zone calls onShare on a touch,
// except while another overlay is open; scaleForPhone enlarges button and zone on phones.
GameOverDisplay buildGameOverDisplay(platform::Platform& p, platform::Group* parent,
                                     const std::shared_ptr<const platform::ImageSheet>& sheet,
                                     const platform::Text& scoreText, AppState& state, bool scaleForPhone,
                                     std::function<void()> onShare);

// The two slow-down overlays, full width and centred, hidden until a slow-down starts.
// whiteFill sets their fill colour to white explicitly.
struct SlowOverlays {
  std::shared_ptr<platform::Image> first, second;
};
SlowOverlays buildSlowOverlays(platform::Platform& p, platform::Group* parent, bool whiteFill);
// A slow-down starts: both zoom in from three times their size to a faint breathing size.
// onIn, if set, runs as each of them arrives.
void slowOverlaysIn(platform::Platform& p, const SlowOverlays& o, const std::function<void()>& onIn = {});
// A slow-down ends: both zoom out and fade.
void slowOverlaysOut(platform::Platform& p, const SlowOverlays& o);
// Once a frame while they show: the overlays breathe against each other; phase moves on.
void wobbleSlowOverlays(const SlowOverlays& o, double& phase);

// "C O M B O  x k" bursts out of the middle of the screen and is gone; peakAlpha is how solid it
// gets on the way. The text stays in texts while it shows, so the scene can hide it early.
void comboText(platform::Platform& p, platform::Group* parent, int k, double peakAlpha,
               std::vector<std::shared_ptr<platform::Text>>& texts);

// A power-up's words pop up at the top of the screen, stay a second and fade away; name is
// what the text is called while it shows.
void powerupCaption(platform::Platform& p, platform::Group* parent, const std::string& name, const std::string& text);

// The target colour's display: the cube in the middle, its outline, the faint ghost cubes
// around it, and the frame round the screen in the target colour.
struct TargetDisplay {
  std::shared_ptr<platform::Group> group;
  std::shared_ptr<platform::Image> cube, outline;
  std::vector<std::shared_ptr<platform::Image>> ghosts;
  std::shared_ptr<platform::Rect> levelFrame;
};
// The display's group with the ghost cubes, cube and outline, scaled by scale and placed so that
// the ghost cubes centre 100 above the middle of the canvas; hidden. The frame is not built here.
TargetDisplay buildTargetDisplay(platform::Platform& p, platform::Group* parent,
                                 const std::shared_ptr<const platform::ImageSheet>& sheet, double scale);
// The frame round the visible screen, drawn in the target colour during play; hidden.
std::shared_ptr<platform::Rect> buildLevelFrame(platform::Platform& p, platform::Group* parent);

// The score, right-aligned at the top left, and the "x 2" sign beside it (hidden).
struct ScoreDisplay {
  std::shared_ptr<platform::Text> scoreText;
  std::shared_ptr<platform::Image> doublePointsSign;
};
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

// The score's place in its table, shown in the rank text; the score is not in the table yet, so
// the place is the one it will take.
void showRank(platform::Text& rankText, const HighscoreTable& table, long long score);
// The better of this score and the table's first, with its label.
void showBest(platform::Text& bestText, platform::Text& bestLabel, const HighscoreTable& table, long long score);
// "G A M E  O V E R" springs up from a tenth of its size.
void popUpGameOver(platform::Platform& p, const std::shared_ptr<platform::Text>& gameOverText);

// A target colour is announced: the display shows, the ghost cubes fade up, cube and ghosts
// blend from the previous colour to the next, and the cube bounces up to full size. The frame
// hides, taking on the next colour for when play starts.
void targetDisplayShowColour(platform::Platform& p, const TargetDisplay& t, Rgb previous, Rgb next);
// Play starts: the cube shrinks away and takes the display with it, the outline in the target
// colour swells and fades up, and the frame closes in on the screen.
void targetDisplayToPlay(platform::Platform& p, const TargetDisplay& t, Rgb target);

// Under a menu the board fades out, and back in when it closes; collected tiles stay gone.
void fadeBoard(platform::Platform& p, Board& board, double alpha);

// Leaving a game closes whatever it opened over itself: the pause menu, the share menu, and a
// name entry as if cancelled (the stored name stays). Nothing of them answers later.
void closeGamePanels(PauseMenu& pauseMenu, ShareMenu& shareMenu, Highscores& highscores);

// Gives a fresh power-up icon its touch: the first touch removes the icon and goes on to the
// tile beneath, which collects the power-up.
void letIconPassTouch(const std::shared_ptr<platform::Image>& icon);

}  // namespace hexlume
