#pragma once
// The tile colours of Classic: three palettes of six colours and the number of the one in use,
// kept in "colorKey16", and the panel that lists them as rows of swatches. The player picks a
// palette by touching its row and closes the panel by touching anywhere outside it.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "ui/Colour.h"
#include "records/RecordFile.h"
#include "records/PlayerRecords.h"
#include "state/Settings.h"
#include "services/SoundPlayer.h"
#include "platform/Lifetime.h"
#include "platform/Platform.h"

namespace hexlume {

class PaletteChooser {
 public:
  static constexpr const char* kFileName = "colorKey16";
  static constexpr int kPaletteCount = 3;
  static constexpr int kColorCount = 6;

  // Until load() the palettes are the defaults and palette 1 is in use.
  PaletteChooser(platform::Platform& platform, Settings& settings, PlayerRecords& records, SoundPlayer& sound,
                 RecordFile& files);
  PaletteChooser(const PaletteChooser&) = delete;
  PaletteChooser& operator=(const PaletteChooser&) = delete;

  // What a new "colorKey16" holds: each colour one value "r,g,b", which loads back as three.
  static Record defaults();
  // The default palette p (1..3).
  static std::vector<Rgb> defaultColors(int p);

  // Creates "colorKey16" with the defaults when there is none, reads it into PlayerRecords.colors
  // and builds the palettes and the chosen number from it. A damaged file gives the defaults
  // for whatever it lacks. Reads once per run; later calls keep what was read.
  void load();
  // A replay's colours in place of the file: palette 1 becomes them (each channel 0..255, six
  // colours; the defaults fill what they lack) and is the one in use. Nothing is saved.
  void playWith(const std::vector<Rgb>& colours);

  // The panel, above every scene: built hidden, shown in front, hidden, removed.
  void initPop();
  // The card is centred on the given x, the column it was opened from; without one it keeps
  // the canvas centre.
  void showPop(std::optional<double> centreX = std::nullopt);
  void hidePop();
  void destroyPop();
  bool isShown() const { return panel_ && panel_->isVisible; }
  const std::shared_ptr<platform::Group>& panel() const { return panel_; }

  // The six colours of the palette in use; Classic takes them when a game starts.
  std::vector<Rgb> chosenColors() const;
  // Turns the shape marks on or off and saves that into "colorKey16" under a key of its own;
  // load() reads it back, a file without the key meaning off.
  void setShapeMarks(bool on);

 private:
  // The tests pick and read the palettes here, without the panel.
  friend struct PaletteChooserProbe;

  // Palette p (1..3), six colours.
  const std::vector<Rgb>& colorTable(int p) const;
  // Makes palette p (1..3) the one in use and saves the choice into "colorKey16"; the panel,
  // if built, marks its row. Any other number is refused with a console line.
  void choose(int p);
  void markChosenRow();
  void paintSwatches();

  platform::Platform& p_;
  Settings& settings_;
  PlayerRecords& records_;
  SoundPlayer& sound_;
  RecordFile& files_;
  bool loaded_ = false;
  std::array<std::vector<Rgb>, kPaletteCount> tables_{};
  int chosen_ = 1;
  std::shared_ptr<platform::Group> panel_;
  std::shared_ptr<platform::Group> card_;  // the hexagon and its rows, moved as one
  std::array<std::shared_ptr<platform::RoundedRect>, kPaletteCount> rowMarks_{};
  std::array<std::array<std::shared_ptr<platform::Rect>, kColorCount>, kPaletteCount> swatches_{};

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
