// The Classic scene's screen and its handlers.
#include "cls/gameParts.h"
#include "game/game.h"
#include "spr/sprites.h"

namespace hexlume {

namespace {
// The target display's factor on top of the board scale.
double targetDeviceFactor(const std::string& device) {
  if (device == "iPhone") return 0.91;
  if (device == "iPhoneTall") return 0.815;
  if (device == "android") return 0.88;
  return 1;
}
}  // namespace

ClassicGame::ClassicGame(App& app) : app_(app), p_(app.platform()), palette_(app.palette.chosenColors()) {}

ClassicGame* ClassicGame::of(App& app) {
  // Null when the composer's find gives null or a scene of another type, so callers have to check.
  return dynamic_cast<ClassicGame*>(app.platform().composer().find("game"));
}

double ClassicGame::comboWindow() const { return p_.device().platformName == "Mac OS X" ? 260 : 26; }

Rgb ClassicGame::colour(int index) const {
  // Colours are numbered from 1, so index 1 reads palette_[0]. With six colours, 0 and 7 are both
  // out of range and give white instead of reading outside the vector.
  if (index < 1 || index > static_cast<int>(palette_.size())) return {255, 255, 255};
  return palette_[index - 1];
}

void ClassicGame::create() {
  // Loaded before the screen is built, since the icons, touch zones and cubes are all made from
  // this sheet.
  sheet_ = sprites::loadSheet(p_);
  buildScreen();
  app_.pauseClassic = [this] { pauseClassic(); };
}

void ClassicGame::buildScreen() {
  platform::Display& d = p_.display();
  const platform::ScreenMetrics& m = p_.screen();
  const bool phone = app_.state.isPhoneClass();
  platform::Group* g = view.get();

  const SlowOverlays slow = buildSlowOverlays(p_, g, false);
  ui_.slowOverlay1 = slow.first, ui_.slowOverlay2 = slow.second;

  // The fill is transparent, so only the 50-unit stroke along the edge of the visible area shows,
  // multiplied onto what lies behind it.
  ui_.levelFrame = d.newRect(g, 512, 384, m.visibleWidth(), m.visibleHeight());
  ui_.levelFrame->name = "levelFrame";
  ui_.levelFrame->setFillColor(0, 0, 0, 0);
  ui_.levelFrame->strokeWidth = 50;
  ui_.levelFrame->blendMode = platform::BlendMode::multiply;
  ui_.levelFrame->isVisible = false;

  ui_.scoreText = greyText(p_, g, "scoreText", "0", 0, 0, 50);
  // Anchored at its right edge, the score grows to the left as digits are added. The double points
  // sign, 31 units to the right of that edge, therefore never has to move.
  ui_.scoreText->anchorX = 1, ui_.scoreText->anchorY = 0;
  ui_.scoreText->x = m.minVisibleX + 210, ui_.scoreText->y = m.minVisibleY + 35;
  ui_.doublePointsSign = sprites::frameImage(p_, g, sheet_, "POINTS_X-2", 54, 62);
  ui_.doublePointsSign->name = "doublePointsSign";
  ui_.doublePointsSign->xScale = ui_.doublePointsSign->yScale = 0.65;
  ui_.doublePointsSign->x = ui_.scoreText->x + 31, ui_.doublePointsSign->y = ui_.scoreText->y + 22;
  ui_.doublePointsSign->isVisible = false;

  ui_.timeText = greyText(p_, g, "timeText", "30", 0, 0, 50);
  // Right-anchored like the score, so the clock icon, centred 24 units past that edge, keeps its
  // distance whether the time has one digit or two.
  ui_.timeText->anchorX = 1, ui_.timeText->anchorY = 0;
  ui_.timeText->x = m.maxVisibleX - 86, ui_.timeText->y = m.minVisibleY + 35;
  ui_.clockIcon = sprites::frameImage(p_, g, sheet_, "uhr-klein", 27, 31);
  ui_.clockIcon->name = "clockIcon";
  ui_.clockIcon->x = m.maxVisibleX - 62, ui_.clockIcon->y = m.minVisibleY + (phone ? 57.5 : 50);
  // On phones the 27 by 31 icon becomes 37.8 by 43.4, and its centre sits 7.5 units lower than
  // elsewhere.
  if (phone) ui_.clockIcon->xScale = ui_.clockIcon->yScale = 1.4;

  ui_.pauseButton = d.newSprite(g, sheet_,
                                {sprites::sequence("pause", 29), sprites::sequence("pauseInv", 28),
                                 sprites::sequence("menu", 24)});
  ui_.pauseButton->name = "pauseButton";
  ui_.pauseZone = sprites::frameImage(p_, g, sheet_, "btnHitzone", 100, 100);
  ui_.pauseZone->name = "pauseZone";
  // The button and its touch zone get the same place and scale, so the zone stays centred on the
  // picture; on phones it covers 150 by 150 instead of 100 by 100. The casts give both pointers
  // one type, which the list needs.
  for (const std::shared_ptr<platform::DisplayObject>& o :
       {std::static_pointer_cast<platform::DisplayObject>(ui_.pauseButton),
        std::static_pointer_cast<platform::DisplayObject>(ui_.pauseZone)}) {
    o->x = m.maxVisibleX - 62, o->y = m.maxVisibleY - 53;
    if (phone) o->xScale = o->yScale = 1.5;
    o->isVisible = false;
  }
  // Alpha 0 hides the zone, and the hit-testable mark lets it take touches all the same. The
  // picture itself has no listener.
  ui_.pauseZone->alpha = 0;
  ui_.pauseZone->isHitTestable = true;

  ui_.levelText = greyText(p_, g, "levelText", "L E V E L  1", 512, 643, 50);
  ui_.hintText = greyText(p_, g, "hintText", "T A P  T H A T  C O L O R", 512, 718, 30);
  ui_.gameOverText = greyText(p_, g, "gameOverText", "G A M E  O V E R", 512, 396.5, 100);
  ui_.gameOverLevelText = greyText(p_, g, "gameOverLevelText", "A T  L E V E L  1", 512, 461.5, 30);
  ui_.levelText->isVisible = ui_.hintText->isVisible = false;
  ui_.gameOverText->isVisible = ui_.gameOverLevelText->isVisible = false;

  buildTargetDisplay();

  ui_.centreZone = sprites::frameImage(p_, g, sheet_, "btnHitzone", 600, 600);
  ui_.centreZone->name = "centreZone";
  // A 600 by 600 area around this point. It is built here without a listener; didEnter adds one on
  // each visit.
  ui_.centreZone->x = 512, ui_.centreZone->y = 464;
  ui_.centreZone->alpha = 0;
  ui_.centreZone->isHitTestable = true;
  ui_.centreZone->isVisible = false;

  // board() dereferences this pointer, so it must not be called before the scene has been created.
  board_ = std::make_unique<Board>(p_, app_.sound, *view, classicBoardConfig(app_.state));
  buildGameOverScreen();
}

void ClassicGame::buildTargetDisplay() {
  ui_.targetDisplay = p_.display().newGroup(view.get());
  ui_.targetDisplay->name = "targetDisplay";
  platform::Group* g = ui_.targetDisplay.get();
  // Offsets for cubes at three times the size, 600 by 693: half a width is 300, half a height
  // 346.5 and a quarter 173.25. One cube lies on the target's place, one above it and two below to
  // the sides.
  const platform::Point ghostAt[4] = {{0, 0}, {0, -346.5}, {300, 173.25}, {-300, 173.25}};
  for (int i = 0; i < 4; ++i) {
    auto ghost = sprites::frameImage(p_, g, sheet_, "wuerfel", 200, 231);
    ghost->name = "ghostCube" + std::to_string(i + 1);
    ghost->blendMode = platform::BlendMode::multiply;
    ghost->xScale = ghost->yScale = 3;
    // Visible as objects but fully transparent, so raising the alpha is enough to show them.
    ghost->alpha = 0;
    ghost->x = ghostAt[i].x, ghost->y = ghostAt[i].y;
    ui_.ghostCubes.push_back(ghost);
  }
  ui_.targetCube = sprites::frameImage(p_, g, sheet_, "wuerfel", 200, 231);
  ui_.targetCube->name = "targetCube";
  ui_.targetCube->blendMode = platform::BlendMode::multiply;
  ui_.targetOutline = sprites::frameImage(p_, g, sheet_, "wuerfel-outline", 200, 231);
  ui_.targetOutline->name = "targetOutline";
  ui_.targetOutline->blendMode = platform::BlendMode::multiply;
  // Scaled with the board; the ghost cubes span the box whose centre lies at (512, 284), which
  // puts the target cube 86.625 x s below it.
  double s = classicBoardConfig(app_.state).boardScale * targetDeviceFactor(app_.state.theDevice);
  g->xScale = g->yScale = s;
  g->x = 512;
  // The ghost cubes reach from -693 to 519.75 around the group's origin, so their middle is at
  // -86.625 and the group moves down by that much, scaled. With a board scale of 1 on "iPhone", s
  // is 0.91 and y comes to about 362.83.
  g->y = 284 + 86.625 * s;
  g->isVisible = false;
}

void ClassicGame::willEnter() {
  namePanel_->hide();
  // The state is set before showTime(), which only copies it into the text. The game itself starts
  // later, in didEnter.
  s_.timeCounter = 30;
  showTime();
  ui_.gameOverText->isVisible = ui_.gameOverLevelText->isVisible = false;
  // A visit that ended on the game-over screen left these up; the scene slides in without them.
  ui_.rankText->isVisible = ui_.bestText->isVisible = ui_.bestLabel->isVisible = false;
  ui_.slowOverlay1->isVisible = ui_.slowOverlay2->isVisible = false;
  // Copied from the shared state on each entry, so a difficulty changed between two visits holds
  // for the next one.
  s_.difficulty = app_.state.difficulty;
  app_.sound.playBGM();
}

void ClassicGame::didEnter() {
  ui_.pauseButton->isVisible = ui_.pauseZone->isVisible = true;
  // Added on every entry and cleared in willExit; without that pairing a second visit would answer
  // each touch twice. Only the start of a touch pauses, so its later phases do nothing, and
  // neither does a touch while the game is already paused.
  ui_.pauseZone->addTouchListener([this](const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::began && !s_.paused) pauseGame();
    return true;
  });
  ui_.centreZone->addTouchListener([this](const platform::TouchEvent& e) {
    centreTouched(e);
    // Unlike the pause zone, this listener does not claim the touch.
    return false;
  });
  frameListener_ = p_.addEnterFrame([this](double) { frameEvents(); });
  // Last, when the pause control, the listeners and the per-frame callback are all in place for
  // the new game.
  startNewGame();
}

void ClassicGame::willExit() {
  app_.gameCenter.allAchisToGC();
  ui_.pauseButton->isVisible = ui_.pauseZone->isVisible = false;
  ui_.pauseZone->clearTouchListeners();
  ui_.centreZone->clearTouchListeners();
  // Otherwise frameEvents() would go on being called after the scene is left, and the next entry
  // would add a second callback beside it.
  p_.removeEnterFrame(frameListener_);
  frameListener_ = 0;
  // Stops the music's channel alone, so sounds on other channels may play out.
  p_.audio().stop(SoundPlayer::kGameMusicChannel);
}

bool ClassicGame::backPressed() {
  exitToMenu();
  return true;
}

// The text changes only through this call, so whoever changes s_.score has to call it afterwards.
// The same goes for the time and showTime().
void ClassicGame::showScore() { ui_.scoreText->setText(std::to_string(s_.score)); }
void ClassicGame::showTime() { ui_.timeText->setText(std::to_string(s_.timeCounter)); }

}  // namespace hexlume
