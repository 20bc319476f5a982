#include "replay/ReplayArchive.h"

#include <random>
#include <string_view>

#include "platform/Files.h"

namespace hexlume {

namespace {

constexpr int kPlaces = 10;
constexpr const char* kNone = "-";
constexpr const char* kTables[] = {"highscores", "highscores2"};

// Only names the archive makes itself: anything else in the index points nowhere.
// They are "replay-", sixteen lower-case hex digits and ".hxr" (freshName): checked by hand,
// as a regular expression engine would add much to the browser's download for this one test.
bool isEntryName(std::string_view name) {
  constexpr std::string_view prefix = "replay-", suffix = ".hxr";
  constexpr std::size_t digits = 16;
  if (name.size() != prefix.size() + digits + suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(suffix))
    return false;
  for (char c : name.substr(prefix.size(), digits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool isTable(const std::string& table) { return table == kTables[0] || table == kTables[1]; }

Record emptyIndex() {
  Record r;
  for (const char* t : kTables) r[t] = RecordList(kPlaces, RecordValue(kNone));
  return r;
}

}  // namespace

ReplayArchive::ReplayArchive(RecordFile& files, std::filesystem::path documents)
    : folder_(std::move(documents)), files_(files) {
  removeUnfinishedWrites();
}

// Writes cut short by a kill leave their temporary files beside the replays; at start-up the
// folder's owner clears them, as it does for the records.
void ReplayArchive::removeUnfinishedWrites() {
  if (folder_.empty() || files_.anotherCopyOwnsFolder()) return;
  platform::removeUnfinishedWrites(folder_ / kLastGameFile);
  platform::removeUnfinishedWrites(folder_ / kIndexFile);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    const auto cut = name.find(".hxr.tmp-");
    if (cut != std::string::npos && isEntryName(name.substr(0, cut + 4))) std::filesystem::remove(entry.path(), ec);
  }
}

void ReplayArchive::load() {
  if (loaded_) return;
  loaded_ = true;
  files_.createIfMissing(kIndexFile, emptyIndex());
  Record index = files_.load(kIndexFile);
  for (const char* t : kTables) {
    std::vector<std::string>& names = places_[t];
    names.assign(kPlaces, kNone);
    const RecordList& stored = index[t];
    for (std::size_t i = 0; i < stored.size() && i < names.size(); ++i)
      if (isEntryName(stored[i].text())) names[i] = stored[i].text();
  }
  removeOrphans();
}

// A game ended while its file was written but before the index named it (or the other way
// round): such files are in no table and go.
void ReplayArchive::removeOrphans() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    if (!isEntryName(name)) continue;
    bool named = false;
    for (const auto& [table, names] : places_)
      for (const auto& n : names) named = named || n == name;
    if (!named) std::filesystem::remove(entry.path(), ec);
  }
}

std::string ReplayArchive::freshName() const {
  std::random_device device;
  std::mt19937_64 engine((std::uint64_t{device()} << 32) ^ device());
  for (;;) {
    char name[32];
    std::snprintf(name, sizeof name, "replay-%016llx.hxr", static_cast<unsigned long long>(engine()));
    if (!std::filesystem::exists(folder_ / name)) return name;
  }
}

void ReplayArchive::keepLastGame(const std::string& bytes) {
  platform::writeTextFileAtomically(folder_ / kLastGameFile, bytes);
}

void ReplayArchive::entryAdded(const std::string& table, int place, const std::string* bytes) {
  if (!isTable(table) || place < 1 || place > kPlaces) return;
  load();
  // The file first, then the index that names it: a crash between leaves an orphan, never a
  // name without its file.
  std::string fresh = bytes ? freshName() : std::string();
  const bool written = bytes && platform::writeTextFileAtomically(folder_ / fresh, *bytes);
  const std::string name = written ? fresh : std::string(kNone);
  std::vector<std::string>& names = places_[table];
  const std::string dropped = names.back();
  names.pop_back();
  names.insert(names.begin() + (place - 1), name);
  Record index;
  for (const auto& [t, list] : places_)
    for (const auto& n : list) index[t].emplace_back(n);
  if (!files_.save(kIndexFile, index)) return;
  std::error_code ec;
  if (isEntryName(dropped)) std::filesystem::remove(folder_ / dropped, ec);
}

std::optional<std::filesystem::path> ReplayArchive::entryFile(const std::string& table, int place) {
  if (!isTable(table) || place < 1 || place > kPlaces) return std::nullopt;
  load();
  const std::string& name = places_[table][static_cast<std::size_t>(place - 1)];
  if (!isEntryName(name) || !std::filesystem::exists(folder_ / name)) return std::nullopt;
  return folder_ / name;
}

std::optional<std::filesystem::path> ReplayArchive::lastGameFile() const {
  auto path = folder_ / kLastGameFile;
  if (!std::filesystem::exists(path)) return std::nullopt;
  return path;
}

}  // namespace hexlume
