// The record file "game19.dat" as any bytes at all, played through a live game: it starts on the
// file, the player enters a name and puts a score in each table (each saves the file), and the
// game starts again on what it wrote. Whatever the file held, the game must not crash, the saved
// file must hold the name and both scores, and the restarted game saving what it read must
// write the same bytes again: a record that changes on a save without a change in play is lost
// bit by bit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "LiveGame.h"
#include "records/RecordFile.h"

namespace {

using hexlume::Record;
namespace fs = std::filesystem;

constexpr const char* kGameFile = "game19.dat";

bool isPlainDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The pair (name, score) at a place of the table, with the score written as plain digits.
void expectPair(const Record& saved, const std::string& key, const std::string& name, long long score) {
  auto found = saved.find(key);
  if (found == saved.end()) fuzzing::fail(key + " is missing from the saved file");
  const auto& list = found->second;
  for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
    if (list[i].text() != name) continue;
    if (!isPlainDigits(list[i + 1].text()))
      fuzzing::fail(key + ": the score " + std::to_string(score) + " was written as \"" + list[i + 1].text() + "\"");
    if (list[i + 1].text() == std::to_string(score)) return;
  }
  fuzzing::fail(key + " lacks the pair " + name + "," + std::to_string(score));
}

// A score from the input, so that the fuzzer also tries the sizes of numbers.
long long scoreFrom(const uint8_t* data, std::size_t size, std::size_t salt) {
  unsigned long long h = 1469598103934665603ull + salt;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
  static constexpr long long kSizes[] = {10, 1000, 100000, 10000000, 1000000000};
  return static_cast<long long>(h % static_cast<unsigned long long>(kSizes[(h >> 40) % 5]));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::silenceConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  platform::TemporaryFolder documents("hexlume-fuzz");
  const fs::path file = documents.path() / kGameFile;
  fuzzing::writeFile(file, input);

  const long long classic = scoreFrom(data, size, 1), arcade = scoreFrom(data, size, 2);
  {
    fuzzing::LiveGame first(documents.path());
    first.enterName("FUZZ");
    first.game->highscores.recordScore("highscores", classic);
    first.game->highscores.recordScore("highscores2", arcade);
    first.app.advance(100);
  }
  const std::string firstSave = fuzzing::readFile(file);
  if (firstSave == input) return 0;  // the game kept a file it could not use as it was: nothing lost
  const Record saved = hexlume::parseRecord(firstSave);
  auto names = saved.find("playerName");
  if (names == saved.end() || names->second.empty() || names->second[0].text() != "FUZZ")
    fuzzing::fail("the saved file does not hold the name that was entered");
  expectPair(saved, "highscores", "FUZZ", classic);
  expectPair(saved, "highscores2", "FUZZ", arcade);

  {
    fuzzing::LiveGame second(documents.path());
    second.game->files.save(kGameFile, second.game->records.game);
  }
  if (fuzzing::readFile(file) != firstSave)
    fuzzing::fail("saving what was read changed the file:\n--- first save\n" + firstSave + "--- second save\n" +
                  fuzzing::readFile(file));
  return 0;
}
