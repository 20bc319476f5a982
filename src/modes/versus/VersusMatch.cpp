// The Versus match: ready, set, go; a level won; the match won with the winner's celebration;
// restarting; the per-player pause and leaving for the menu.
#include <algorithm>

#include "modes/shared/Board.h"
#include "state/SceneNames.h"
#include "ui/Labels.h"
#include "ui/TextBlock.h"
#include "modes/versus/VersusGame.h"
#include "sprites/Sprites.h"

namespace hexlume {

using platform::Easing;

void VersusGame::startNewGame() {
  // A match starts with no level won; a level after the first goes on with the same match.
  if (s_.wins[1] == 0 && s_.wins[2] == 0) {
    services_.replays.gameStarted(GameMode::versus, s_.targetColour);
    // What is left of the last match's boards goes at once: its tiles, still shrinking away,
    // would take colours (and random numbers) in the new match, which its replay could not repeat.
    for (int p = 1; p <= 2; ++p) players_[p].board->removeTilesNow();
  }
  // Whatever the last level had scheduled belongs to it: a board build, the beat, a "G O".
  buildTimer_.cancel();
  cancelTimers();
  s_.levelStartLock = false;
  pauseAskedBy_ = 0;
  divider_->isVisible = true;  // a match left from under the pause menu took it away
  services_.sound.playGameMusic();
  services_.sound.setMusicPitch(1);
  s_.matchOver = false;
  removeAllBlocks();
  s_.collected = {};
  setPauseButtons("pause", true);
  s_.ready = {};
  newLevel();
}

void VersusGame::newLevel() {
  s_.boardActive = false;
  setPrompts(s_.wins[1] == 0 && s_.wins[2] == 0 ? "T A P  T O  S T A R T" : "T A P  T O  C O N T I N U E");
  showNewColour();
}

void VersusGame::showNewColour() {
  ++round_;
  const int previous = s_.targetColour;
  int next = services_.playRandom.draw(kPaletteSize);
  if (next == previous) next = next % kPaletteSize + 1;
  s_.targetColour = next;
  const Rgb c = colour(next);
  platform::Transitions& tr = p_.transition();

  for (int p = 1; p <= 2; ++p) {
    Player& pl = players_[p];
    tr.cancel(pl.targetHex);
    pl.targetHex->setFillColor(c[0], c[1], c[2]);
    pl.targetHex->xScale = pl.targetHex->yScale = 0.1;
    pl.targetHex->alpha = 0;
    pl.targetHex->isVisible = true;
  }
  vsBackground_[3]->xScale = vsBackground_[3]->yScale = 2;
  for (auto& hex : vsBackground_) {
    tr.cancel(hex);
    colorTransition(tr, hex, colour(previous), c, 1000);
    tr.to(hex, {.alpha = 0.2}, {.time = 500, .easing = Easing::outExpo});
  }
  divider_->alpha = 1;
  divider_->setFillColor(c[0], c[1], c[2]);
  divider_->blendMode = platform::BlendMode::multiply;

  const double grown = services_.device.deviceClass == DeviceClass::Android ? 2 : 1.5;
  for (int p = 1; p <= 2; ++p) {
    Player& pl = players_[p];
    pl.startZone->clearTouchListeners();
    pl.readyLabel->setText("R E A D Y");
    pl.prompt->isVisible = pl.startZone->isVisible = true;
    platform::TweenOptions grow{.time = 1000, .easing = Easing::outBounce};
    if (p == 1) {
      // The start zones answer only once the colour is there to see.
      grow.onComplete = life_([this, round = round_] {
        if (round != round_) return;
        for (int q = 1; q <= 2; ++q)
          players_[q].startZone->addTouchListener(life_([this, q](const platform::TouchEvent& e) {
            if (e.phase == platform::TouchPhase::began && !s_.paused) readyTouched(q);
            return true;
          }));
      });
    }
    tr.to(pl.targetHex, {.xScale = grown, .yScale = grown, .alpha = 1}, grow);
    tr.cancel(pl.readyLabel);
    tr.to(pl.readyLabel, {.xScale = 1, .yScale = 1, .alpha = 1}, {.time = 100, .easing = Easing::inExpo});
  }
}

void VersusGame::readyTouched(int p) {
  Player& pl = players_[p];
  pl.startZone->clearTouchListeners();
  pl.readyLabel->setText("S E T");
  pl.prompt->isVisible = pl.startZone->isVisible = false;
  services_.sound.play(p == 1 ? "tone1" : "tone2");
  const double set = services_.device.deviceClass == DeviceClass::Android ? 1.5 : 0.75;
  p_.transition().cancel(pl.targetHex);
  p_.transition().to(pl.targetHex, {.xScale = set, .yScale = set, .alpha = 1},
                     {.time = 500, .easing = Easing::outBounce, .onComplete = life_([this, p, round = round_] {
                        if (round != round_ || leaving_) return;
                        s_.ready[p] = true;
                        // Under the pause menu the level waits; continuing starts it.
                        if (s_.ready[1] && s_.ready[2] && !s_.paused) startLevel();
                      })});
}

void VersusGame::startLevel() {
  ++round_;  // the level is under way: nothing of the ready state may start it again
  s_.ready = {};
  services_.sound.play("newColor");
  s_.boardActive = false;
  s_.levelStartLock = true;
  platform::Transitions& tr = p_.transition();
  for (int p = 1; p <= 2; ++p) {
    Player& pl = players_[p];
    auto go = p_.display().newText(view.get(), "G O", 0, 0, kBoldFont, 50);
    go->name = "goText";
    go->setFillColor(25, 25, 25);
    platform::Point at = onScene(*pl.readyLabel);
    go->x = at.x, go->y = at.y;
    go->rotation = facing(p);
    go->xScale = go->yScale = pl.group->xScale;
    pl.readyLabel->alpha = 0;
    tr.to(go, {.xScale = 8, .yScale = 8, .alpha = 0},
          {.time = 500, .easing = Easing::inExpo, .onComplete = [go] { go->removeSelf(); }});
    tr.cancel(pl.targetHex);
    auto hex = pl.targetHex;
    tr.to(hex, {.xScale = 8, .yScale = 8}, {.time = 100, .easing = Easing::inExpo, .onComplete = [hex] {
                                                hex->isVisible = false;
                                              }});
  }
  auto centre = vsBackground_[3];
  tr.cancel(centre);
  centre->xScale = centre->yScale = 0.01;
  tr.to(centre, {.xScale = 8, .yScale = 8, .alpha = 0.8},
        {.time = 250, .easing = Easing::inExpo, .onComplete = life_([this, centre] {
           p_.transition().to(centre, {.alpha = 0}, {.time = 250, .easing = Easing::outExpo});
         })});
  for (std::size_t i = 0; i < vsBackground_.size(); ++i) {
    if (i == 3) continue;
    tr.to(vsBackground_[i], {.alpha = 0},
          {.time = 500, .delay = double(9 + services_.playRandom.draw(91)), .easing = Easing::outExpo});
  }
  for (int p = 1; p <= 2; ++p) players_[p].prompt->isVisible = players_[p].startZone->isVisible = false;
  showBoards();
  removeAllBlocks();
  buildTimer_.cancel();
  buildTimer_ = p_.timer().schedule(300, life_([this] {
    buildBoard(1);
    buildBoard(2);
    startTimers();
  }));
}

void VersusGame::checkMatchOver(int winner) {
  if (s_.matchOver) return;
  removeAllBlocks(true);
  s_.boardActive = false;
  const int won = std::clamp(s_.wins[winner], 1, 3);
  auto& mark = players_[winner].winMarks[won - 1];
  mark->setSequence("xed");
  winMarkAnimation(winner, onScene(*mark));
  for (int p = 1; p <= 2; ++p) players_[p].prompt->isVisible = players_[p].startZone->isVisible = true;
  s_.restartLock = true;
  restartLockTimer_.cancel();
  restartLockTimer_ = p_.timer().schedule(2000, life_([this] { s_.restartLock = false; }));
  if (s_.wins[1] >= 3) {
    matchEnd(1);
  } else if (s_.wins[2] >= 3) {
    matchEnd(2);
  } else {
    services_.sound.play("clearBoard");
    startNewGame();
  }
}

void VersusGame::matchEnd(int winner) {
  services_.replays.gameEnded(matchResult(winner));
  celebrate(winner);
  s_.matchOver = true;
  setPrompts("T A P  T O  R E S T A R T");
  setPauseButtons("menu", true);
  showResults(winner);
  s_.wins = {};
  services_.sound.play("versusWin");
  for (int p = 1; p <= 2; ++p) {
    players_[p].startZone->clearTouchListeners();
    players_[p].startZone->addTouchListener(life_([this](const platform::TouchEvent& e) {
      if (e.phase == platform::TouchPhase::began && !s_.paused) restartTouched();
      return true;
    }));
  }
}

GameResult VersusGame::matchResult(int winner) const {
  std::uint32_t boards = players_[1].board->digest();
  boards = players_[2].board->digest(boards);
  return {.score = winner, .level = s_.wins[1] + s_.wins[2], .finalBoard = boards};
}

void VersusGame::showResults(int winner) {
  const bool android = services_.device.deviceClass == DeviceClass::Android;
  const int loser = 3 - winner;
  // The winner's white words lie over the board's tiles of the last target colour, shaded to
  // read on any colour; the loser's dark words read on the light tiles as they are.
  auto fill = [](platform::Group& block, const std::string& first, const std::string& second, int grey, bool shaded) {
    int line = 0;
    loopGroup(block, [&](platform::DisplayObject& o) {
      if (auto* t = dynamic_cast<platform::Text*>(&o)) {
        t->setText(++line == 1 ? first : second);
        t->halo = {};
        if (shaded) shadeOverTiles(*t);
      }
      o.setFillColor(grey, grey, grey);
    });
  };
  fill(*players_[winner].result, "Y O U", "W I N", 255, true);
  fill(*players_[loser].result, " ", "Y O U  L O S E", 25, false);
  const double x1 = winner == 1 ? (android ? 302 : 352) : (android ? 279 : 312);
  const double x2 = winner == 1 ? (android ? 745 : 712) : (android ? 722 : 672);
  players_[1].result->x = sideBySide_ ? halfCentre(1) : x1;
  players_[2].result->x = sideBySide_ ? halfCentre(2) : x2;
  for (int p = 1; p <= 2; ++p) {
    players_[p].result->isVisible = true;
    players_[p].result->toFront();
  }
}

void VersusGame::restartTouched() {
  if (!s_.matchOver || s_.restartLock) return;
  removeAllBlocks();
  for (int p = 1; p <= 2; ++p) {
    Player& pl = players_[p];
    pl.startZone->clearTouchListeners();
    pl.prompt->isVisible = pl.result->isVisible = pl.startZone->isVisible = false;
  }
  gameIsOver();
}

void VersusGame::gameIsOver() {
  removeAllBlocks();
  s_.matchOver = true;
  s_.wins = {};
  for (int p = 1; p <= 2; ++p)
    for (auto& mark : players_[p].winMarks) mark->setSequence("leer");
  startNewGame();
}

void VersusGame::winMarkAnimation(int p, platform::Point at) {
  auto mark = p_.display().newSprite(view.get(), sheet_, {sprites::sequence("xed", 42)});
  mark->name = "winMarkFlash";
  mark->play(p_.getTimer());
  mark->x = at.x, mark->y = at.y;
  mark->rotation = facing(p);
  mark->alpha = 0;
  mark->xScale = mark->yScale = 10;
  p_.transition().to(mark, {.xScale = 1.2, .yScale = 1.2, .alpha = 1},
                     {.time = 500, .easing = Easing::outExpo, .onComplete = life_([this, mark] { winMarkStep(mark, 1, 2); })});
}

// Ten beats of 200 ms: odd ones swell the mark (a little less each time), even ones settle it.
void VersusGame::winMarkStep(const std::shared_ptr<platform::Sprite>& mark, int step, double scale) {
  if (step > 10) {
    mark->removeSelf();
    return;
  }
  const bool odd = step % 2 == 1;
  const double to = odd ? scale : 1;
  const double next = odd ? scale * 0.9 : scale;
  p_.transition().to(mark, {.xScale = to, .yScale = to, .alpha = odd ? 0.5 : 1},
                     {.time = 200, .easing = odd ? Easing::inExpo : Easing::outExpo,
                      .onComplete = life_([this, mark, step, next] { winMarkStep(mark, step + 1, next); })});
}

void VersusGame::celebrate(int winner) {
  removeCelebration();
  const Rgb target = colour(s_.targetColour);
  const int h = rgb2hsb(target[0], target[1], target[2]).h;
  const int k = 1 + services_.playRandom.draw(5);
  const bool android = services_.device.deviceClass == DeviceClass::Android;
  celebration_ = p_.display().newGroup(view.get());
  celebration_->name = "celebration";
  // Cubes around the group's origin, which stands for the canvas centre (512, 384).
  const platform::Point at[4] = {{-75, -43.5}, {75, -43.5}, {0, 87}, {0, 0}};
  for (int i = 1; i <= 4; ++i) {
    auto cube = sprites::frameImage(p_, celebration_.get(), sheet_, "wuerfel", 200, 231);
    cube->name = "celebrationCube";
    Rgb c = hsb2rgb(std::min(h + i * k, 359), 1, 1);
    cube->setFillColor(c[0], c[1], c[2]);
    cube->blendMode = platform::BlendMode::multiply;
    cube->x = at[i - 1].x, cube->y = at[i - 1].y;
    cube->xScale = cube->yScale = 0.1;
    cube->alpha = 0;
    platform::TweenOptions grow{.time = 400, .delay = 100.0 * i, .easing = Easing::outBounce};
    if (i <= 3) {
      grow.onComplete = life_([this, cube] {
        auto group = celebration_;
        if (!group || cube->removed()) return;
        for (platform::Point offset : smallBlockPattern(services_.playRandom.draw(6))) {
          auto small = sprites::frameImage(p_, group.get(), sheet_, "wuerfel", 75, 86.6);
          small->name = "celebrationBlock";
          small->x = cube->x + offset.x, small->y = cube->y + offset.y;
          small->blendMode = platform::BlendMode::add;
          small->alpha = 0;
          p_.transition().to(small, {.alpha = 0.2 + services_.playRandom.draw(20) / 800.0},
                             {.time = 400, .easing = Easing::outBounce});
        }
      });
    }
    p_.transition().to(cube, {.xScale = 0.75, .yScale = 0.75, .alpha = 0.8}, grow);
  }
  celebration_->xScale = celebration_->yScale = android ? 1.75 : sideBySide_ ? 1.25 * uprightScale() / 0.75 : 1.25;
  celebration_->y = 384;
  celebration_->rotation = facing(winner);
  celebration_->x = sideBySide_ ? halfCentre(winner) : winner == 1 ? (android ? 199 : 259) : (android ? 825 : 765);
}

void VersusGame::removeCelebration() {
  for (int p = 1; p <= 2; ++p) players_[p].result->isVisible = false;
  if (!celebration_) return;
  auto group = std::move(celebration_);
  celebration_ = nullptr;
  int j = 0;
  const auto members = group->children();
  for (const auto& cube : members) {
    if (cube->name != "celebrationCube") continue;
    p_.transition().to(cube, {.xScale = 0.01, .yScale = 0.01, .alpha = 0},
                       {.time = 100, .delay = 100.0 * ++j, .easing = Easing::outBounce,
                        .onComplete = [cube] { cube->removeSelf(); }});
  }
  // The small blocks go with their group once the last cube has shrunk.
  p_.timer().schedule(100.0 * j + 150, [group] { group->removeSelf(); });
}

void VersusGame::pauseGame(const platform::TouchEvent& e) {
  if (s_.levelStartLock) return;
  if (s_.matchOver) {
    exitToMenu();
    return;
  }
  if (s_.paused) return;
  if (e.x < 512)
    pauseMulti(1);
  else if (e.x > 512)
    pauseMulti(2);
}

void VersusGame::pauseMulti(int side) {
  // The pause buttons stay locked while a round starts; a key pressed then is not lost: the
  // menu opens as the lock lifts.
  if (s_.levelStartLock && !s_.matchOver && !leaving_) pauseAskedBy_ = side;
  // Under a pause menu that is sliding away the match is still paused and may pause again.
  if (s_.levelStartLock || (s_.paused && services_.flags.overlayIsActive) || leaving_) return;
  pauseAskedBy_ = 0;
  s_.paused = true;
  setPauseButtons("pauseInv", false);
  pauseTimers();
  services_.flags.pauseChoice = PauseChoice::Continue;
  services_.flags.overlayIsActive = true;
  hideBoards();
  boardsShownAgain_ = false;
  services_.pauseMenu.show(side, menuWatch_.start(p_, life_([this] { menuNotice(); })));
}

// The boards show again as soon as the menu closes; continuing, the match runs again only on the
// frame the menu has slid away, when the boards take taps again.
void VersusGame::menuNotice() {
  if (!boardsShownAgain_) {
    boardsShownAgain_ = true;
    showBoards();
  }
  if (services_.flags.pauseChoice == PauseChoice::Continue && services_.pauseMenu.coversTheGame()) return;
  unpauseGame();
}

void VersusGame::unpauseGame() {
  if (!s_.paused) return;
  s_.paused = false;
  // A match that was over before the pause keeps its menu buttons.
  setPauseButtons(s_.matchOver ? "menu" : "pause", true);
  menuWatch_.stop(p_);
  const PauseChoice action = services_.flags.pauseChoice;
  if (action == PauseChoice::Retry) {
    gameIsOver();
  } else if (action == PauseChoice::Quit) {
    exitToMenu();
  } else {
    unpauseTimers();
    if (s_.ready[1] && s_.ready[2]) startLevel();
  }
}

void VersusGame::exitToMenu() {
  if (leaving_) return;
  leaving_ = true;
  services_.replays.gameEnded(matchResult(0));  // a match left undecided; nothing after its end
  ++round_;
  if (s_.paused) {
    // The back key while the menu is open: the menu goes with the scene.
    menuWatch_.stop(p_);
    s_.paused = false;
    services_.pauseMenu.hide();
  }
  services_.sound.playTapTone();
  buildTimer_.cancel();
  removeAllBlocks();
  cancelTimers();
  for (int p = 1; p <= 2; ++p) {
    for (auto& mark : players_[p].winMarks) mark->setSequence("leer");
    players_[p].targetHex->isVisible = false;
  }
  s_.matchOver = true;
  s_.levelStartLock = false;
  services_.waitingOverlay.show();
  p_.scenes().gotoSceneAfter(500, scenes::kMainMenu, platform::SceneEffect::slideRight);
}

}  // namespace hexlume
