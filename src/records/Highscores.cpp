#include "records/Highscores.h"

#include <iostream>
#include <limits>

#include "records/ScoreGrid.h"
#include "ui/Labels.h"
#include "ui/Utilities.h"

namespace hexlume {

namespace {

constexpr int kPlaces = 10;
constexpr std::size_t kTableSize = 2 * kPlaces;
constexpr std::size_t kNameBytes = 12;
constexpr std::size_t kTableNameBytes = 8;

// The score at a place as a number. A slot without one (a record file damaged by hand, or a
// number no game can reach) ranks below every score rather than stopping the game.
double scoreAt(const HighscoreTable& table, int place) {
  auto index = static_cast<std::size_t>(2 * place - 1);
  if (index >= table.size()) return -std::numeric_limits<double>::infinity();
  std::optional<long long> score = table[index].count();
  if (!score) {
    std::cout << "highscores: place " << place << " holds \"" << table[index].text()
              << "\", not a score; it ranks last" << std::endl;
    return -std::numeric_limits<double>::infinity();
  }
  return static_cast<double>(*score);
}

// A table that lost places keeps them from the defaults, as a loaded record does.
void completeTable(HighscoreTable& table) {
  if (table.size() >= kTableSize) return;
  std::cout << "highscores: a table of " << table.size() << " values, the rest are defaults" << std::endl;
  HighscoreTable defaults = defaultHighscoreTable();
  table.insert(table.end(), defaults.begin() + static_cast<long>(table.size()), defaults.end());
}

// Lower case to capitals for the scripts a name is likely typed in; every mapping keeps the
// character's byte length, so a cut name stays cut.
char32_t capitalOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à..þ
  if (c == 0xFF) return 0x178;                                 // ÿ
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2) ? c - 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2) ? c : c - 1;
  if (c == 0x3C2) return 0x3A3;                                // final sigma
  if (c >= 0x3B1 && c <= 0x3CB) return c - 0x20;              // α..ϋ
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;  // а..я
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;  // ѐ..џ
  return c;
}

}  // namespace

HighscoreTable defaultHighscoreTable() {
  HighscoreTable table;
  for (int place = 1; place <= kPlaces; ++place) {
    table.emplace_back("EMPTY");
    table.emplace_back(1100 - 100 * place);
  }
  return table;
}

int checkHighscoreRank(const HighscoreTable& table, long long score) {
  // Upward from place 9: place 10 is never compared, so every score enters the table.
  for (int place = kPlaces - 1; place >= 1; --place)
    if (scoreAt(table, place) > static_cast<double>(score)) return 2 * place;
  return 0;
}

int highscorePlace(const HighscoreTable& table, long long score) { return checkHighscoreRank(table, score) / 2 + 1; }

HighscoreTable& highscoreAdd(HighscoreTable& table, long long score, std::string_view name) {
  completeTable(table);
  auto at = table.begin() + checkHighscoreRank(table, score);
  // The name goes into the record file: it must not carry the file's separators, and, however
  // long a name a damaged file gave the player, it takes no more room than a typed one.
  table.insert(at, {RecordValue(platform::cutUtf8(sanitizeName(name), kNameBytes)), RecordValue(score)});
  table.erase(table.begin() + kTableSize, table.begin() + kTableSize + 2);
  return table;
}

void cutStoredNames(Record& game) {
  auto cut = [&game](const char* key, std::size_t step) {
    auto found = game.find(key);
    if (found == game.end()) return;
    int cutNames = 0;
    for (std::size_t i = 0; i < found->second.size(); i += step) {
      const std::string name = found->second[i].text();
      if (name.size() <= kNameBytes) continue;
      found->second[i] = platform::cutUtf8(name, kNameBytes);
      ++cutNames;
    }
    if (cutNames > 0)
      std::cout << "highscores: " << cutNames << " name" << (cutNames == 1 ? "" : "s") << " of \"" << key
                << "\" cut to " << kNameBytes << " bytes" << std::endl;
  };
  cut("highscores", 2);
  cut("highscores2", 2);
  cut("playerName", 1);
}

std::string rankText(int place) { return place <= 6 ? "R A N K  # " + std::to_string(place) : "L A S T"; }

std::string nameCapitals(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto lead = static_cast<unsigned char>(out[i]);
    if (lead < 0x80) {
      out[i] = static_cast<char>(capitalOf(lead));
      continue;
    }
    // Only two-byte characters have capitals here; longer or broken sequences pass as they are.
    if ((lead & 0xE0) != 0xC0 || i + 1 >= out.size()) continue;
    auto trail = static_cast<unsigned char>(out[i + 1]);
    if ((trail & 0xC0) != 0x80) continue;
    char32_t c = static_cast<char32_t>(((lead & 0x1F) << 6) | (trail & 0x3F));
    char32_t upper = capitalOf(c);
    out[i] = static_cast<char>(0xC0 | (upper >> 6));
    out[i + 1] = static_cast<char>(0x80 | (upper & 0x3F));
    ++i;
  }
  return out;
}

std::string playerNameFrom(std::string_view typed) {
  return platform::cutUtf8(nameCapitals(sanitizeName(typed)), kNameBytes);
}

// --- Highscores --------------------------------------------------------------------------------

Highscores::Highscores(const DeviceLayout& device, PlayerRecords& records, platform::Platform& platform, RecordFile& files)
    : device_(device), records_(records), platform_(platform), files_(files) {}

Highscores::~Highscores() { cancelNameEntry(); }

std::string Highscores::playerName() const {
  auto found = records_.game.find("playerName");
  if (found == records_.game.end() || found->second.empty()) return "PLAYER";
  return found->second[0].text();
}

int Highscores::recordScore(const std::string& tableKey, long long score) {
  HighscoreTable& table = records_.game[tableKey];
  int place = highscorePlace(table, score);
  highscoreAdd(table, score, playerName());
  files_.save(records_.gameFileName, records_.game);
  return place;
}

int Highscores::recordFinishedGame(const std::string& tableKey, long long score) {
  const int place = recordScore(tableKey, score);
  unnamed_ = TableEntry{tableKey, static_cast<std::size_t>(2 * place - 2)};
  return place;
}

void Highscores::enterName(double x, double y, const std::string& startingText) {
  if (entry_) {
    std::cout << "highscores: the name entry is open already" << std::endl;
    return;
  }
  const platform::ScreenMetrics& s = platform_.screen();
  platform::Display& d = platform_.display();
  entry_ = std::make_unique<Entry>();
  entry_->group = d.newGroup(platform_.topLayer().get());
  entry_->group->name = "nameEntry";
  entry_->group->isModal = true;
  entry_->group->toFront();
  entry_->group->onBack = life_([this] {
    cancelNameEntry();
    return true;
  });
  auto dimmer = d.newRect(entry_->group.get(), s.minVisibleX, s.minVisibleY, s.visibleWidth(), s.visibleHeight());
  dimmer->anchorX = dimmer->anchorY = 0;
  dimmer->setFillColor(0, 0, 0, 180);
  dimmer->name = "nameDimmer";
  dimmer->addTouchListener([](const platform::TouchEvent&) { return true; });

  // Tablets get the field as drawn. Every other device gets it enlarged by 1.5 with text that
  // fills it, in the upper part of the screen, where a phone's keyboard leaves it in sight.
  const bool tablet = isIPad(device_.deviceClass);
  const double scale = tablet ? 1 : 1.5;
  const double width = 500, height = tablet ? 100 : 90, fontSize = tablet ? 40 : 36;
  const double cx = tablet ? x + 5 : (s.minVisibleX + s.maxVisibleX) / 2;
  const double cy = tablet ? y - 30 : s.minVisibleY + 210;
  entry_->field = platform_.native().newTextField(cx, cy, width, height, fontSize, platform::TextAlign::center);
  entry_->field->name = "nameField";
  entry_->field->xScale = entry_->field->yScale = scale;
  entry_->field->setMaxBytes(kNameBytes);  // no more typed than the name keeps
  entry_->field->setText(startingText);
  entry_->field->selectAll();  // a new name is typed over the old one
  const double halfW = width * scale / 2, halfH = height * scale / 2;
  buildEntryFrame({cx - halfW, cy - halfH, cx + halfW, cy + halfH, false}, scale);
  showRoom();
  entry_->field->onEvent = life_([this](const platform::TextFieldEvent& event) {
    if (event.phase == platform::TextFieldEvent::cancelled) return cancelNameEntry();
    if (event.phase == platform::TextFieldEvent::ended || event.phase == platform::TextFieldEvent::submitted)
      return closeEntry();
    showRoom();
  });
  platform_.native().setKeyboardFocus(entry_->field);
}

void Highscores::buildEntryFrame(const platform::Bounds& field, double scale) {
  platform::Display& d = platform_.display();
  platform::Group* group = entry_->group.get();
  const double cx = (field.xMin + field.xMax) / 2;
  auto caption = d.newText(group, "E N T E R  Y O U R  N A M E", cx, field.yMin - 35 * scale, kLightFont, 30 * scale);
  caption->name = "nameEntryCaption";
  caption->setFillColor(235, 235, 235);

  // The name keeps twelve bytes: the field takes no more, and says how many are used.
  entry_->room = d.newText(group, "", field.xMax, field.yMax + 22 * scale, kLightFont, 22 * scale);
  entry_->room->name = "nameEntryRoom";
  entry_->room->anchorX = 1;
  entry_->room->setFillColor(200, 200, 200);

  // A keyboard is not the only way to finish: the button takes the name as Return does.
  const double buttonY = field.yMax + 86 * scale;
  auto button = d.newRoundedRect(group, cx, buttonY, 220 * scale, 72 * scale, 8);
  button->name = "nameEntryOk";
  button->setFillColor(240, 240, 240);
  button->keyRole = platform::KeyRole::button;
  button->addTouchListener(life_([this](const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::began) closeEntry();
    return true;
  }));
  auto label = d.newText(group, "O K", cx, buttonY + 2 * scale, kLightFont, 30 * scale);
  label->name = "nameEntryOkText";
  label->setFillColor(0, 0, 0);
}

void Highscores::showRoom() {
  if (!entry_ || !entry_->room) return;
  entry_->room->setText(std::to_string(entry_->field->text().size()) + " / " + std::to_string(kNameBytes));
}

void Highscores::closeEntry() {
  if (!entry_) return;  // a second notice after the entry closed
  // Taken out first: giving up the focus sends the field an end notice of its own. When another
  // field took the keyboard, that one keeps it.
  std::unique_ptr<Entry> entry = std::move(entry_);
  entry->field->onEvent = nullptr;
  if (entry->field->hasFocus()) platform_.native().setKeyboardFocus(nullptr);

  std::string name = playerNameFrom(entry->field->text());
  RecordList& names = records_.game["playerName"];
  if (names.empty()) names.emplace_back("PLAYER");
  if (names.size() < 2) names.emplace_back("PLAYER");  // a list of one would not load back
  names[0] = name;
  std::cout << "playerName: " << name << std::endl;
  // The game that has just ended stands in its table under the name it was played with: the
  // name typed now is the one it is kept under, in the same save.
  if (unnamed_) {
    HighscoreTable& table = records_.game[unnamed_->tableKey];
    if (unnamed_->nameIndex < table.size()) table[unnamed_->nameIndex] = name;
  }
  files_.save(records_.gameFileName, records_.game);
  // The boards show the player by the name he gave; a blank one tells them nothing.
  if (name.find_first_not_of(' ') != std::string::npos) platform_.gameService().setAlias(name);

  entry->field->removeSelf();
  entry->group->removeSelf();
}

void Highscores::cancelNameEntry() {
  if (!entry_) return;
  std::unique_ptr<Entry> entry = std::move(entry_);
  entry->field->onEvent = nullptr;
  if (entry->field->hasFocus()) platform_.native().setKeyboardFocus(nullptr);
  entry->field->removeSelf();
  entry->group->removeSelf();
}

bool Highscores::nameButtonTouched(const platform::TouchEvent& event) {
  if (event.phase == platform::TouchPhase::began && !nameEntryOpen()) enterName(512, 384, playerName());
  return true;
}

std::shared_ptr<platform::Group> Highscores::buildTableView(const HighscoreTable& table, platform::Group* parent) {
  grid::Rows rows{{" ", "", ""}};
  for (int place = 1; place <= 6; ++place) {
    auto name = static_cast<std::size_t>(2 * place - 2);
    std::string shownName = name < table.size() ? platform::cutUtf8(table[name].text(), kTableNameBytes) : "";
    std::string score = name + 1 < table.size() ? thousandsSeparators(table[name + 1].text()) : "";
    rows.push_back({std::to_string(place), shownName, score});
  }
  const bool phone = device_.isPhoneClass();
  auto view = grid::createGrid(platform_.display(), grid::design(phone), rows, parent);
  view->name = "highscoreTable";
  if (phone) view->xScale = view->yScale = 1.6;
  return view;
}

// --- NamePanel ---------------------------------------------------------------------------------

NamePanel::NamePanel(platform::Platform& platform, Highscores& highscores, platform::Group* parent)
    : platform_(platform), highscores_(highscores) {
  const platform::ScreenMetrics& s = platform_.screen();
  platform::Display& d = platform_.display();
  const double axis = s.maxVisibleX - 200, top = s.minVisibleY + 32.5;
  group_ = d.newGroup(parent);
  group_->name = "namePanel";
  group_->isVisible = false;

  button_ = d.newRoundedRect(group_.get(), axis, top + 10 + 30, 300, 60, 2);
  button_->setFillColor(25, 25, 25, 51);
  button_->name = "nameButton";
  button_->keyRole = platform::KeyRole::button;
  // The entry's own dimmer covers the button while it is open, so no second one can start here.
  button_->addTouchListener(life_([this](const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::began) highscores_.enterName(512, 384, highscores_.playerName());
    return true;
  }));

  name_ = d.newText(group_.get(), "", axis, top + 45, kLightFont, 30);
  name_->setFillColor(0, 0, 0);
  name_->name = "nameText";
  auto caption = d.newText(group_.get(), "E N T E R  Y O U R  N A M E", axis, top + 85, kLightFont, 22.5);
  caption->setFillColor(100, 100, 100, 200);
  caption->name = "nameCaption";
  refresh();
}

NamePanel::~NamePanel() {
  if (refresh_) platform_.removeEnterFrame(refresh_);
  // The button's handler would outlive the panel in its parent: both go.
  button_->clearTouchListeners();
  group_->removeSelf();
}

void NamePanel::refresh() { name_->setText(nameCapitals(highscores_.playerName())); }

void NamePanel::show() {
  group_->isVisible = true;
  refresh();
  if (!refresh_) refresh_ = platform_.addEnterFrame(life_([this](double) { refresh(); }));
}

void NamePanel::hide() {
  group_->isVisible = false;
  if (refresh_) platform_.removeEnterFrame(refresh_);
  refresh_ = 0;
}

}  // namespace hexlume
