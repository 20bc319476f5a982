/*
 * Builds the main menu and runs it: title blocks grow in, then make way for three labels, and
 * pressing play slides the menu down and opens a list of three modes. create() loads the sprite
 * sheet and makes the menu group first, since the other pieces need them, and revealMenu() follows
 * on a timer. Touches land on zones and pass through flags: active_ for the page, menuReady_ for
 * the reveal, locked_ for running moves, listOpen_ and flowerReady_ for the list. Starting a move
 * sets locked_, and the end of an animation clears it.
 */
#include "menu/MainMenu.h"

#include <algorithm>

#include "records/Highscores.h"
#include "ui/Colour.h"
#include "state/SceneNames.h"
#include "ui/Labels.h"
#include "sprites/Sprites.h"

namespace hexlume {

using platform::BlendMode;
using platform::Easing;

namespace {

// The buttons' shade: each of its sixteen copies of the letters this opaque, reaching this part
// of the text's size beyond the strokes.
constexpr float kLabelHaloAlpha = 0.2f;
constexpr double kLabelHaloReach = 0.1;

// The offsets of the board's background pattern, at two thirds of its size.
const std::vector<std::vector<platform::Point>> kScatterPatterns = {
    {{0, -57.156}, {0, 57.156}},
    {{-49.5, -28.578}, {49.5, 28.578}},
    {{-49.5, 28.578}, {49.5, -28.578}},
    {{-49.5, -28.578}, {49.5, -28.578}, {0, 57.156}},
    {{0, -57.156}, {-49.5, 28.578}, {49.5, 28.578}},
    {{0, 0}},
};

// The title blocks that stay and frame the buttons.
const std::array<std::pair<int, int>, 8> kKeptBlocks = {{{0, 6}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {2, 4}, {2, 8}}};

// Rows of one, three and five cubes, spaced like the title's grid. showFlower() follows this
// order, so the flower opens from the bottom upwards. The negative heights come into view when
// openY() moves the menu down: on a tablet -136 + 404 = 268.
const std::array<platform::Point, 9> kFlower = {{{512, 95},
                                                  {412, -20.5},
                                                  {512, -20.5},
                                                  {612, -20.5},
                                                  {312, -136},
                                                  {412, -136},
                                                  {512, -136},
                                                  {612, -136},
                                                  {712, -136}}};

// The order has to match the texts, names and heights in buildButtons(), which uses the same index
// for them.
const char* const kModeScenes[3] = {scenes::kClassic, scenes::kArcade, scenes::kVersus};

void tintHue(platform::DisplayObject& o, double hue) {
  Rgb c = hsb2rgb(hue, 1, 1);
  o.setFillColor(c[0], c[1], c[2]);
}

constexpr double kPhoneMenuScale = 1.4, kPhoneOpenScale = 1.31;

}  // namespace

// The score lists are flat, a name followed by its points: ten pairs from EMPTY 1000 down to EMPTY
// 100 (1000 - 100 * 9). Code that changes them has to keep the pairs together.
Record defaultGameRecord() {
  Record r;
  r["playerName"] = {"PLAYER", "PLAYER"};
  RecordList scores;
  for (int i = 0; i < 10; ++i) {
    scores.emplace_back("EMPTY");
    scores.emplace_back(1000 - 100 * i);
  }
  r["highscores"] = scores;
  r["highscores2"] = scores;
  r["achies"] = {"Achi 1", "Achi 2", "Achi 3", "Achi 4", "Achi 5", "Achi 6", "Achi 7", "Achi 8"};
  r["vars"] = {"tilesTotal", 0};
  return r;
}

MainMenu::MainMenu(const MainMenuServices& services) : services_(services), p_(services.platform) { firstLoad(); }

void MainMenu::firstLoad() {
  services_.palette.load();
  services_.shareMenu.build();
  services_.loadGameRecord();
  // A login that has no answer yet counts as not logged in. Setting entry 0 relies on the loaded
  // record having a playerName list that is not empty, as the default record does.
  if (services_.session.loggedIn.value_or(false)) {
    // The alias becomes a name the way a typed one does: 12 bytes of whole characters, in
    // capitals, without the record file's separators.
    services_.records.game["playerName"][0] = playerNameFrom(services_.session.playerAlias);
    services_.files.save(services_.records.gameFileName, services_.records.game);
  }
}

// Scaling by 1.4 about the point (512, 384) needs offsets of 512 - 1.4 * 512 = -204.8 and 384 -
// 1.4 * 384 = -153.6, here -205 and -153. A change to kPhoneMenuScale calls for new offsets.
double MainMenu::restX() const { return services_.device.isPhoneClass() ? -205 : 0; }
double MainMenu::restY() const { return services_.device.isPhoneClass() ? -153 : 0; }
// From the flower's top to the foot of the touch zone of "P L A Y", the open menu stands taller
// than a phone's screen at the enlarged scale: there it opens a little smaller, so that both
// ends stay on the screen.
double MainMenu::openScale() const { return services_.device.isPhoneClass() ? kPhoneOpenScale : 1; }
double MainMenu::openX() const { return services_.device.isPhoneClass() ? 512 - kPhoneOpenScale * 512 : 0; }
double MainMenu::openY() const { return services_.device.isPhoneClass() ? 340 : 404; }
double MainMenu::restScale() const { return services_.device.isPhoneClass() ? kPhoneMenuScale : 1; }

std::shared_ptr<platform::Image> MainMenu::cube(double x, double y, double hue, BlendMode blend) {
  auto img = sprites::frameImage(p_, menu_.get(), sheet_, "wuerfel");
  img->x = x;
  img->y = y;
  img->blendMode = blend;
  tintHue(*img, hue);
  return img;
}

// Adds one to three faint cubes around a point. They carry row and column -1, so searches for a
// title block pass them by. The list they go into matters: hideFlower() removes those in
// flowerExtras_.
void MainMenu::scatter(double x, double y, double hue, std::vector<Block>& into) {
  // random(6) gives 1 to 6, so 1 is taken off to index the six patterns; adding a pattern means
  // raising the 6 too.
  for (const auto& offset : kScatterPatterns[p_.random(6) - 1]) {
    auto img = cube(x + offset.x, y + offset.y, hue, BlendMode::add);
    img->name = "menuBlock";
    img->xScale = img->yScale = 0.1;
    img->alpha = 0;
    double alpha = (4 + p_.random(6)) / 100.0;
    p_.transition().to(img, {.xScale = 0.5, .yScale = 0.5, .alpha = alpha},
                       {.time = 400, .delay = 200.0 + p_.random(500), .easing = Easing::outExpo});
    into.push_back({img, -1, -1, hue});
  }
}

void MainMenu::create() {
  sheet_ = sprites::loadSheet(p_);
  menu_ = p_.display().newGroup(view.get());
  menu_->name = "menuGroup";
  if (services_.device.isPhoneClass()) {
    menu_->xScale = menu_->yScale = kPhoneMenuScale;
    menu_->x = restX();
    menu_->y = restY();
  }
  services_.pauseMenu.preload();
  services_.help.preload();
  services_.about.preload();
  buildTitle();
  // The flower lies behind the mode texts: multiplied over white text it would hide it.
  for (const auto& at : kFlower) {
    auto img = sprites::frameImage(p_, menu_.get(), sheet_, "wuerfel");
    img->name = "flowerCube";
    img->x = at.x;
    img->y = at.y;
    img->blendMode = BlendMode::multiply;
    img->alpha = 0;
    img->xScale = img->yScale = 0.1;
    flower_.push_back(img);
  }
  buildButtons();
  services_.waitingOverlay.initialize();
  // The last title column starts at 14 * 150 = 2100 ms and takes 500, so the title blocks are up
  // by 2600 ms and stand for a moment before this fires.
  p_.timer().schedule(3500, life_([this] { revealMenu(); }));
}

void MainMenu::buildTitle() {
  int k = p_.random(10);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 15; ++c) {
      // The colours run 20 degrees per column from a random start and stop at 359 without wrapping
      // round: with k = 10, column 8 would reach 360, so it and the columns right of it share 359.
      double hue = std::min((c + k) * 20, 359);
      bool middle = r == 1;
      // Column 6 comes to x = 512.5, behind the play label, and columns 4 and 8 to 312.5 and
      // 712.5, behind the side labels. kKeptBlocks depends on this grid.
      auto img = cube(100.0 * c - 87.5, 268.5 + 115.5 * r, hue, middle ? BlendMode::normal : BlendMode::multiply);
      img->name = "titleBlock";
      img->xScale = img->yScale = 0.1;
      img->alpha = 0;
      double target = middle ? 0.6 : p_.random(40) / 100.0;
      p_.transition().to(img, {.xScale = 1.0, .yScale = 1.0, .alpha = target},
                         {.time = 500, .delay = c * 150.0, .easing = Easing::outExpo});
      title_.push_back({img, r, c, hue});
      if (c % 2 == 0) {
        scatter(img->x, img->y, hue, title_);
        scatter(img->x, img->y, hue, title_);
      }
    }
  }
  lettering_ = sprites::frameImage(p_, view.get(), sheet_, "LUM-weiss");
  lettering_->name = "titleLettering";
  lettering_->x = 512;
  lettering_->y = 384;
  if (services_.device.isPhoneClass()) lettering_->xScale = lettering_->yScale = 1.4;
  lettering_->alpha = 0;
  p_.transition().to(lettering_, {.alpha = 1.0}, {.time = 1500, .delay = 1000});
}

std::shared_ptr<platform::Text> MainMenu::label(const std::string& text, double x, double y, double size,
                                                const std::string& name) {
  auto t = p_.display().newText(menu_.get(), text, x, y, kLightFont, size);
  t->name = name;
  // Thin white letters on the bright hexes read only with a soft shade around them.
  t->halo = {.colour = {0.05f, 0.05f, 0.15f, 1}, .alpha = kLabelHaloAlpha, .radius = size * kLabelHaloReach};
  return t;
}

std::shared_ptr<platform::Image> MainMenu::hitZone(double x, double y, double w, double h, const std::string& name) {
  auto zone = sprites::frameImage(p_, menu_.get(), sheet_, "btnHitzone", w, h);
  zone->x = x;
  zone->y = y;
  zone->name = name;
  return zone;
}

// Each label gets a touch zone of its own. The side zones are taller than wide because their
// labels are turned by 90 degrees. Mode zones stay hidden until the list opens; the other three
// exist from the start, and menuReady_ turns early presses away.
void MainMenu::buildButtons() {
  play_ = label("P L A Y", 512, 268.5, 40, "playButton");
  scores_ = label("S C O R E S", 317, 441.75, 40, "scoresButton");
  scores_->rotation = -90;
  options_ = label("O P T I O N S", 707, 441.75, 40, "optionsButton");
  options_->rotation = 90;
  for (auto* t : {&play_, &scores_, &options_}) (*t)->isVisible = false;
  const char* texts[3] = {"C L A S S I C", "A R C A D E", "V E R S U S"};
  const char* names[3] = {"classicButton", "arcadeButton", "versusButton"};
  const double ys[3] = {-150, -60, 30};
  for (int i = 0; i < 3; ++i) {
    modes_[i] = label(texts[i], 512, ys[i], 30, names[i]);
    modes_[i]->isVisible = false;
  }

  auto playZone = hitZone(512, 268.5, 200, 100, "playZone");
  playZone->keyRole = platform::KeyRole::defaultButton;  // Return opens the mode list
  playZone->addTouchListener(life_([this](const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::began && active_) playPressed();
    return true;
  }));
  for (int i = 0; i < 3; ++i) {
    modeZones_[i] = hitZone(512, ys[i], 200, 100, std::string(names[i]) + "Zone");
    modeZones_[i]->isVisible = false;
    modeZones_[i]->keyRole = platform::KeyRole::button;
    std::string scene = kModeScenes[i];
    modeZones_[i]->addTouchListener(life_([this, scene](const platform::TouchEvent& e) {
      if (e.phase == platform::TouchPhase::began && active_) modePressed(scene);
      return true;
    }));
  }
  auto scoresZone = hitZone(317, 441.75, 150, 300, "scoresZone");
  auto optionsZone = hitZone(707, 441.75, 150, 300, "optionsZone");
  scoresZone->keyRole = optionsZone->keyRole = platform::KeyRole::button;
  scoresZone->addTouchListener(life_([this](const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::began && active_) sidePressed(true);
    return true;
  }));
  optionsZone->addTouchListener(life_([this](const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::began && active_) sidePressed(false);
    return true;
  }));
}

void MainMenu::revealMenu() {
  p_.transition().to(lettering_, {.alpha = 0.0}, {.time = 1500});
  for (auto* t : {&play_, &scores_, &options_}) {
    (*t)->isVisible = true;
    (*t)->alpha = 0;
    p_.transition().to(*t, {.alpha = 1.0}, {.time = 1500});
  }
  menuReady_ = true;
  // title_ is emptied and refilled with the kept blocks, since the scatter callbacks below add
  // cubes to it while this local list drives the loop. Cubes scattered in buildTitle() have row
  // -1, match no kept pair and go away with the rest.
  std::vector<Block> blocks = std::move(title_);
  title_.clear();
  for (auto& b : blocks) {
    bool kept = std::find(kKeptBlocks.begin(), kKeptBlocks.end(), std::make_pair(b.row, b.column)) != kKeptBlocks.end();
    if (kept) {
      title_.push_back(b);
      if (b.image->alpha > 0.6 + 1e-9) continue;
      double hue = p_.random(359);
      auto img = b.image;
      p_.transition().to(img, {.alpha = 0.6}, {.time = 100, .delay = 9.0 + p_.random(141), .onComplete = life_([this, img, hue] {
                           scatter(img->x, img->y, hue, title_);
                           scatter(img->x, img->y, hue, title_);
                         })});
      continue;
    }
    auto img = b.image;
    // The block may still be growing in: the shrink takes over from wherever it is.
    p_.transition().cancel(img);
    p_.transition().to(img, {.xScale = 0.1, .yScale = 0.1, .alpha = 0.0},
                       {.time = 500, .delay = 9.0 + p_.random(741), .easing = Easing::outExpo,
                        .onComplete = [img] { img->removeSelf(); }});
  }
}

// The first cube takes the hue of the title block behind the play label plus a step of 2 to 16,
// and each next one a step more, capped at 359: from 340 with a step of 10 come 350, 359, 359 and
// so on.
void MainMenu::showFlower() {
  int step = p_.random(15) + 1;
  double hue = flowerBaseHue_;
  for (const auto& b : title_)
    if (b.row == 0 && b.column == 6) hue = b.hue;
  for (std::size_t i = 0; i < flower_.size(); ++i) {
    auto& cubeImg = flower_[i];
    hue = std::min(hue + step, 359.0);
    tintHue(*cubeImg, hue);
    double extrasHue = p_.random(359);
    for (int n = 0; n < 4; ++n) scatter(cubeImg->x, cubeImg->y, extrasHue, flowerExtras_);
    bool last = i + 1 == flower_.size();
    p_.transition().cancel(cubeImg);
    p_.transition().to(cubeImg, {.xScale = 1.0, .yScale = 1.0, .alpha = (4 + p_.random(4)) / 10.0},
                       {.time = 200, .delay = (static_cast<double>(i) + 1) * 50, .easing = Easing::outExpo,
                        .onComplete = life_([this, last] {
                          // The cubes start 50 ms apart and the ninth ends at 9 * 50 + 200 = 650
                          // ms. The earlier ones hold the lock; the ninth marks the flower ready
                          // and lets go.
                          flowerReady_ = last;
                          locked_ = !last;
                        })});
  }
}

// The nine cubes only shrink out of sight, since the next opening uses them again; the scattered
// extras are made anew each time and are removed.
void MainMenu::hideFlower() {
  for (auto& cubeImg : flower_) {
    p_.transition().cancel(cubeImg);
    p_.transition().to(cubeImg, {.xScale = 0.1, .yScale = 0.1, .alpha = 0.0}, {.time = 10});
  }
  for (auto& b : flowerExtras_) b.image->removeSelf();
  flowerExtras_.clear();
}

// Callers set locked_ before the call, so presses guarded by it wait until the move ends.
// Properties left out of the target stay as they are.
void MainMenu::moveMenu(platform::TweenProps to, double ms, bool unlockAtEnd) {
  p_.transition().to(menu_, to, {.time = ms, .easing = Easing::outExpo, .onComplete = life_([this, unlockAtEnd] {
                                   if (unlockAtEnd) locked_ = false;
                                 })});
}

void MainMenu::playPressed() {
  if (locked_ || !menuReady_) return;
  locked_ = true;
  services_.sound.playTapTone();
  if (!listOpen_) {
    listOpen_ = true;
    showFlower();
    services_.sound.play("menuChange");
    const double scale = openScale();
    p_.transition().to(menu_, {.x = openX(), .y = openY(), .xScale = scale, .yScale = scale}, {.time = 200, .easing = Easing::outExpo, .onComplete = life_([this] {
                         // The texts begin to fade in at 200 + 500 = 700 ms, just after the flower
                         // is complete at 650.
                         const double times[3] = {1000, 800, 500};
                         for (int i = 0; i < 3; ++i) {
                           modes_[i]->isVisible = true;
                           modeZones_[i]->isVisible = true;
                           modes_[i]->alpha = 0;
                           bool first = i == 0;
                           p_.transition().to(modes_[i], {.alpha = 1.0},
                                              {.time = times[i], .delay = 500, .onComplete = life_([this, first] {
                                                 if (first) locked_ = false;
                                               })});
                         }
                       })});
  } else if (flowerReady_) {
    closeModeList();
  }
}

// Resets the flags at once, but locked_ stays set until the 400 ms slide ends. modePressed() calls
// this before it leaves, so the menu is found closed on return.
void MainMenu::closeModeList() {
  listOpen_ = false;
  for (int i = 0; i < 3; ++i) {
    p_.transition().cancel(modes_[i]);
    modes_[i]->isVisible = false;
    modeZones_[i]->isVisible = false;
  }
  hideFlower();
  flowerReady_ = false;
  locked_ = true;
  moveMenu({.x = restX(), .y = restY(), .xScale = restScale(), .yScale = restScale()}, 400, true);
}

void MainMenu::modePressed(const std::string& scene) {
  if (locked_ || !menuReady_ || !listOpen_ || !flowerReady_) return;
  services_.sound.playTapTone();
  closeModeList();
  auto& sceneManager = p_.scenes();
  if (scene == scenes::kClassic) {
    sceneManager.gotoScene(scenes::kClassic, platform::SceneEffect::slideDown);
  } else if (scene == scenes::kArcade) {
    sceneManager.gotoScene(scenes::kArcade, platform::SceneEffect::slideRight);
  } else {
    if (services_.device.deviceClass == DeviceClass::HdTablet) services_.waitingOverlay.show();
    // The 500 ms wait outlasts the 400 ms slide that closeModeList() has just started.
    sceneManager.gotoSceneAfter(500, scenes::kVersus, platform::SceneEffect::slideLeft);
  }
}

void MainMenu::sidePressed(bool scores) {
  if (!menuReady_) return;
  services_.sound.playTapTone();
  services_.flags.overlayIsActive = true;
  const auto& s = p_.screen();
  locked_ = true;
  // The menu moves off sideways: with a visible range of 0 to 1024 it goes to x = 1024 for the
  // scores and to -1228.8 for the options. Height and scale are left alone, so overlayClosed() has
  // just x to restore, and an open list stays open.
  moveMenu({.x = scores ? s.maxVisibleX : s.minVisibleX - 1.2 * s.maxVisibleX}, 500, true);
  p_.scenes().showOverlay(scores ? scenes::kScoresOverlay : scenes::kSettingsOverlay,
                            scores ? platform::SceneEffect::fromLeft : platform::SceneEffect::fromRight, 400, true);
}

// The scores or the options have begun to leave: the menu slides back in beside them.
void MainMenu::overlayClosed(const platform::Scene&) {
  locked_ = true;
  moveMenu({.x = listOpen_ ? openX() : restX()}, 500, true);
}

void MainMenu::didEnter() {
  services_.sound.stopMusic();
  services_.sound.playMenuMusic();
  active_ = true;
  services_.waitingOverlay.hide();
}

void MainMenu::willExit() {
  p_.audio().stop(SoundPlayer::kMenuMusicChannel);
  hideFlower();
  active_ = false;
}

platform::Scene::DumpedState MainMenu::dumpedState() const {
  return {{"menuReady", menuReady_}, {"modeListOpen", listOpen_}, {"flowerReady", flowerReady_}, {"menuLocked", locked_}};
}

// True means that the list was open, not that it has closed: playPressed() ignores the call while
// locked_ is set.
bool MainMenu::closeOpenModeList() {
  if (!listOpen_) return false;
  playPressed();
  return true;
}

// False leaves the key to the caller, true means it was dealt with here. Button 1 is YES, the
// first of the two, and another answer changes nothing.
bool MainMenu::backPressed() {
  // A page is not quit; back from its main menu leaves it as it leaves any page.
  if (!p_.device().pageAddress.empty()) return false;
  p_.native().showAlert("Quit Hexlume", "Do you really want to quit?", {"YES", "NO"}, life_([this](int button) {
    if (button == 1) p_.requestExit();
  }));
  return true;
}

}  // namespace hexlume
