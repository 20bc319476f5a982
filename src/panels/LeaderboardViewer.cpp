/*
 * Shows leaderboard pages and achievement progress fetched from the game service. Opening the
 * panel or choosing another tab or scope goes through request(), which puts up a status line and
 * asks; the answer comes back through a callback that refills the rows_ group. The counter
 * request_ links each answer to its question, so a late one cannot overwrite a newer choice. A
 * watch control on a row fetches that score's replay and hands it to the function given at
 * construction. Closing cancels interest in pending answers and tells the opener at once.
 */
#include "panels/LeaderboardViewer.h"

#include <cmath>
#include <iostream>

#include "panels/AboutPanel.h"
#include "panels/SidePanel.h"
#include "services/Leaderboards.h"
#include "sprites/Sprites.h"
#include "ui/Labels.h"
#include "ui/Utilities.h"

namespace hexlume {

using platform::LeaderboardScope;
using platform::TouchEvent;
using platform::TouchPhase;

namespace {

constexpr double kCx = 512, kCy = 384;
constexpr double kShownX = 25, kHiddenOffset = 25, kClosedOffset = 175;
constexpr double kLeft = 200, kRight = 900;
constexpr int kChosenGrey = 255, kOtherGrey = 100, kRowGrey = 170;

// One row per tab: the words on the panel, and the object name its touch zone gets; the label's
// name is the same with "Text" added.
struct TabInfo {
  LeaderboardViewer::Tab tab;
  const char* words;
  const char* name;
};
constexpr TabInfo kTabs[] = {
    {LeaderboardViewer::Tab::classicScore, "C L A S S I C", "viewerBoardClassic"},
    {LeaderboardViewer::Tab::classicLevel, "L E V E L", "viewerBoardLevel"},
    {LeaderboardViewer::Tab::arcade, "A R C A D E", "viewerBoardArcade"},
    {LeaderboardViewer::Tab::achievements, "A C H I E V E M E N T S", "viewerAchievements"},
};

struct ScopeInfo {
  LeaderboardScope scope;
  const char* words;
  const char* name;
};
// The week first: it is where the viewer opens.
constexpr ScopeInfo kScopes[] = {
    {LeaderboardScope::week, "W E E K", "viewerScopeWeek"},
    {LeaderboardScope::today, "T O D A Y", "viewerScopeToday"},
    {LeaderboardScope::allTime, "A L L  T I M E", "viewerScopeAllTime"},
};

// Every achievement of the game, in the order a player meets them.
constexpr const char* kAchievements[] = {
    "precise", "perfect", "supreme",   "ultimate", "electric", "supersonic", "eos",
    "nemesis", "argus",   "chronos",   "double",   "triple",   "quadruple",  "quintuple",
    "gamma",   "prisma",  "chroma",    "aura",     "psyche",   "solaris",    "orion",
};

// At most this many code points of an alias, so a long one never runs into the value.
std::string shortAlias(const std::string& alias) {
  constexpr int kLongest = 12;
  std::size_t end = 0;
  // Each turn takes one byte and then the UTF-8 continuation bytes (10xxxxxx) after it, so a cut
  // never splits a character. "Zoë" is four bytes but three points and stays whole; an alias of 13
  // letters loses its last.
  for (int points = 0; end < alias.size() && points < kLongest; ++points) {
    ++end;
    while (end < alias.size() && (static_cast<unsigned char>(alias[end]) & 0xC0) == 0x80) ++end;
  }
  return alias.substr(0, end);
}

}  // namespace

LeaderboardViewer::LeaderboardViewer(platform::Platform& platform, const DeviceLayout& device, SoundPlayer& sound,
                                     std::function<void(const std::string& replayFile)> watchReplay)
    : p_(platform), device_(device), sound_(sound), watchReplay_(std::move(watchReplay)) {}

// Multiplies text sizes and the spacing that depends on them; the row step in showRows stays out
// of it.
double LeaderboardViewer::factor() const { return device_.isPhoneClass() ? 1.2 : 1; }
double LeaderboardViewer::closeThreshold() const { return device_.isPhoneClass() ? 300 : 200; }

std::string LeaderboardViewer::categoryOf(Tab tab) const {
  const std::string base = "com.korvani." + editionFor(device_.deviceClass).word;
  switch (tab) {
    case Tab::classicScore: return base;
    case Tab::classicLevel: return base + "Level";
    case Tab::arcade: return base + "Arcade";
    // Achievements have no category; request() turns to its own call for them before it would need
    // one.
    case Tab::achievements: break;
  }
  return {};
}

void LeaderboardViewer::build() {
  sheet_ = sprites::loadSheet(p_);
  panel_ = buildSidePanel(p_, "viewer", sidePanelX(device_.deviceClass, kCx), kHiddenOffset,
                          life_([this](const TouchEvent& e) { return backgroundTouched(e); }));
  sidePanelText(p_, panel_.get(), "L E A D E R B O A R D S", kLeft, 50, 40 * factor(), 255, "viewerTitle");
  buildTabs();
  // The changing content has a group of its own, so it can be emptied without touching the title,
  // tabs or back strip.
  rows_ = p_.display().newGroup(panel_.get());
  rows_->name = "viewerRows";

  const platform::ScreenMetrics& screen = p_.screen();
  back_ = p_.display().newText(panel_.get(), "B A C K", 0, kCy + 75, kLightFont, 30);
  back_->name = "viewerBackStrip";
  back_->keyRole = platform::KeyRole::button;  // pressed through the card beneath it
  panel_->onBack = life_([this] {
    // False reports the back action as not used here, which a closed panel must do.
    if (!open_) return false;
    close();
    return true;
  });
  back_->rotation = -90;
  back_->x = device_.isPhoneClass() ? screen.minVisibleX + 100 : kCx - 430 + back_->height() / 2;
}

LeaderboardViewer::TabLabel LeaderboardViewer::tabLabel(const std::string& words, double x, double y, double size,
                                                        const std::string& name, std::function<void()> onTouch) {
  // Every label starts in the unchosen grey; highlightTabs() brightens the current one when the
  // panel is shown.
  auto label = sidePanelText(p_, panel_.get(), words, x, y, size, kOtherGrey, name + "Text");
  // A zone a finger finds easily around the small letters.
  auto zone = sprites::frameImage(p_, panel_.get(), sheet_, "btnHitzone", label->width() + 24, label->height() + 20);
  zone->name = name;
  zone->x = x + label->width() / 2;
  zone->y = y + label->height() / 2;
  zone->keyRole = platform::KeyRole::button;
  zone->addTouchListener(life_([this, onTouch = std::move(onTouch)](const TouchEvent& e) {
    if (!open_) return false;
    if (e.phase == TouchPhase::began) {
      // The tone answers every press, even one on the tab already chosen, for which select() then
      // does nothing.
      sound_.playTapTone();
      onTouch();
    }
    return true;
  }));
  // Both objects are returned because the scope row has to hide its zones together with its words.
  return {label, zone};
}

void LeaderboardViewer::buildTabs() {
  const double size = 24 * factor();
  double x = kLeft;
  for (const TabInfo& t : kTabs) {
    auto label = tabLabel(t.words, x, 115, size, t.name, [this, tab = t.tab] { select(tab); });
    tabLabels_.emplace_back(t.tab, label);
    // Each label starts 40 units after the previous words end, 48 on a phone. The zones reach 12
    // beyond the words on either side, which leaves 16 or 24 between neighbours.
    x += label.label->width() + 40 * factor();
  }
  x = kLeft;
  for (const ScopeInfo& s : kScopes) {
    auto label = tabLabel(s.words, x, 160, 20 * factor(), s.name, [this, scope = s.scope] { select(scope); });
    scopeLabels_.emplace_back(s.scope, label);
    x += label.label->width() + 40 * factor();
  }
  auto rule = p_.display().newLine(panel_.get(), {kLeft, 200}, {kRight, 200});
  rule->name = "viewerRule";
  rule->strokeWidth = 1;
}

void LeaderboardViewer::show(std::function<void()> onClosed) {
  if (!panel_) build();
  onClosed_ = std::move(onClosed);
  // Each opening starts from the same tab and scope, whatever was chosen last time.
  tab_ = Tab::classicScore;
  scope_ = LeaderboardScope::week;
  slideInSidePanel(p_, panel_, kShownX, kHiddenOffset, kSlideMs);
  // Must be true before request(), since an answer is dropped while the panel is closed, even one
  // that arrives within the call.
  open_ = true;
  highlightTabs();
  request();
}

void LeaderboardViewer::select(Tab tab) {
  // The current tab is not asked for again; a new request takes another tab or scope, or a fresh
  // opening.
  if (tab == tab_) return;
  tab_ = tab;
  highlightTabs();
  request();
}

void LeaderboardViewer::select(LeaderboardScope scope) {
  if (scope == scope_) return;
  // The scope outlives a change of tab: with today chosen, going from one board to another asks
  // for today there too.
  scope_ = scope;
  highlightTabs();
  request();
}

void LeaderboardViewer::highlightTabs() {
  for (auto& [tab, shown] : tabLabels_) {
    int grey = tab == tab_ ? kChosenGrey : kOtherGrey;
    shown.label->setFillColor(grey, grey, grey);
  }
  // Achievements have no scope: the row goes while they show.
  for (auto& [scope, shown] : scopeLabels_) {
    int grey = scope == scope_ ? kChosenGrey : kOtherGrey;
    shown.label->setFillColor(grey, grey, grey);
    shown.label->isVisible = shown.zone->isVisible = tab_ != Tab::achievements;
  }
}

void LeaderboardViewer::request() {
  // The callback remembers its own number. If board 1 is asked as request 4 and board 2 as request
  // 5, the answer to 4 finds request_ at 5 and is dropped.
  const int mine = ++request_;
  // Written before the service is asked, so that an immediate answer replaces the status and not
  // the other way round.
  showStatus("L O A D I N G");
  if (tab_ == Tab::achievements) {
    p_.gameService().requestAchievements(life_([this, mine](const auto& list) {
      if (mine == request_ && open_) showAchievements(list);
    }));
    return;
  }
  p_.gameService().requestLeaderboard(categoryOf(tab_), scope_, life_([this, mine](const auto& page) {
    if (mine == request_ && open_) showPage(page);
  }));
}

void LeaderboardViewer::showStatus(const std::string& words) {
  // Walks a copy of the list, because removing a child changes the group's own list during the
  // loop.
  for (auto& child : std::vector(rows_->children())) child->removeSelf();
  sidePanelText(p_, rows_.get(), words, kLeft, 240, 24 * factor(), kRowGrey, "viewerStatus");
}

// Returns the y below the last row, so the caller can go on from there; watchable decides whether
// rows with a replay get a control.
double LeaderboardViewer::showRows(const std::vector<platform::LeaderboardEntry>& rows, double y, bool watchable) {
  platform::Display& d = p_.display();
  // The same row height everywhere, so that ten places and five around the player fit a phone.
  const double size = 22 * factor(), step = 30;
  for (const platform::LeaderboardEntry& e : rows) {
    if (e.isPlayer) {
      // Created before the row's texts so that it lies behind them. It spans 190 to 920 across and
      // y - 3 to y + 27 down, exactly one step, so it does not reach into the next row's bar.
      auto bar = d.newRoundedRect(rows_.get(), (kLeft + kRight) / 2 + 5, y + step / 2 - 3, kRight - kLeft + 30, step, 2);
      bar->name = "viewerPlayerRow";
      bar->setFillColor(70, 70, 70);
    }
    const int grey = e.isPlayer ? 255 : kRowGrey;
    sidePanelText(p_, rows_.get(), std::to_string(e.rank), kLeft, y, size, grey, "viewerRank");
    sidePanelText(p_, rows_.get(), shortAlias(e.alias), kLeft + 90 * factor(), y, size, grey, "viewerAlias");
    auto value = sidePanelText(p_, rows_.get(), thousandsSeparators(e.value), kRight, y, size, grey, "viewerValue");
    // Anchored at its right end, so values of different lengths all finish at kRight.
    value->anchorX = 1;
    value->x = kRight;
    if (e.verified) markVerified(y + step / 2 - 4);
    // Without a positive scoreId there is nothing to ask the service for, so the flag alone is not
    // enough.
    if (watchable && e.hasReplay && e.scoreId > 0) addWatchControl(e, y + step / 2 - 4);
    y += step;
  }
  return y;
}

// A tick right of the value: the service played the game's replay and it made this score.
void LeaderboardViewer::markVerified(double y) {
  platform::Display& d = p_.display();
  const double x = kRight + 14;
  for (auto [from, to] : {std::pair{platform::Point{x, y}, platform::Point{x + 5, y + 6}},
                          std::pair{platform::Point{x + 5, y + 6}, platform::Point{x + 15, y - 7}}}) {
    auto stroke = d.newLine(rows_.get(), from, to);
    stroke->name = "viewerVerified";
    stroke->strokeWidth = 3;
    stroke->setFillColor(110, 200, 120);
  }
}

void LeaderboardViewer::addWatchControl(const platform::LeaderboardEntry& entry, double y) {
  // The zone covers 930 to 970, just right of the tick, whose last point is at 929.
  const double x = kRight + 50;
  auto zone = p_.display().newRect(rows_.get(), x, y, 40, 30);
  zone->name = "viewerWatch" + std::to_string(entry.rank);
  zone->setFillColor(0, 0, 0, 0);
  // The fill is fully transparent, so the zone is marked to take touches although nothing of it is
  // seen.
  zone->isHitTestable = true;
  zone->keyRole = platform::KeyRole::button;
  // The id is copied, since the entry is only a reference into the page being shown.
  zone->addTouchListener(life_([this, id = entry.scoreId](const TouchEvent& e) {
    if (!open_) return false;
    if (e.phase == TouchPhase::began) {
      sound_.playTapTone();
      fetchReplay(id);
    }
    return true;
  }));
  // The sheet's triangle points up: turned, it is the usual sign for playing.
  auto mark = sprites::frameImage(p_, rows_.get(), sheet_, "mark-triangle", 18, 18);
  mark->x = x;
  mark->y = y;
  mark->rotation = 90;
  mark->setFillColor(kRowGrey, kRowGrey, kRowGrey);
}

void LeaderboardViewer::fetchReplay(long long scoreId) {
  // Reads the counter without raising it: the rows on screen stay valid, while a change of tab or
  // scope before the replay arrives makes it stale.
  const int mine = request_;
  p_.gameService().requestReplay(scoreId, life_([this, mine](const std::optional<std::string>& replay) {
    if (mine != request_ || !open_) return;
    // A missing replay leaves the list as it is; only the log mentions it.
    if (!replay) {
      std::cout << "Game service: no replay came for that score" << std::endl;
      return;
    }
    if (watchReplay_) watchReplay_(*replay);
  }));
}

void LeaderboardViewer::showPage(const std::optional<platform::LeaderboardPage>& page) {
  if (!page) return showStatus("N O  C O N N E C T I O N");
  // Also guards the code below, which reads the last entry of top.
  if (page->top.empty()) return showStatus("N O  S C O R E S  Y E T");
  for (auto& child : std::vector(rows_->children())) child->removeSelf();
  // Ten rows from 220 end at 520. The dots then stand at 512 and the second list starts at 550, so
  // five more rows end at 700.
  double y = showRows(page->top, 220, true);
  // The player's place, when the best entries do not hold it already.
  bool inTop = false;
  for (const auto& e : page->top) inTop = inTop || e.isPlayer;
  if (inTop || page->aroundPlayer.empty()) return;
  sidePanelText(p_, rows_.get(), ". . .", kLeft, y - 8, 30, kRowGrey, "viewerGap");
  // Ranks already listed are left out: if top ends at 10 and the surroundings run from 9 to 13,
  // only 11, 12 and 13 follow.
  std::vector<platform::LeaderboardEntry> around;
  for (const auto& e : page->aroundPlayer)
    if (e.rank > page->top.back().rank) around.push_back(e);
  showRows(around, y + 30, false);
}

void LeaderboardViewer::showAchievements(const std::optional<std::vector<platform::AchievementProgress>>& list) {
  if (!list) return showStatus("N O  C O N N E C T I O N");
  for (auto& child : std::vector(rows_->children())) child->removeSelf();
  platform::Display& d = p_.display();
  const std::string prefix = editionFor(device_.deviceClass).prefix + ".";
  const double columnWidth = 240, rowStep = 66 * (device_.isPhoneClass() ? 1.05 : 1), barWidth = 190;
  int index = 0;
  for (const char* id : kAchievements) {
    // An achievement missing from the answer stays at 0 and is still drawn; if an id comes more
    // than once, the highest progress counts.
    double percent = 0;
    for (const auto& a : *list)
      if (a.id == prefix + id) percent = std::max(percent, a.percent);
    // Three columns, filled row by row: index 4 lands in column 1 of row 1, at x = 440 and, on a
    // tablet, y = 286.
    const double x = kLeft + (index % 3) * columnWidth, y = 220 + (index / 3) * rowStep;
    ++index;
    // The label below rounds down, so 99.6 reads "99 %" and 100 appears only once the achievement
    // is done.
    const bool done = percent >= 100;
    const int grey = done ? 255 : percent > 0 ? kRowGrey : kOtherGrey;
    sidePanelText(p_, rows_.get(), AboutPanel::spacedCapitals(id), x, y, 18 * factor(), grey, "viewerAchievement");
    auto track = d.newRect(rows_.get(), x, y + 30 * factor(), barWidth, 4);
    // With the anchors at 0 the position means the top left corner, so x and y are set again after
    // them. The bar on top does the same and thus grows rightwards from the track's start.
    track->anchorX = track->anchorY = 0;
    track->x = x, track->y = y + 30 * factor();
    track->name = "viewerAchievementTrack";
    track->setFillColor(60, 60, 60);
    if (percent > 0) {
      // Progress is capped at 100 so the bar cannot outgrow its track: 45 percent gives 85.5 of
      // 190 units.
      auto bar = d.newRect(rows_.get(), x, track->y, barWidth * std::min(percent, 100.0) / 100, 4);
      bar->anchorX = bar->anchorY = 0;
      bar->x = x, bar->y = track->y;
      bar->name = "viewerAchievementBar";
      bar->setFillColor(grey, grey, grey);
    }
    // Under the bar's end, where a long name never reaches.
    auto shown = sidePanelText(p_, rows_.get(), std::to_string(static_cast<int>(std::floor(percent))) + " %",
                               x + barWidth, track->y + 8, 14 * factor(), grey, "viewerAchievementPercent");
    shown->anchorX = 1;
    shown->x = x + barWidth;
  }
}

bool LeaderboardViewer::backgroundTouched(const TouchEvent& event) {
  if (!open_) return false;
  // Later phases are taken too, so the rest of a touch does not fall through to what lies beneath.
  if (event.phase != TouchPhase::began) return true;
  flashLabel(p_.transition(), back_);
  if (event.x < closeThreshold()) close();
  return true;
}

void LeaderboardViewer::close() {
  if (!open_) return;
  // Cleared first, so that a repeated close() returns early and controls decline touches during
  // the slide.
  open_ = false;
  ++request_;  // what is still on its way shows nowhere
  flashLabel(p_.transition(), back_);
  sound_.playTapTone();
  p_.transition().to(panel_, {.x = sidePanelAwayX(p_, kClosedOffset)},
                     {.time = kSlideMs, .easing = platform::Easing::outExpo, .onComplete = life_([this] {
                        // Checked again at the end, because show() may have reopened the panel
                        // during the slide.
                        if (!open_) panel_->isVisible = false;
                      })});
  // Runs as the slide begins, not when the panel is gone. The callback is taken out before it is
  // called, so it runs once per opening, and a new one set by a show() from inside it is kept.
  if (auto closed = std::exchange(onClosed_, nullptr)) closed();
}

}  // namespace hexlume
