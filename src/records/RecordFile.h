#pragma once
// The record files: everything the game remembers between runs is a Record, a set of named
// lists, kept in a small text file in the documents folder. Two lines per key: the key, then its
// values joined by ",". These files are the players' data, so the layout never changes.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Files.h"
#include "platform/FolderLock.h"

namespace hexlume {

// A value is a text, or a number the program stored; everything read from a file is a text.
class RecordValue {
 public:
  RecordValue(std::string text) : value_(std::move(text)) {}
  RecordValue(const char* text) : value_(std::string(text)) {}
  RecordValue(double number) : value_(number) {}
  RecordValue(int number) : value_(static_cast<double>(number)) {}
  RecordValue(long number) : value_(static_cast<double>(number)) {}
  RecordValue(long long number) : value_(static_cast<double>(number)) {}

  bool isNumber() const { return std::holds_alternative<double>(value_); }
  // As it is written to the file: numbers as the shortest plain decimals that read back
  // exactly ("100000", "0.5"), never with an exponent.
  std::string text() const;
  // The number, also from a numeric text ("900"); nothing for any other text.
  std::optional<double> number() const;
  // The number as a score or count: a whole number no larger than the game can count exactly
  // (2^53 either way), a stored fraction rounded half up. Nothing for anything else: a number
  // out of that range is as damaged as a text that is no number.
  std::optional<long long> count() const;
  bool operator==(const RecordValue&) const = default;

 private:
  std::variant<std::string, double> value_;
};

using RecordList = std::vector<RecordValue>;
using Record = std::map<std::string, RecordList>;

// One limit for the reader and the writer: a longer line was not written by the game and is
// skipped when read, so the game never writes one.
constexpr std::size_t kLongestRecordLine = 64 * 1024;
// The same for the whole file: the game's files are a few hundred bytes, so a larger file was
// not written by the game, and reading it would cost its size in memory. The game reads none
// and writes none.
constexpr std::size_t kLargestRecordFile = 4 * 1024 * 1024;

// The file's text for a record, and the record a file's text holds. Odd files load without
// a crash: whatever cannot be placed is skipped with a console line.
std::string formatRecord(const Record& record);
Record parseRecord(std::string_view contents);

// Fills in what a loaded record lacks from the defaults: a missing key gets the default list,
// a list shorter than its default gets the default's remaining elements. Longer lists and keys
// the defaults do not know are kept. One console line per repaired key.
void fillMissing(Record& loaded, const Record& defaults);

// A name the player typed, made safe to store: commas, line feeds and other control characters
// would split the name into extra values or lines and shift every name-score pair after it.
std::string sanitizeName(std::string_view name);

class RecordFile {
 public:
  // Takes the folder's lock at once: the records have one owner for as long as this object lives.
  explicit RecordFile(std::filesystem::path documentsFolder)
      : documents_(std::move(documentsFolder)), lock_(documents_.folder()) {}

  // Another copy of the game owns the folder: this one must not touch its records.
  bool anotherCopyOwnsFolder() const { return lock_.state() == platform::FolderLock::State::heldElsewhere; }
  const std::filesystem::path& folder() const { return documents_.folder(); }

  // Creates the file with the defaults when there is none; an existing file is left as it is.
  // Temporary files of an interrupted save go first, but only by the folder's owner: another
  // copy's may be a save it is making.
  void createIfMissing(std::string_view fileName, const Record& defaults);
  // Replaces an existing file with the whole record; a missing file is not created (only
  // createIfMissing creates files), nor is a file that load could not read, nor one whose lines
  // or whole text would be too long to load. The old file stays whole if the write fails. True
  // when written.
  bool save(std::string_view fileName, const Record& record);
  // The record in the file; an empty record when there is no file. A file that is there but
  // cannot be read, or is larger than kLargestRecordFile, gives an empty record too, with one
  // console line, and is never saved over for the rest of the run: the player's data in it may
  // still be rescued.
  Record load(std::string_view fileName);

  std::filesystem::path pathFor(std::string_view fileName) const { return documents_.pathFor(fileName); }

 private:
  platform::Documents documents_;
  platform::FolderLock lock_;
  std::set<std::string, std::less<>> unreadable_;
};

}  // namespace hexlume
