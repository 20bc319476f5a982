// The Classic scene's screen and its handlers.
#include "modes/shared/PlayScreen.h"
#include "modes/shared/SlowOverlays.h"
#include "modes/shared/TargetDisplay.h"
#include "modes/classic/ClassicGame.h"
#include "sprites/Sprites.h"

namespace hexlume {

namespace {
// The target display's factor on top of the board scale.
double targetDeviceFactor(DeviceClass device) {
  // Multiplied by the board scale in buildTargetDisplay: a Phone ends at 1.16 * 0.91, about 1.06,
  // and a TallPhone at 1.4 * 0.815, about 1.14.
  if (device == DeviceClass::Phone) return 0.91;
  if (device == DeviceClass::TallPhone) return 0.815;
  if (device == DeviceClass::Android) return 0.88;
  return 1;
}
}  // namespace

ClassicGame::ClassicGame(const OneBoardServices& services) : OneBoardGame(services, services.palette.chosenColors()) {}

// The sheet has to be loaded first, since buildScreen cuts its images from it.
void ClassicGame::create() {
  sheet_ = sprites::loadSheet(p_);
  buildScreen();
}

// Builds the elements once; the enter methods only reset and show them. The target display must
// exist before the colour marks, which follow its cube.
void ClassicGame::buildScreen() {
  const platform::ScreenMetrics& m = p_.screen();
  const bool phone = services_.device.isPhoneClass();
  platform::Group* g = view.get();

  const SlowOverlays slow = buildSlowOverlays(p_, g, false);
  ui_.slowOverlay1 = slow.first, ui_.slowOverlay2 = slow.second;

  ui_.levelFrame = buildLevelFrame(p_, g);

  const ScoreDisplay score = buildScoreDisplay(p_, g, sheet_, "0");
  ui_.scoreText = score.scoreText, ui_.doublePointsSign = score.doublePointsSign;

  ui_.timeText = greyText(p_, g, "timeText", "30", 0, 0, 50);
  // Anchored at the right edge, so a longer number grows to the left and never runs into the clock
  // icon beside it.
  ui_.timeText->anchorX = 1, ui_.timeText->anchorY = 0;
  ui_.timeText->x = m.maxVisibleX - 86, ui_.timeText->y = m.minVisibleY + 35;
  ui_.clockIcon = sprites::frameImage(p_, g, sheet_, "uhr-klein", 27, 31);
  ui_.clockIcon->name = "clockIcon";
  ui_.clockIcon->x = m.maxVisibleX - 62, ui_.clockIcon->y = m.minVisibleY + (phone ? 57.5 : 50);
  if (phone) ui_.clockIcon->xScale = ui_.clockIcon->yScale = 1.4;

  const PauseControl pause = buildPauseControl(p_, g, sheet_, phone);
  ui_.pauseButton = pause.button, ui_.pauseZone = pause.zone;

  ui_.levelText = greyText(p_, g, "levelText", "L E V E L  1", 512, 643, 50);
  ui_.hintText = greyText(p_, g, "hintText", "T A P  T H A T  C O L O R", 512, 718, 30);
  ui_.gameOverText = greyText(p_, g, "gameOverText", "G A M E  O V E R", 512, 396.5, 100);
  ui_.gameOverLevelText = greyText(p_, g, "gameOverLevelText", "A T  L E V E L  1", 512, 461.5, 30);
  ui_.levelText->isVisible = ui_.hintText->isVisible = false;
  ui_.gameOverText->isVisible = ui_.gameOverLevelText->isVisible = false;

  buildTargetDisplay();

  ui_.centreZone = buildCentreZone(p_, g, sheet_);

  board_ = std::make_unique<Board>(p_, services_.playRandom, services_.sound, *view, classicBoardConfig(services_.device));
  marks_ = std::make_shared<ColourMarks>(services_.settings, sheet_, p_.display());
  // The board must have the marks before buildBoard runs, because newTile registers a tile with
  // them only if they are set.
  board_->markTiles(marks_);
  // The colour is read through a function, so the cube's mark keeps up with s_.targetColour
  // without being told of a change.
  marks_->follow(ui_.targetCube, [this]() -> std::optional<int> { return s_.targetColour; },
                 ColourMarks::markName(ui_.targetCube->name));
  buildGameOverScreen(true);
}

void ClassicGame::buildTargetDisplay() {
  // Scaled with the board, a little less on the smaller screens.
  double s = classicBoardConfig(services_.device).boardScale * targetDeviceFactor(services_.device.deviceClass);
  const TargetDisplay t = hexlume::buildTargetDisplay(p_, view.get(), sheet_, s);
  ui_.targetDisplay = t.group, ui_.targetCube = t.cube, ui_.targetOutline = t.outline;
  ui_.ghostCubes = t.ghosts;
}

// Runs before the scene is in view and clears what the last visit left, so the old time and texts
// do not slide in. The game itself starts in didEnter.
void ClassicGame::willEnter() {
  leaving_ = false;
  namePanel_->hide();
  s_.timeCounter = 30;
  showTime();
  ui_.gameOverText->isVisible = ui_.gameOverLevelText->isVisible = false;
  // A visit that ended on the game-over screen left these up; the scene slides in without them.
  ui_.rankText->isVisible = ui_.bestText->isVisible = ui_.bestLabel->isVisible = false;
  ui_.slowOverlay1->isVisible = ui_.slowOverlay2->isVisible = false;
  // Read on every entry, so a changed setting counts from the next visit. In tileTapped it is the
  // number of seconds a wrong tap costs.
  s_.difficulty = services_.settings.difficulty;
  services_.sound.playGameMusic();
}

// Attaches the touch and frame listeners for this visit, to be dropped again in willExit, and
// starts the game last, when they are all in place.
void ClassicGame::didEnter() {
  ui_.pauseButton->isVisible = ui_.pauseZone->isVisible = true;
  ui_.pauseZone->addTouchListener(life_([this](const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::began && !s_.paused) pauseGame();
    // The pause zone claims every phase of the touch, while the centre zone below returns false
    // and lets it pass on.
    return true;
  }));
  ui_.centreZone->addTouchListener(life_([this](const platform::TouchEvent& e) {
    centreTouched(e);
    return false;
  }));
  frameListener_ = p_.addEnterFrame(life_([this](double) { onFrame(); }));
  startNewGame();
}

// Achievements still pending are sent here as well as in reportFinalScore, which belongs to a
// finished game.
void ClassicGame::willExit() {
  services_.leaderboards.reportPendingAchievements();
  dropScreenListeners();
}

// Nothing watches timeCounter, so code that changes it has to call this for the display to follow.
void ClassicGame::showTime() { ui_.timeText->setText(std::to_string(s_.timeCounter)); }

}  // namespace hexlume
