#pragma once
// The two local highscore tables (Classic under "highscores", Arcade under "highscores2"), the
// player's name entry, the name panel of the game-over screens and the six-row table view.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "records/PlayerRecords.h"
#include "state/DeviceLayout.h"
#include "records/RecordFile.h"
#include "platform/Lifetime.h"
#include "platform/Platform.h"

namespace hexlume {


// Name and score of place 1, then of place 2, and so on to place 10: 20 values. Scores are
// numbers, or their texts after a load.
using HighscoreTable = RecordList;

// "EMPTY" with 1000, 900, ... 100: both tables of a fresh record file.
HighscoreTable defaultHighscoreTable();

// 2k: the score goes directly below place k (0: at the top), so it takes place k + 1. Of
// equal scores the newest ranks highest, and every score enters, at worst at place 10.
int checkHighscoreRank(const HighscoreTable& table, long long score);
// The place (1 to 10) checkHighscoreRank gives.
int highscorePlace(const HighscoreTable& table, long long score);
// Puts (name, score) at its place and drops the pair pushed below place 10. The caller saves.
HighscoreTable& highscoreAdd(HighscoreTable& table, long long score, std::string_view name);
// What the game-over screens show for a place: "R A N K  # 3", or "L A S T" below place 6.
std::string rankText(int place);

// A typed name as it is stored: without the record file's separators, letters in capitals
// (accented Latin, Greek and Cyrillic ones too), at most 12 bytes of whole characters.
std::string playerNameFrom(std::string_view typed);
// A loaded record's names (in both tables and under "playerName") at the 12 bytes a name may
// have. A longer one comes only from a file edited by hand, and it would keep its line near the
// longest a line may be: the next score that lengthened the line could never be saved.
void cutStoredNames(Record& game);
// Capitals of the letters of a UTF-8 text; every other character stays as it is.
std::string nameCapitals(std::string_view text);

class Highscores {
 public:
  Highscores(const DeviceLayout& device, PlayerRecords& records, platform::Platform& platform, RecordFile& files);
  ~Highscores();
  Highscores(const Highscores&) = delete;
  Highscores& operator=(const Highscores&) = delete;

  // The stored player name (element 1 of "playerName"), "PLAYER" when the record has none.
  std::string playerName() const;
  // Adds the score under the player's name to the table of that key and saves the record file.
  // Returns the place it took.
  int recordScore(const std::string& tableKey, long long score);
  // The same for a game that has just ended: its score is kept from that moment, whatever ends
  // the program afterwards, and the name entry renames it until finishNaming.
  int recordFinishedGame(const std::string& tableKey, long long score);
  // The finished game's entry keeps the name it has; later names are the player's alone.
  void finishNaming() { unnamed_.reset(); }

  // Opens the name entry about a point with a starting text; while one is open, another
  // request is ignored.
  void enterName(double x, double y, const std::string& startingText);
  // Touch handler for a name button: a touch that begins opens the entry at the canvas centre
  // with the stored name, unless one is open. Claims the touch.
  bool nameButtonTouched(const platform::TouchEvent& event);
  // Closes an open entry without taking its text: the stored name stays as it was.
  void cancelNameEntry();
  // Closes an open entry as the field's end notice would: the text typed so far is the name.
  void finishNameEntry() { closeEntry(); }

  // Places 1 to 6 as a table (in parent, when given); the caller places it and removes it.
  std::shared_ptr<platform::Group> buildTableView(const HighscoreTable& table, platform::Group* parent = nullptr);

 private:
  // The tests ask whether the name entry is open here.
  friend struct HighscoresProbe;

  bool nameEntryOpen() const { return entry_ != nullptr; }
  struct Entry {
    std::shared_ptr<platform::Group> group;
    std::shared_ptr<platform::TextField> field;
    std::shared_ptr<platform::Text> room;  // how much of the name's length is used
  };
  void closeEntry();
  // The caption over the field, the length used under it and the button that takes the name.
  void buildEntryFrame(const platform::Bounds& field, double scale);
  void showRoom();

  // Where the finished game's name stands in its table, while the name entry may still rename it.
  struct TableEntry {
    std::string tableKey;
    std::size_t nameIndex;
  };

  const DeviceLayout& device_;
  PlayerRecords& records_;
  platform::Platform& platform_;
  RecordFile& files_;
  std::unique_ptr<Entry> entry_;
  std::optional<TableEntry> unnamed_;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

// The player name on a button, shown by the Classic and Arcade game-over screens; a touch on
// the button opens the name entry. Built once by the scene, hidden until shown.
class NamePanel {
 public:
  NamePanel(platform::Platform& platform, Highscores& highscores, platform::Group* parent);
  ~NamePanel();
  NamePanel(const NamePanel&) = delete;
  NamePanel& operator=(const NamePanel&) = delete;

  // Shows the panel; while it is shown its text follows the stored name on every frame, so a
  // new name appears as soon as the entry closes.
  void show();
  void hide();
  bool isShown() const { return group_->isVisible; }
  const std::shared_ptr<platform::Group>& group() const { return group_; }

 private:
  void refresh();

  platform::Platform& platform_;
  Highscores& highscores_;
  std::shared_ptr<platform::Group> group_;
  std::shared_ptr<platform::RoundedRect> button_;
  std::shared_ptr<platform::Text> name_;
  int refresh_ = 0;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
