// The Arcade scene's screen, its entry and exit, and its handlers.
#include "modes/arcade/ArcadeGame.h"
#include "modes/shared/PlayScreen.h"
#include "modes/shared/SlowOverlays.h"
#include "modes/shared/TargetDisplay.h"
#include "sprites/Sprites.h"

namespace hexlume {

// Builds the Arcade screen and ties it to the game's touch and frame handlers. create loads the
// sprite sheet and lays out the elements, willEnter clears what the last visit left showing and
// takes over the difficulty, and didEnter attaches the listeners and starts a game. The board and
// the target display both take their scale from the same device settings. Tile and target colours
// are numbers counted from 1 into this palette, while numbers above 100 stand for power-ups.
const std::array<Rgb, 6> kArcadePalette{{
    {255, 74, 31},
    {0, 255, 0},
    {0, 120, 255},
    {255, 255, 0},
    {200, 20, 255},
    {0, 255, 255},
}};

// A device class without a branch here keeps the default scale and offset of BoardConfig. The
// phone offsets count from the visible edge, the Android ones are fixed.
BoardConfig arcadeBoardConfig(const DeviceLayout& device, const platform::ScreenMetrics& m) {
  BoardConfig c;
  const DeviceClass d = device.deviceClass;
  if (d == DeviceClass::Phone) {
    c.boardScale = 1.2, c.boardOffset = {m.minVisibleX - 40, m.minVisibleY - 60};
  } else if (d == DeviceClass::TallPhone) {
    c.boardScale = 1.4, c.boardOffset = {m.minVisibleX - 35, m.minVisibleY - 150};
  } else if (d == DeviceClass::Android && device.model == "Nexus 4") {
    // Has to be tested before the general Android branch, which would otherwise take this model
    // too.
    c.boardScale = 1.17, c.boardOffset = {-88, -58}, c.nexus4 = true;
  } else if (d == DeviceClass::Android) {
    c.boardScale = 1.3, c.boardOffset = {-155, -105};
  }
  c.tapRadius = device.isPhoneClass() ? 100 : 75;
  c.growTime = 150;
  c.fehlTapTime = 500;
  c.removeEasing = platform::Easing::outBounce;
  c.tilesStartColoured = false;
  return c;
}

namespace {
// The target display's factor on top of the board scale.
double targetDeviceFactor(DeviceClass device) {
  // Multiplied with the board scale: a Phone gets 1.2 * 0.91 = 1.092, a TallPhone 1.4 * 0.815 =
  // 1.141.
  if (device == DeviceClass::Phone) return 0.91;
  if (device == DeviceClass::TallPhone) return 0.815;
  return 1;
}
}  // namespace

ArcadeGame::ArcadeGame(const OneBoardServices& services) : OneBoardGame(services, Palette(kArcadePalette.begin(), kArcadePalette.end())) {}

void ArcadeGame::create() {
  sheet_ = sprites::loadSheet(p_);
  buildScreen();
}

void ArcadeGame::buildScreen() {
  platform::Display& d = p_.display();
  const platform::ScreenMetrics& m = p_.screen();
  const bool phone = services_.device.isPhoneClass();
  platform::Group* g = view.get();

  const SlowOverlays slow = buildSlowOverlays(p_, g, true);
  ui_.slowOverlay1 = slow.first, ui_.slowOverlay2 = slow.second;

  ui_.levelFrame = buildLevelFrame(p_, g);

  const ScoreDisplay score = buildScoreDisplay(p_, g, sheet_, "000");
  ui_.scoreText = score.scoreText, ui_.doublePointsSign = score.doublePointsSign;

  ui_.hearts = d.newGroup(g);
  ui_.hearts->name = "hearts";
  ui_.hearts->x = m.maxVisibleX - 180, ui_.hearts->y = 60;
  ui_.hearts->xScale = ui_.hearts->yScale = 1.2;
  for (int k = 0; k < kHearts; ++k) {
    // The current sequence doubles as state: updateHearts reads "xed" as a lost heart and so
    // notices one that has come back.
    auto heart = d.newSprite(ui_.hearts.get(), sheet_, {sprites::sequence("leer", 21), sprites::sequence("xed", 22)});
    heart->name = "heart" + std::to_string(k + 1);
    heart->x = 27.0 * k;
    ui_.heart[k] = heart;
  }

  const PauseControl pause = buildPauseControl(p_, g, sheet_, phone);
  ui_.pauseButton = pause.button, ui_.pauseZone = pause.zone;

  ui_.hintText = greyText(p_, g, "hintText", "T A P  T H A T  C O L O R", 512, 718, 30);
  ui_.gameOverText = greyText(p_, g, "gameOverText", "G A M E  O V E R", 512, 396.5, 100);
  ui_.hintText->isVisible = ui_.gameOverText->isVisible = false;

  buildTargetDisplay();

  ui_.centreZone = buildCentreZone(p_, g, sheet_);

  board_ = std::make_unique<Board>(p_, services_.playRandom, services_.sound, *view, arcadeBoardConfig(services_.device, m));
  marks_ = std::make_shared<ColourMarks>(services_.settings, sheet_, p_.display());
  board_->markTiles(marks_);
  // The colour is read through the lambda at each call, so a new target needs no second follow.
  // The cube must exist by now, hence buildTargetDisplay earlier.
  marks_->follow(ui_.targetCube, [this]() -> std::optional<int> { return s_.targetColour; },
                 ColourMarks::markName(ui_.targetCube->name));
  buildGameOverScreen(false);
}

void ArcadeGame::buildTargetDisplay() {
  // Scaled with the board, a little less on the smaller screens.
  double s = arcadeBoardConfig(services_.device, p_.screen()).boardScale * targetDeviceFactor(services_.device.deviceClass);
  // The qualifier is needed, as the member of the same name hides the free function.
  const TargetDisplay t = hexlume::buildTargetDisplay(p_, view.get(), sheet_, s);
  ui_.targetDisplay = t.group, ui_.targetCube = t.cube, ui_.targetOutline = t.outline;
  ui_.ghostCubes = t.ghosts;
}

void ArcadeGame::willEnter() {
  leaving_ = false;
  // A visit that ended on the game-over screen left these up; the scene slides in without them.
  ui_.rankText->isVisible = ui_.bestText->isVisible = ui_.bestLabel->isVisible = false;
  ui_.shareButton->isVisible = ui_.shareZone->isVisible = false;
  namePanel_->hide();
  ui_.gameOverText->isVisible = false;
  ui_.slowOverlay1->isVisible = ui_.slowOverlay2->isVisible = false;
  // startNewGame derives the first interval from this and does not read the setting again:
  // difficulty 3 gives 1500 - 300 = 1200 ms.
  s_.difficulty = services_.settings.difficulty;
  services_.sound.playGameMusic();
}

void ArcadeGame::didEnter() {
  ui_.pauseButton->isVisible = ui_.pauseZone->isVisible = true;
  ui_.pauseZone->addTouchListener(life_([this](const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::began && !s_.paused) pauseGame();
    // While paused the touch goes on to the pause menu's corner, which closes the menu.
    return !s_.paused;
  }));
  ui_.centreZone->addTouchListener(life_([this](const platform::TouchEvent& e) {
    // Starts play while the target is announced, or continues after a game over once its 2.5
    // second lock has ended.
    centreTouched(e);
    return false;
  }));
  frameListener_ = p_.addEnterFrame(life_([this](double) { onFrame(); }));
  // Every entry begins a fresh game; one left early is not resumed.
  startNewGame();
}

// The counterpart of didEnter, which adds its listeners anew on each visit.
void ArcadeGame::willExit() {
  dropScreenListeners();
}

}  // namespace hexlume
