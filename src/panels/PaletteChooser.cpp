#include "panels/PaletteChooser.h"

#include <algorithm>

#include "ui/Labels.h"

#include <cmath>
#include <iostream>
#include <string>


namespace hexlume {

namespace {

constexpr double kCentreX = 512, kCentreY = 384;
constexpr double kRowPitch = 60;
constexpr double kSwatch = 40;
constexpr double kFirstSwatchX = -160;  // from the centre; the others follow every 60 units
// A row's touch area and its mark enclose its six swatches with a little room around them.
constexpr double kRowCentreX = kCentreX - 10, kRowWidth = 380, kRowHeight = 56;

// Written only once the player has used the switch, so that a file of an older version and a
// fresh one stay as they were; the filler keeps a comma in the value line, as the format needs.
constexpr const char* kShapesKey = "shapeMarks";

const char* const kTableKeys[PaletteChooser::kPaletteCount] = {"colorTable1", "colorTable2", "colorTable3"};

double rowY(int p) { return kCentreY + kRowPitch * (p - 2); }

// A colour as the file keeps it: three numbers from 0 to 255. Anything else is not a colour.
std::optional<Rgb> colourAt(const RecordList& values, std::size_t first) {
  if (values.size() < first + 3) return std::nullopt;
  Rgb c{};
  for (std::size_t k = 0; k < 3; ++k) {
    auto n = values[first + k].number();
    if (!n || *n < 0 || *n > 255) return std::nullopt;
    c[k] = static_cast<int>(std::lround(*n));
  }
  return c;
}

}  // namespace

PaletteChooser::PaletteChooser(platform::Platform& platform, Settings& settings, PlayerRecords& records, SoundPlayer& sound,
                               RecordFile& files)
    : p_(platform), settings_(settings), records_(records), sound_(sound), files_(files) {
  for (int p = 1; p <= kPaletteCount; ++p) tables_[p - 1] = defaultColors(p);
}

std::vector<Rgb> PaletteChooser::defaultColors(int p) {
  switch (p) {
    case 2:
      return {{94, 197, 255}, {230, 159, 0}, {240, 228, 66}, {0, 158, 129}, {213, 94, 0}, {50, 50, 50}};
    case 3:
      return {{255, 0, 194}, {255, 28, 0}, {74, 255, 255}, {255, 255, 0}, {255, 255, 255}, {0, 0, 0}};
    default:
      return {{255, 74, 31}, {0, 255, 0}, {0, 120, 255}, {255, 255, 0}, {200, 20, 255}, {0, 255, 255}};
  }
}

Record PaletteChooser::defaults() {
  Record r;
  for (int p = 1; p <= kPaletteCount; ++p) {
    RecordList list;
    for (const Rgb& c : defaultColors(p))
      list.emplace_back(std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]));
    r[kTableKeys[p - 1]] = std::move(list);
  }
  r["paletteChosen"] = {"1", "non"};
  return r;
}

void PaletteChooser::load() {
  if (loaded_) return;
  loaded_ = true;
  const Record fresh = defaults();
  std::cout << "init colors:" << std::endl;
  files_.createIfMissing(kFileName, fresh);
  std::cout << "load colors:" << std::endl;
  records_.colors = files_.load(kFileName);
  std::cout << "-------------------" << std::endl;
  // A short palette is completed from the defaults colour by colour: the values of a colour
  // cut off in the middle mean nothing, and mixed with a default colour's they would make a
  // colour nobody chose.
  for (const char* key : kTableKeys) {
    auto it = records_.colors.find(key);
    if (it == records_.colors.end()) continue;
    RecordList& values = it->second;
    if (values.size() < 3 * kColorCount && values.size() % 3 != 0) {
      std::cout << "popPalette: " << key << " ends inside a colour, its last " << values.size() % 3
                << " values are dropped" << std::endl;
      values.erase(values.end() - static_cast<long>(values.size() % 3), values.end());
    }
  }
  // Compared in the form the file loads back in, three values per colour.
  fillMissing(records_.colors, parseRecord(formatRecord(fresh)));

  for (int p = 1; p <= kPaletteCount; ++p) {
    const RecordList& values = records_.colors[kTableKeys[p - 1]];
    std::vector<Rgb> table = defaultColors(p);
    for (std::size_t c = 0; c < table.size(); ++c) {
      if (auto colour = colourAt(values, c * 3)) {
        table[c] = *colour;
      } else {
        std::cout << "popPalette: colour " << c + 1 << " of " << kTableKeys[p - 1]
                  << " is not three numbers from 0 to 255, its default is used" << std::endl;
      }
    }
    tables_[p - 1] = std::move(table);
  }

  chosen_ = 1;
  auto n = records_.colors["paletteChosen"].front().number();
  if (n && (*n == 1 || *n == 2 || *n == 3)) {
    chosen_ = static_cast<int>(*n);
  } else {
    std::cout << "popPalette: paletteChosen \"" << records_.colors["paletteChosen"].front().text()
              << "\" is no palette number, palette 1 is used" << std::endl;
  }
  settings_.shapeMarks = false;
  if (auto it = records_.colors.find(kShapesKey); it != records_.colors.end()) {
    const std::string value = it->second.empty() ? std::string() : it->second.front().text();
    if (value == "on")
      settings_.shapeMarks = true;
    else if (value != "off")
      std::cout << "popPalette: " << kShapesKey << " \"" << value << "\" is neither on nor off, the shapes stay off"
                << std::endl;
  }
  paintSwatches();
  markChosenRow();
}

void PaletteChooser::playWith(const std::vector<Rgb>& colours) {
  loaded_ = true;
  chosen_ = 1;
  std::vector<Rgb> table = defaultColors(1);
  for (std::size_t c = 0; c < table.size() && c < colours.size(); ++c)
    for (int k = 0; k < 3; ++k) table[c][k] = std::clamp(colours[c][k], 0, 255);
  tables_[0] = std::move(table);
}

void PaletteChooser::setShapeMarks(bool on) {
  settings_.shapeMarks = on;
  records_.colors[kShapesKey] = {on ? "on" : "off", "non"};
  std::cout << "popPalette: shapes " << (on ? "on" : "off") << std::endl;
  files_.save(kFileName, records_.colors);
}

const std::vector<Rgb>& PaletteChooser::colorTable(int p) const {
  if (p < 1 || p > kPaletteCount) p = 1;
  return tables_[p - 1];
}

std::vector<Rgb> PaletteChooser::chosenColors() const { return colorTable(chosen_); }

void PaletteChooser::choose(int p) {
  if (p < 1 || p > kPaletteCount) {
    std::cout << "popPalette: there is no palette " << p << ", the choice stays " << chosen_ << std::endl;
    return;
  }
  chosen_ = p;
  markChosenRow();
  // Only the number changes; every other value of the file is written back as it was read.
  RecordList& entry = records_.colors["paletteChosen"];
  if (entry.empty()) entry.emplace_back("1");
  if (entry.size() < 2) entry.emplace_back("non");
  entry[0] = std::to_string(p);
  std::cout << "popPalette: palette " << p << " chosen" << std::endl;
  files_.save(kFileName, records_.colors);
}

void PaletteChooser::markChosenRow() {
  for (int p = 1; p <= kPaletteCount; ++p)
    if (rowMarks_[p - 1]) rowMarks_[p - 1]->isVisible = p == chosen_;
}

void PaletteChooser::paintSwatches() {
  for (int p = 0; p < kPaletteCount; ++p)
    for (int c = 0; c < kColorCount; ++c)
      if (const auto& square = swatches_[p][c]) {
        const Rgb& colour = tables_[p][c];
        square->setFillColor(colour[0], colour[1], colour[2]);
      }
}

void PaletteChooser::initPop() {
  if (panel_) return;
  platform::Platform& pf = p_;
  platform::Display& d = pf.display();
  const platform::ScreenMetrics& screen = pf.screen();
  panel_ = d.newGroup(pf.topLayer().get());
  panel_->name = "palettePanel";
  panel_->isModal = true;

  // Everything around the panel: a touch there closes it and reaches nothing beneath.
  auto outside = d.newRect(panel_.get(), (screen.minVisibleX + screen.maxVisibleX) / 2,
                           (screen.minVisibleY + screen.maxVisibleY) / 2, screen.visibleWidth(), screen.visibleHeight());
  outside->name = "paletteOutside";
  panel_->onBack = life_([this] {
    sound_.playTapTone();
    hidePop();
    return true;
  });
  // A veil over what lies around the card: the options beside it read as out of play, not as
  // switches sticking out at the hexagon's sides.
  outside->setFillColor(0, 0, 0, 170);
  outside->addTouchListener(life_([this](const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::began && isShown()) {
      sound_.playTapTone();
      hidePop();
    }
    return true;
  }));

  card_ = d.newGroup(panel_.get());
  card_->name = "paletteCard";
  auto background = d.newImageRect(card_.get(), "img/share-bg.png", 450, 519.618);
  background->name = "paletteBackground";
  background->x = kCentreX;
  background->y = kCentreY;
  background->xScale = background->yScale = 1.5;
  // Opaque: the options' labels beneath would show through the rows of swatches.
  background->setFillColor(100, 100, 100);
  // A touch on the panel between the rows does nothing.
  background->addTouchListener([](const platform::TouchEvent&) { return true; });

  // The panel opens from the settings entry of the same name; the title says what the rows are.
  auto title = d.newText(card_.get(), "P A L E T T E", kCentreX, kCentreY - 150, kLightFont, 30);
  title->name = "paletteTitle";

  for (int p = 1; p <= kPaletteCount; ++p) {
    double y = rowY(p);
    auto mark = d.newRoundedRect(card_.get(), kRowCentreX, y, kRowWidth, kRowHeight, 8);
    mark->name = "paletteMark" + std::to_string(p);
    mark->setFillColor(255, 255, 255, 40);
    mark->strokeWidth = 3;
    mark->setStrokeColor(255, 255, 255);
    rowMarks_[p - 1] = mark;

    for (int c = 0; c < kColorCount; ++c) {
      auto square = d.newRect(card_.get(), kCentreX + kFirstSwatchX + kRowPitch * c, y, kSwatch, kSwatch);
      square->name = "paletteSwatch" + std::to_string(p) + "_" + std::to_string(c + 1);
      swatches_[p - 1][c] = square;
    }

    auto row = d.newRect(card_.get(), kRowCentreX, y, kRowWidth, kRowHeight);
    row->name = "paletteRow" + std::to_string(p);
    row->setFillColor(0, 0, 0, 0);
    row->keyRole = platform::KeyRole::button;
    row->addTouchListener(life_([this, p](const platform::TouchEvent& e) {
      if (e.phase == platform::TouchPhase::began && isShown()) {
        sound_.playTapTone();
        choose(p);
      }
      return true;
    }));
  }
  paintSwatches();
  markChosenRow();
  panel_->isVisible = false;
}

void PaletteChooser::showPop(std::optional<double> centreX) {
  if (!panel_) {
    std::cout << "popPalette: showPop before initPop, building the panel now" << std::endl;
    initPop();
  }
  card_->x = centreX ? *centreX - kCentreX : 0;
  panel_->toFront();
  panel_->isVisible = true;
}

void PaletteChooser::hidePop() {
  if (panel_) panel_->isVisible = false;
}

void PaletteChooser::destroyPop() {
  if (!panel_) return;
  panel_->removeSelf();
  panel_.reset();
  rowMarks_ = {};
  swatches_ = {};
}

}  // namespace hexlume
