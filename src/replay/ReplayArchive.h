#pragma once
// The replays kept beside the records: the last game played ("replay-last.hxr") and the game
// behind each place of the two highscore tables. "replays.dat", a record file like the others,
// names the file behind each of the ten places of a table ("-" for none); every file is
// written whole or not at all, and a place that leaves the table takes its file with it. At
// most 21 files, each no larger than a replay can be.
#include <filesystem>
#include <map>
#include <vector>
#include <optional>
#include <string>

#include "records/RecordFile.h"

namespace hexlume {

class ReplayArchive {
 public:
  static constexpr const char* kIndexFile = "replays.dat";
  static constexpr const char* kLastGameFile = "replay-last.hxr";

  // The records' own documents folder, through the game's record file store.
  ReplayArchive(RecordFile& files, std::filesystem::path documents);

  void keepLastGame(const std::string& bytes);
  // An entry took place (1..10) of the table: the places below it move down, the one pushed
  // past place 10 goes with its file. bytes: its game, or nullptr for an entry without one.
  void entryAdded(const std::string& table, int place, const std::string* bytes);
  // The replay file behind a place, when there is one.
  std::optional<std::filesystem::path> entryFile(const std::string& table, int place);
  std::optional<std::filesystem::path> lastGameFile() const;

 private:
  void load();
  void removeOrphans();
  void removeUnfinishedWrites();
  std::string freshName() const;

  std::filesystem::path folder_;
  RecordFile& files_;
  std::map<std::string, std::vector<std::string>> places_;  // table -> the file of each place
  bool loaded_ = false;
};

}  // namespace hexlume
