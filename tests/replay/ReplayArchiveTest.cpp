// The replays beside the records: each table place keeps the game that made it, places move
// down with their games, a game pushed out of the table takes its file with it, and nothing
// but the archive's own files is ever named or removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "replay/ReplayArchive.h"
#include "records/Highscores.h"
#include "replay/ReplayFixture.h"

namespace fs = std::filesystem;
using hexlume::ReplayArchive;

namespace {

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int replayFiles(const fs::path& folder) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(folder)) n += e.path().extension() == ".hxr";
  return n;
}

struct ArchiveOn : testing::Test {
  platform::TemporaryFolder folder{"hexlume-archive"};
  hexlume::RecordFile files{folder.path()};
  std::string at(ReplayArchive& a, int place) {
    auto f = a.entryFile("highscores", place);
    return f ? contents(*f) : "-";
  }
};

TEST_F(ArchiveOn, PlacesMoveDownWithTheirGamesAndTheOnePushedOutGoes) {
  ReplayArchive a(files, folder.path());
  for (int game = 1; game <= 10; ++game) {
    const std::string bytes = "game" + std::to_string(game);
    a.entryAdded("highscores", 1, &bytes);  // each new game takes the top
  }
  EXPECT_EQ(at(a, 1), "game10");
  EXPECT_EQ(at(a, 10), "game1");
  EXPECT_EQ(replayFiles(folder.path()), 10);
  const std::string eleventh = "game11";
  a.entryAdded("highscores", 4, &eleventh);
  a.entryAdded("highscores", 2, nullptr);  // an entry without a game moves the places all the same
  EXPECT_EQ(at(a, 1), "game10");
  EXPECT_EQ(at(a, 2), "-");
  EXPECT_EQ(at(a, 3), "game9");
  EXPECT_EQ(at(a, 5), "game11");
  EXPECT_EQ(at(a, 10), "game3");
  EXPECT_EQ(replayFiles(folder.path()), 9) << "game1 and game2 left with their places; one place has none";
  EXPECT_FALSE(a.entryFile("highscores2", 1));
  EXPECT_FALSE(a.entryFile("highscores", 11));
  EXPECT_FALSE(a.entryFile("somethingElse", 1));

  // The next run finds the same places.
  ReplayArchive again(files, folder.path());
  EXPECT_EQ(at(again, 5), "game11");
}

TEST_F(ArchiveOn, OnlyItsOwnFilesAreNamedOrRemoved) {
  {
    ReplayArchive a(files, folder.path());
    const std::string bytes = "kept";
    a.entryAdded("highscores", 1, &bytes);
  }
  // A game whose index line was never written, a file of the player's, and an index edited to
  // point elsewhere.
  std::ofstream(folder.path() / "replay-00000000000000ff.hxr") << "orphan";
  std::ofstream(folder.path() / "notes.txt") << "mine";
  std::ofstream(folder.path().parent_path() / "outside.hxr") << "outside";
  auto index = contents(folder.path() / ReplayArchive::kIndexFile);
  index += "highscores2\n../outside.hxr,/etc/passwd,-,-,-,-,-,-,-,-\n";
  std::ofstream(folder.path() / ReplayArchive::kIndexFile) << index;

  ReplayArchive a(files, folder.path());
  EXPECT_EQ(at(a, 1), "kept");
  EXPECT_FALSE(a.entryFile("highscores2", 1));
  EXPECT_FALSE(a.entryFile("highscores2", 2));
  EXPECT_FALSE(fs::exists(folder.path() / "replay-00000000000000ff.hxr"));
  EXPECT_TRUE(fs::exists(folder.path() / "notes.txt"));
  EXPECT_TRUE(fs::exists(folder.path().parent_path() / "outside.hxr"));
  fs::remove(folder.path().parent_path() / "outside.hxr");
}

// Names one character away from the archive's own: the index may not point at them, and the
// files are the player's, so they stay.
TEST_F(ArchiveOn, NamesNearTheArchivesOwnAreNotItsOwn) {
  const char* nearMisses[] = {
      "replay-00000000000000FF.hxr",   // upper-case hex
      "replay-0000000000000ff.hxr",    // 15 digits
      "replay-000000000000000ff.hxr",  // 17 digits
      "replay-00000000000000fg.hxr",   // not hex
      "replay-00000000000000ff.hxrx",  // longer suffix
      "replay-00000000000000ff.hx",    // shorter suffix
      "Replay-00000000000000ff.hxr",   // other prefix
      "replay_00000000000000ff.hxr",
  };
  for (const char* name : nearMisses) {
    SCOPED_TRACE(name);
    std::ofstream(folder.path() / name) << "mine";
    std::ofstream(folder.path() / ReplayArchive::kIndexFile)
        << "highscores\n" << name << ",-,-,-,-,-,-,-,-,-\nhighscores2\n-,-,-,-,-,-,-,-,-,-\n";
    ReplayArchive a(files, folder.path());
    EXPECT_FALSE(a.entryFile("highscores", 1));
    EXPECT_TRUE(fs::exists(folder.path() / name));
  }
}

// The game played is the one kept behind the place it took in the table.
TEST(ArchiveOfTheGame, TheEntryAGameMadeKeepsThatGame) {
  RecordedGame g("ipad", hexlume::GameMode::classic, 8);
  g.play(4000);
  g.leave();
  g.app.advance(100);
  auto last = g.lastReplay();
  ASSERT_TRUE(last);
  const auto& table = g.game->records.game["highscores"];
  int found = 0;
  for (int k = 1; k <= 10; ++k)
    if (table[static_cast<std::size_t>(2 * k - 1)].count() == last->result.score) found = k;
  ASSERT_GT(found, 0);
  auto file = g.game->replays.archive().entryFile("highscores", found);
  ASSERT_TRUE(file);
  EXPECT_EQ(contents(*file), hexlume::encodeReplay(*last));
}

}  // namespace
