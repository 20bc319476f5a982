#include "menu/ScoresOverlay.h"

#include <string>
#include <tuple>

#include "records/Highscores.h"
#include "sprites/Sprites.h"
#include "ui/Labels.h"

namespace hexlume {

using platform::Easing;
using platform::TouchEvent;
using platform::TouchPhase;

namespace {

constexpr double kSlideMs = 400;
constexpr double kCentreX = 512, kCentreY = 384, kContentBottom = 768;
// Where the names and the scores begin in a phone's enlarged table, from its left edge.
constexpr double kPhoneNameColumn = 99, kPhoneScoreColumn = 369;

struct Point {
  double x = 0, y = 0;
};

// Where the pieces lie on one device class. Tablets and the desktop get the layout as drawn;
// phones move the pieces so that the enlarged tables and texts still fit their shorter screen.
struct Layout {
  double textFactor = 0.5;
  double backgroundX = 0;  // from the centre of the content area
  // Tablets place the titles by their top-left corner; phones centre them on these points'
  // x, left of the wider tables they would otherwise run into.
  Point classicTitle{}, arcadeTitle{};
  bool titlesCentred = false;
  // The column captions stand over the names and the scores of the tables.
  Point playerCaption{}, scoreCaption{};
  double ruleShiftX = 0, upperRuleY = 0, lowerRuleY = 0, stretch = 1;
  Point classicTable{}, arcadeTable{};
  double backTextX = 0;
  double watchX = 0;  // the watch controls' centre, right of the longest score
};

Layout layoutFor(DeviceClass device, const platform::ScreenMetrics& screen) {
  if (device == DeviceClass::Phone || device == DeviceClass::TallPhone)
    return {.textFactor = 0.6,
            .backgroundX = device == DeviceClass::Phone ? -130.0 : -40.0,
            .classicTitle = {200, 105},
            .arcadeTitle = {200, 388},
            .titlesCentred = true,
            .playerCaption = {390 + kPhoneNameColumn, 55},
            .scoreCaption = {390 + kPhoneScoreColumn, 55},
            .ruleShiftX = -70,
            .upperRuleY = 104 - 21,
            .lowerRuleY = 382 - 15,
            .stretch = 1.2,
            .classicTable = {390, 20},
            .arcadeTable = {390, 310},
            .backTextX = kCentreX + (device == DeviceClass::Phone ? 465.0 : 550.0),
            .watchX = 900};
  if (device == DeviceClass::Android)
    return {.textFactor = 0.6,
            .backgroundX = -100,
            .classicTitle = {140, 105},
            .arcadeTitle = {130, 396},
            .titlesCentred = true,
            // Above the phones' 55: the table beneath starts lower here, and so its rule.
            .playerCaption = {330 + kPhoneNameColumn, 45},
            .scoreCaption = {330 + kPhoneScoreColumn, 45},
            .ruleShiftX = -130,
            .upperRuleY = 104 - 21,
            .lowerRuleY = 382 - 11,
            .stretch = 1.2,
            .classicTable = {330, 30},
            .arcadeTable = {330, 318},
            .backTextX = kCentreX + 500,
            .watchX = 840};
  return {.textFactor = 0.5,
          .backgroundX = -200,
          .classicTitle = {100, 125},
          .arcadeTitle = {100, 408},
          .playerCaption = {477, 60},
          .scoreCaption = {712, 60},
          .upperRuleY = 104,
          .lowerRuleY = 382,
          .classicTable = {400, 30},
          .arcadeTable = {400, 310},
          .backTextX = screen.maxVisibleX - 120,
          .watchX = 835};
}

}  // namespace

ScoresOverlay::ScoresOverlay(const ScoresServices& services) : services_(services), p_(services.platform) {}

void ScoresOverlay::willEnter() {
  // Shown again before it had quite left: the old pieces go first.
  stopRefresh();
  if (content_) content_->removeSelf();
  closing_ = false;
  build();
}

void ScoresOverlay::didEnter() {
  if (!refresh_) refresh_ = p_.addEnterFrame(life_([this](double) { refreshName(); }));
}

void ScoresOverlay::didExit() {
  stopRefresh();
  if (content_) content_->removeSelf();
  content_.reset();
  backText_.reset();
  nameText_.reset();
}

void ScoresOverlay::stopRefresh() {
  if (refresh_) p_.removeEnterFrame(refresh_);
  refresh_ = 0;
}

void ScoresOverlay::build() {
  platform::Display& d = p_.display();
  const platform::ScreenMetrics& screen = p_.screen();
  const Layout at = layoutFor(services_.device.deviceClass, screen);

  content_ = d.newGroup(view.get());
  content_->name = "scoresContent";
  auto background = d.newImageRect(content_.get(), "img/menu-bg.png", 1024, 1400);
  background->name = "scoresBackground";
  background->rotation = 90;
  background->x = kCentreX + at.backgroundX;
  background->y = kCentreY + 100;

  auto text = [&](const std::string& words, Point corner, double size, const std::string& name) {
    auto t = d.newText(content_.get(), words, corner.x, corner.y, kLightFont, size);
    t->name = name;
    t->anchorX = t->anchorY = 0;
    t->setFillColor(0, 0, 0);
    return t;
  };
  for (auto [words, corner, name] : {std::tuple{"C L A S S I C", at.classicTitle, "classicTitle"},
                                     std::tuple{"A R C A D E", at.arcadeTitle, "arcadeTitle"}}) {
    auto title = text(words, corner, 100 * at.textFactor, name);
    if (at.titlesCentred) title->anchorX = 0.5;
  }
  text("P L A Y E R", at.playerCaption, 50 * at.textFactor, "playerCaption");
  text("S C O R E", at.scoreCaption, 50 * at.textFactor, "scoreCaption");

  auto rule = [&](double y, const std::string& name) {
    const double left = 100 + at.ruleShiftX;
    auto line = d.newLine(content_.get(), {0, 0}, {550, 0});
    line->name = name;
    line->x = left;
    line->y = y;
    line->xScale = at.stretch;
    line->strokeWidth = 1;
    line->setFillColor(0, 0, 0);
  };
  rule(at.upperRuleY, "classicRule");
  rule(at.lowerRuleY, "arcadeRule");

  auto table = [&](const char* key, Point origin, const std::string& name) {
    // A record without the table (a damaged file) shows the places a fresh one would.
    auto found = services_.records.game.find(key);
    const HighscoreTable shown = found != services_.records.game.end() ? found->second : defaultHighscoreTable();
    auto grid = services_.highscores.buildTableView(shown, content_.get());
    grid->name = name;
    grid->x = origin.x;
    grid->y = origin.y;
    return grid;
  };
  auto classic = table("highscores", at.classicTable, "classicTable");
  auto arcade = table("highscores2", at.arcadeTable, "arcadeTable");

  backText_ = d.newText(content_.get(), "B A C K", at.backTextX, kCentreY + 75, kLightFont, 30);
  backText_->name = "scoresBackText";
  backText_->rotation = 90;
  backText_->setFillColor(0, 0, 0);
  auto backZone = d.newRect(content_.get(), screen.maxVisibleX - 150, kCentreY + 75, 120, 250);
  backZone->name = "scoresBackButton";
  backZone->keyRole = platform::KeyRole::button;
  backZone->setFillColor(0, 0, 0, 0);
  backZone->addTouchListener(life_([this](const TouchEvent& e) {
    backTouched(e);
    return true;
  }));

  // In front of the back zone, which reaches under the Arcade table's right end.
  buildWatchControls(*classic, "highscores", at.watchX, "classicWatch");
  buildWatchControls(*arcade, "highscores2", at.watchX, "arcadeWatch");
  buildButtons();
}

// A play mark beside each shown place whose game was kept; touched, it plays that game in the
// window, and the scores are there again when it ends.
void ScoresOverlay::buildWatchControls(const platform::Group& table, const char* key, double x,
                                       const std::string& name) {
  platform::Display& d = p_.display();
  auto sheet = sprites::loadSheet(p_);
  // The table's first child is its header; the places follow.
  for (std::size_t place = 1; place < table.numChildren(); ++place) {
    auto file = services_.replays.entryFile(key, static_cast<int>(place));
    if (!file) continue;
    const platform::Bounds row = table.child(place)->contentBounds();
    const double y = (row.yMin + row.yMax) / 2;
    auto zone = d.newRect(content_.get(), x, y, 56, row.yMax - row.yMin);
    zone->name = name + std::to_string(place);
    zone->setFillColor(0, 0, 0, 0);
    zone->isHitTestable = true;
    zone->keyRole = platform::KeyRole::button;
    zone->addTouchListener(life_([this, path = *file](const TouchEvent& e) {
      if (e.phase == TouchPhase::began && !closing_) services_.watchReplay(path);
      return true;
    }));
    // The sheet's triangle points up: turned, it is the usual sign for playing.
    auto mark = sprites::frameImage(p_, content_.get(), sheet, "mark-triangle", 22, 22);
    mark->x = x;
    mark->y = y;
    mark->rotation = 90;
    mark->setFillColor(60, 60, 60);
  }
}

void ScoresOverlay::buildButtons() {
  platform::Display& d = p_.display();
  const Layout at = layoutFor(services_.device.deviceClass, p_.screen());
  const double top = kContentBottom - 100;

  auto button = [&](double left, const std::string& words, const std::string& name) {
    // Stretched about its centre; drawn at the stretched width so the corners keep their radius.
    auto box = d.newRoundedRect(content_.get(), left + 150, top + 30, 300 * at.stretch, 60, 2);
    box->name = name;
    box->setFillColor(50, 50, 50);
    auto label = d.newText(content_.get(), words, box->x, box->y + 3, kLightFont, 50 * at.textFactor);
    label->name = name == "scoresNameButton" ? "scoresNameText" : "leaderboardText";
    label->setFillColor(200, 200, 200);
    return std::pair{box, label};
  };

  // Alone on Android, the name button stands centred under the rules of the tables.
  const bool alone = services_.device.deviceClass == DeviceClass::Android;
  const double underRules = 100 + at.ruleShiftX + 550 * at.stretch / 2;
  auto [nameButton, nameText] = button(alone ? underRules - 150 : kCentreX - 420,
                                       nameCapitals(services_.highscores.playerName()), "scoresNameButton");
  nameText_ = nameText;
  nameButton->keyRole = platform::KeyRole::button;
  nameButton->addTouchListener(life_([this](const TouchEvent& e) { return services_.highscores.nameButtonTouched(e); }));

  auto [boards, boardsText] = button(kCentreX - 45, "G A M E  C E N T E R", "leaderboardButton");
  boards->keyRole = platform::KeyRole::button;
  boards->addTouchListener(life_([this](const TouchEvent& e) {
    if (e.phase == TouchPhase::began && !closing_) services_.leaderboards.showLeaderboards();
    return true;
  }));
  // Android has no Game Center: the button is neither shown nor touched.
  if (services_.device.deviceClass == DeviceClass::Android) boards->isVisible = boardsText->isVisible = false;
}

void ScoresOverlay::backTouched(const TouchEvent& event) {
  // One close per showing: a second finger on the way out would slide nothing and only beep.
  if (event.phase != TouchPhase::began) return;
  close();
}

// The leaderboard viewer and the name entry lie in front and take the back action first.
bool ScoresOverlay::backPressed() {
  close();
  return true;
}

void ScoresOverlay::close() {
  if (closing_) return;
  closing_ = true;
  flashLabel(p_.transition(), backText_);
  services_.sound.playTapTone();
  services_.flags.overlayIsActive = false;
  p_.scenes().hideOverlay(platform::SceneEffect::slideLeft, kSlideMs);
}

void ScoresOverlay::refreshName() {
  if (nameText_) nameText_->setText(nameCapitals(services_.highscores.playerName()));
}

}  // namespace hexlume
