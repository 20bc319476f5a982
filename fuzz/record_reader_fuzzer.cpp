// The record reader on its own, with no game started: the bytes of "game19.dat" read as the main
// menu reads them (parseRecord, then fillMissing with the defaults), a score entered into each
// table under a name made from the input (highscoreAdd at the place highscorePlace gives), and
// the record written (formatRecord). The checks are those of the live record_file target at a
// small part of its cost per input, so the fuzzer reaches far more shapes of file: the place is
// 1 to 10 and the pair sits there, and the text written, read and filled in again, writes the
// same bytes, since a record that changes on a save without a change in play is lost bit by bit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "menu/MainMenu.h"
#include "records/Highscores.h"
#include "records/RecordFile.h"

namespace {

using hexlume::Record;

constexpr const char* kTables[] = {"highscores", "highscores2"};

long long scoreFrom(std::string_view input, std::size_t salt) {
  unsigned long long h = 1469598103934665603ull + salt;
  for (unsigned char c : input) h = (h ^ c) * 1099511628211ull;
  static constexpr long long kSizes[] = {10, 1000, 100000, 10000000, 1000000000};
  return static_cast<long long>(h % static_cast<unsigned long long>(kSizes[(h >> 40) % 5]));
}

Record readAsTheGameDoes(std::string_view text, const Record& defaults) {
  Record record = hexlume::parseRecord(text);
  hexlume::fillMissing(record, defaults);
  return record;
}

// The game refuses to save a record with a line longer than a load would take back.
bool everyLineFits(std::string_view text) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    if (end - start > hexlume::kLongestRecordLine) return false;
    start = end + 1;
  }
  return true;
}

void expectPairAt(const Record& record, const std::string& table, int place, const std::string& name, long long score) {
  auto found = record.find(table);
  const std::size_t at = 2 * static_cast<std::size_t>(place - 1);
  if (found == record.end() || found->second.size() < at + 2) fuzzing::fail(table + " lost its place " + std::to_string(place));
  const auto& list = found->second;
  if (list[at].text() != name || list[at + 1].text() != std::to_string(score))
    fuzzing::fail(table + " place " + std::to_string(place) + " holds \"" + list[at].text() + "\"," + list[at + 1].text() +
                  " instead of \"" + name + "\"," + std::to_string(score));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::silenceConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const Record defaults = hexlume::defaultGameRecord();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Record record = readAsTheGameDoes(input, defaults);
  // A name as the name entry makes one, from the first bytes: any text may have been typed.
  const std::string name = hexlume::playerNameFrom(input.substr(0, 24));
  int places[2] = {};
  for (int t = 0; t < 2; ++t) {
    auto& table = record[kTables[t]];
    const long long score = scoreFrom(input, static_cast<std::size_t>(t));
    places[t] = hexlume::highscorePlace(table, score);
    if (places[t] < 1 || places[t] > 10) fuzzing::fail("a score took place " + std::to_string(places[t]));
    hexlume::highscoreAdd(table, score, name);
    expectPairAt(record, kTables[t], places[t], name, score);
  }
  const std::string written = hexlume::formatRecord(record);
  if (!everyLineFits(written)) return 0;  // not saved: the file stays as it was
  const Record reread = readAsTheGameDoes(written, defaults);
  for (int t = 0; t < 2; ++t) expectPairAt(reread, kTables[t], places[t], name, scoreFrom(input, static_cast<std::size_t>(t)));
  const std::string rewritten = hexlume::formatRecord(reread);
  if (rewritten != written)
    fuzzing::fail("saving what was read changed the file:\n--- first save\n" + written + "--- second save\n" + rewritten);
  return 0;
}
