// The Versus screen: two player halves turned towards their players, the divider, the seven
// background hexagons, the pause buttons in the players' corners; entering and leaving.
#include "ui/TextBlock.h"
#include "ui/Labels.h"
#include "modes/versus/VersusGame.h"
#include "sprites/Sprites.h"
#include "ui/Utilities.h"

namespace hexlume {

using platform::Easing;

namespace {

// Builds the Versus screen once in create() and connects it to the match on each entry. create()
// prepares the sprite sheet and the colour marks, then buildScreen() adds the hexagons, the two
// player groups, the divider, the pause buttons and the result texts. Both players share one set
// of layout numbers; facing(), halfCentre() and uprightScale() fit that layout into a half, turned
// or upright. willEnter() changes the background, didEnter() attaches the listeners and starts the
// match, and willExit() takes back the pause listeners, the frame listener and the background.
BoardConfig versusBoardConfig(const DeviceLayout& device, int player) {
  const bool phone = device.isPhoneClass();
  BoardConfig c;
  c.firstTile = {212.5, 340};
  c.firstBlock = {212.5, 340};
  c.paletteSize = VersusGame::kPaletteSize;
  c.tileScale = 0.75;
  c.blockScale = 1;
  c.tilesGrow = false;
  c.smallBlocksFadeIn = true;
  c.smallBlocksEverywhere = phone;
  c.hideEdgeBlocks = phone;
  // Other devices keep BoardConfig's own scale and offset.
  if (phone) {
    c.boardScale = 1.6;
    c.boardOffset = device.deviceClass == DeviceClass::Phone ? platform::Point{-310, -265} : platform::Point{-310, -225};
  }
  c.tapRadius = phone ? 80 : 50;
  c.tileName = "p" + std::to_string(player) + "tile";
  return c;
}

// Device rows of the layout inside a player group: tablet, "iPhone", and the taller phones.
double byDevice(DeviceClass device, double tablet, double iPhone, double tall) {
  // Any class not named here falls through to the tablet value, so a new device class gets tablet
  // positions without an error.
  if (device == DeviceClass::Phone) return iPhone;
  if (device == DeviceClass::TallPhone || device == DeviceClass::Android) return tall;
  return tablet;
}
}  // namespace

// The order matters: colour indices 1..5 map to entries 0..4, and the target is stored and passed
// to the replay as an index.
const std::array<Rgb, VersusGame::kPaletteSize> VersusGame::kPalette{{
    {255, 0, 194},
    {255, 28, 0},
    {74, 255, 255},
    {255, 255, 0},
    {0, 84, 255},
}};

// Builds nothing yet: the board pointers stay null until create(), so board() must not be called
// before it.
VersusGame::VersusGame(const VersusServices& services)
    : services_(services), p_(services.platform), sideBySide_(services.device.monitor) {}

double VersusGame::facing(int p) const {
  if (sideBySide_) return 0;
  return p == 1 ? 90 : -90;
}

// The halves meet at canvas x 512, and each reaches out to the visible edge. With a visible area
// from -170 to 1194 the centres are 171 and 853.
double VersusGame::halfCentre(int p) const {
  const platform::ScreenMetrics& m = p_.screen();
  return p == 1 ? (m.minVisibleX + 512) / 2 : (512 + m.maxVisibleX) / 2;
}

// The board spans some 900 units of its 1024-wide layout; a little room stays on either side of
// it for the divider and the screen's edge.
double VersusGame::uprightScale() const {
  constexpr double kBoardWidth = 900, kRoom = 24;
  // For a visible width of 1364 a half is 682, less 24 leaves 658, and 658 / 900 gives a scale of
  // about 0.731.
  return (p_.screen().visibleWidth() / 2 - kRoom) / kBoardWidth;
}

Rgb VersusGame::colour(int index) const {
  // Index 0 does occur: before the first level there is no target yet, and showNewColour() still
  // asks for the previous colour. White then serves as the start of the blend instead of a read
  // before the array.
  if (index < 1 || index > kPaletteSize) return {255, 255, 255};
  return kPalette[index - 1];
}

void VersusGame::create() {
  // The order is needed: the marks take the sheet, and buildPlayer() hands the marks to the
  // boards.
  sheet_ = sprites::loadSheet(p_);
  marks_ = std::make_shared<ColourMarks>(services_.settings, sheet_, p_.display());
  s_.tilesToWin = services_.device.isPhoneClass() ? 10 : 16;
  buildScreen();
}

void VersusGame::buildScreen() {
  platform::Display& d = p_.display();
  const platform::ScreenMetrics& m = p_.screen();
  const bool phone = services_.device.isPhoneClass();
  buildVSBackground();
  for (int p = 1; p <= 2; ++p) buildPlayer(p);

  // Reaches 10 units into each half. Side by side, the 24 units uprightScale() keeps free leave 12
  // on either side of the centred layout, so the divider fits.
  divider_ = d.newRect(view.get(), 512, 384, 20, m.visibleHeight());
  divider_->name = "divider";
  divider_->setFillColor(180, 180, 180);

  for (int p = 1; p <= 2; ++p) {
    Player& pl = players_[p];
    const std::string id = "p" + std::to_string(p);
    // setPauseButtons() switches between these by name: "pause" in play, "pauseInv" while the
    // buttons are hidden for a pause, "menu" once the match is over, when the same button leaves
    // for the menu.
    pl.pauseButton = d.newSprite(view.get(), sheet_,
                                 {sprites::sequence("pause", 29), sprites::sequence("pauseInv", 28),
                                  sprites::sequence("menu", 24)});
    pl.pauseButton->name = id + "PauseButton";
    pl.pauseZone = sprites::frameImage(p_, view.get(), sheet_, "btnHitzone", phone ? 150 : 100, phone ? 150 : 100);
    pl.pauseZone->name = id + "PauseZone";
    pl.pauseZone->keyRole = platform::KeyRole::button;
    pl.pauseZone->alpha = 0;
    // At alpha 0 the zone is not seen; this flag lets it take touches all the same.
    pl.pauseZone->isHitTestable = true;
    // In the corner at the player's end, on his right; side by side, in the lower outer corner
    // of his half.
    platform::Point at = p == 1 ? platform::Point{m.minVisibleX + 40, m.maxVisibleY - 40}
                         : sideBySide_ ? platform::Point{m.maxVisibleX - 40, m.maxVisibleY - 40}
                                       : platform::Point{m.maxVisibleX - (phone ? 40 : 35), m.minVisibleY + 40};
    // Icon and zone get the same place, turn and scale, so the touch area stays centred on the
    // icon. A phone's zone ends up 150 * 0.7 = 105 units wide, a tablet's 75.
    for (platform::DisplayObject* o : {static_cast<platform::DisplayObject*>(pl.pauseButton.get()),
                                       static_cast<platform::DisplayObject*>(pl.pauseZone.get())}) {
      o->x = at.x, o->y = at.y;
      o->rotation = facing(p);
      o->xScale = o->yScale = phone ? 0.7 : 0.75;
    }
  }

  for (int p = 1; p <= 2; ++p) {
    Player& pl = players_[p];
    // Two lines are required, because showResults() fills the first and the second text in turn.
    // It also sets x, which depends on the winner.
    pl.result = newCenteredMultilineText(d, view.get(), "p" + std::to_string(p) + "Result", {"Y O U", "W I N"}, kLightFont,
                                         50);
    pl.result->rotation = facing(p);
    pl.result->y = 384;
    pl.result->isVisible = false;
  }
}

// Everything below is placed in group coordinates, so the same numbers serve both players; only
// the group's position, scale and turn differ. Needs sheet_ and marks_ to be set.
void VersusGame::buildPlayer(int p) {
  platform::Display& d = p_.display();
  const platform::ScreenMetrics& m = p_.screen();
  const DeviceClass device = services_.device.deviceClass;
  const bool phone = services_.device.isPhoneClass();
  const std::string id = "p" + std::to_string(p);
  Player& pl = players_[p];

  pl.group = d.newGroup(view.get());
  pl.group->name = id + "Group";
  if (sideBySide_) {
    // Upright in the player's half, its layout's middle on the half's middle.
    const double s = uprightScale();
    pl.group->xScale = pl.group->yScale = s;
    // Scaling works from the group's origin, so the scaled middle is subtracted. With a scale of
    // 0.731 and a half centre of 171, x is about 171 - 374 = -203.
    pl.group->x = halfCentre(p) - 512 * s, pl.group->y = 384 - 384 * s;
  } else {
    pl.group->xScale = pl.group->yScale = phone ? 0.7 : 0.75;
    pl.group->rotation = facing(p);
    // These points are where the turned layout's origin lies, not its middle. On a tablet, player
    // 1's middle (512, 384) lands at (579.5 - 288, 384) = (291.5, 384), and player 2's at (726.5,
    // 385).
    platform::Point at = p == 1 ? (phone ? platform::Point{552, 25} : platform::Point{579.5, 0})
                                : (phone ? platform::Point{472, 743} : platform::Point{438.5, 769});
    pl.group->x = at.x, pl.group->y = at.y;
  }
  platform::Group* g = pl.group.get();

  BoardConfig config = versusBoardConfig(services_.device, p);
  // The tap radius is measured on the screen: a smaller board gets a smaller one, so that a
  // touch between two tiles still taps at most one.
  if (sideBySide_) config.tapRadius *= uprightScale() / 0.75;
  // Both boards draw from the same random numbers as the target colour and the celebration, so an
  // extra draw anywhere shifts all later ones.
  pl.board = std::make_unique<Board>(p_, services_.playRandom, services_.sound, *g, config);
  pl.board->group()->name = id + "Board";
  pl.board->markTiles(marks_);

  pl.targetHex = sprites::frameImage(p_, g, sheet_, "wuerfel", 200, 231);
  pl.targetHex->name = id + "TargetHex";
  pl.targetHex->blendMode = platform::BlendMode::multiply;
  pl.targetHex->x = 512, pl.targetHex->y = byDevice(device, 399, 454, 489);
  pl.targetHex->isVisible = false;
  // The target is read anew at each call, so a colour change needs no notice to the marks.
  marks_->follow(pl.targetHex, [this]() -> std::optional<int> { return s_.targetColour; }, ColourMarks::markName(pl.targetHex->name));

  pl.readyLabel = d.newText(g, "R E A D Y", 517, byDevice(device, 404, 459, 499), kLightFont, 50);
  pl.readyLabel->name = id + "ReadyLabel";
  pl.readyLabel->setFillColor(25, 25, 25);
  pl.readyLabel->alpha = 0;

  pl.prompt = d.newText(g, "T A P  T O  S T A R T", 512, 693, kLightFont, 37.5);
  pl.prompt->name = id + "Prompt";
  pl.prompt->setFillColor(25, 25, 25);
  if (phone) {
    pl.prompt->xScale = pl.prompt->yScale = 1.1;
    pl.prompt->y = device == DeviceClass::Phone ? 823 : device == DeviceClass::TallPhone ? 978 : 938;
  } else {
    // Hangs the text down from y 693; phones set a y of their own above and keep the default
    // anchor.
    pl.prompt->anchorY = 0;
  }

  pl.winRow = d.newGroup(g);
  pl.winRow->name = id + "WinMarks";
  pl.winRow->xScale = pl.winRow->yScale = phone ? 1.76 : 1.6;
  // In the top right corner of the player's layout (of the visible area, when that layout fills
  // the screen).
  pl.winRow->x = (sideBySide_ ? 1024 : m.maxVisibleX) - byDevice(device, 160, 170, 265);
  pl.winRow->y = 160;
  for (int k = 0; k < 3; ++k) {
    auto mark = d.newSprite(pl.winRow.get(), sheet_, {sprites::sequence("leer", 41), sprites::sequence("xed", 42)});
    mark->name = id + "WinMark" + std::to_string(k + 1);
    mark->x = (k - 1) * 26;
    // Index k stands for win k + 1: checkMatchOver() turns entry wins - 1 to "xed".
    pl.winMarks[k] = mark;
  }

  // Has no listener yet. showNewColour() attaches the ready touch once the colour has grown in,
  // and matchEnd() the restart touch.
  pl.startZone = sprites::frameImage(p_, g, sheet_, "btnHitzone", 600, 600);
  pl.startZone->name = id + "StartZone";
  pl.startZone->keyRole = platform::KeyRole::button;
  pl.startZone->x = 512, pl.startZone->y = 434;
  pl.startZone->alpha = 0;
  pl.startZone->isHitTestable = true;
  pl.startZone->isVisible = false;
}

void VersusGame::buildVSBackground() {
  auto group = p_.display().newGroup(view.get());
  group->name = "vsBackground";
  const DeviceClass device = services_.device.deviceClass;
  double scale = device == DeviceClass::Phone ? 1.2 : (device == DeviceClass::TallPhone || device == DeviceClass::Android) ? 1.3 : 1;
  // Scaled about the canvas centre.
  group->xScale = group->yScale = scale;
  // Keeps the centre fixed: at scale 1.2, x is -102.4, and 512 * 1.2 - 102.4 is 512 again.
  group->x = 512 * (1 - scale), group->y = 384 * (1 - scale);
  struct Hex {
    platform::Point at;
    double rotation;
  };
  // The fourth entry must stay the middle one: showNewColour() and startLevel() address it as
  // vsBackground_[3].
  const Hex hexes[7] = {{{166, 184}, 90}, {{857, 184}, -90}, {{284, 384}, -90}, {{512, 384}, -90},
                        {{740, 384}, 90}, {{167, 584}, -90}, {{856, 584}, 90}};
  for (int i = 0; i < 7; ++i) {
    auto hex = sprites::frameImage(p_, group.get(), sheet_, "wuerfel", 200, 231);
    hex->name = "vsHex" + std::to_string(i + 1);
    hex->x = hexes[i].at.x, hex->y = hexes[i].at.y;
    hex->rotation = hexes[i].rotation;
    hex->xScale = hex->yScale = 2;
    hex->blendMode = platform::BlendMode::multiply;
    hex->alpha = 0;
    vsBackground_.push_back(hex);
  }
}

// The process-wide background image makes way for another one, at the top-left corner of the
// visible area and behind everything but the background colour.
void VersusGame::swapBackground(const std::string& file) {
  const platform::ScreenMetrics& m = p_.screen();
  if (services_.menuBackground) services_.menuBackground->removeSelf();
  // The service field is a reference to the app's own pointer, so this replaces the image for the
  // whole app, not just for this scene.
  services_.menuBackground = p_.display().newImageRect(p_.backLayer().get(), file, 1364, 768);
  coverVisibleArea(*services_.menuBackground, m, 1364, 768);
  services_.menuBackground->name = "mmScreen";
  services_.menuBackground->toBack();
  // Must come after the image's toBack(), or the plain colour would lie in front of the image.
  if (services_.backgroundColour) services_.backgroundColour->toBack();
}

void VersusGame::willEnter() {
  // exitToMenu() leaves this set; still set on the next visit, it would refuse both pausing and
  // leaving.
  leaving_ = false;
  swapBackground("img/bgVS.jpg");
}

void VersusGame::didEnter() {
  services_.sound.play("defaultSound");
  for (int p = 1; p <= 2; ++p) {
    players_[p].pauseZone->addTouchListener(life_([this](const platform::TouchEvent& e) {
      // pauseGame() picks the player from the touch's x, not from the zone, so both zones can
      // share this code.
      if (e.phase == platform::TouchPhase::began) pauseGame(e);
      return true;
    }));
  }
  // Must precede startNewGame(), which opens a new replay and clears old tiles only when both win
  // counts are 0.
  s_.wins = {};
  services_.waitingOverlay.hide();
  marksListener_ = p_.addEnterFrame(life_([this](double) { marks_->update(); }));
  startNewGame();
}

void VersusGame::willExit() {
  swapBackground("img/bg.jpg");
  // didEnter() adds these on every visit, so without the clearing they would pile up.
  for (int p = 1; p <= 2; ++p) players_[p].pauseZone->clearTouchListeners();
  p_.removeEnterFrame(marksListener_);
  marksListener_ = 0;
  p_.audio().stop(SoundPlayer::kGameMusicChannel);
}

bool VersusGame::backPressed() {
  // A second press during the slide to the menu does nothing, as leaving_ is already set, but it
  // still counts as handled.
  exitToMenu();
  return true;
}

void VersusGame::setPrompts(const std::string& text) {
  for (int p = 1; p <= 2; ++p) players_[p].prompt->setText(text);
}

void VersusGame::setPauseButtons(const std::string& sequence, bool shown) {
  for (int p = 1; p <= 2; ++p) {
    players_[p].pauseButton->setSequence(sequence);
    players_[p].pauseButton->isVisible = players_[p].pauseZone->isVisible = shown;
  }
}

platform::Point VersusGame::onScene(const platform::DisplayObject& o) const {
  // Goes through content coordinates to undo the player group's scale and turn. The "G O" text and
  // the win mark's flash need this, since they are added to the view while what they cover sits
  // inside a group.
  return view->contentToLocal(o.localToContent({0, 0}));
}

}  // namespace hexlume
