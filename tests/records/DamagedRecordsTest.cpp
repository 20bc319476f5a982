// A record file the game cannot read stays as it is for the whole run, and what the game writes
// it reads back exactly, whatever the numbers and names in it: played through a whole start,
// a Classic game and the next start, as a player would meet them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/GameFixture.h"
#include "records/RecordFile.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds a whole record file in which a line with a list's name is followed by its values,
// separated by commas. The arguments go in unchanged, so a table may hold a line break and spread
// over two value lines.
std::string recordText(const std::string& playerName, const std::string& classicTable, const std::string& tilesTotal) {
  return "playerName\n" + playerName + ",PLAYER\nhighscores\n" + classicTable +
         "\nhighscores2\nEMPTY,1000,EMPTY,900,EMPTY,800,EMPTY,700,EMPTY,600,EMPTY,500,EMPTY,400,EMPTY,300,EMPTY,200,"
         "EMPTY,100\nachies\nAchi 1,Achi 2,Achi 3,Achi 4,Achi 5,Achi 6,Achi 7,Achi 8\nvars\ntilesTotal," +
         tilesTotal + "\n";
}
// Ten pairs of name and score, best first, which makes 20 values once parsed.
const std::string kDefaultTable =
    "EMPTY,1000,EMPTY,900,EMPTY,800,EMPTY,700,EMPTY,600,EMPTY,500,EMPTY,400,EMPTY,300,EMPTY,200,EMPTY,100";

// The game started on a documents folder; the console of the whole run is kept.
struct Session {
  std::unique_ptr<Game> g;
  std::string console;
  // The capture of standard output starts after the game is made and before its first frames run.
  // The test library allows one capture at a time, so a session must be finished before the next
  // one is made.
  explicit Session(const fs::path& documents) {
    g = std::make_unique<Game>("ipad", std::nullopt, false, documents.string());
    testing::internal::CaptureStdout();
    g->app.advanceTo(5600);
  }
  // Ends the capture, so it is called once per session; the text stays in console.
  std::string finish() {
    console += testing::internal::GetCapturedStdout();
    return console;
  }
  // Gives null when no object has that name or when it is not a text, and collected() relies on
  // that.
  std::shared_ptr<platform::Text> text(const std::string& name) {
    return std::dynamic_pointer_cast<platform::Text>(g->app.find(name));
  }
  // P L A Y, C L A S S I C; the level starts, one tile is collected when one shows the
  // target, and the clock runs out.
  void classicGame(bool collectOne) {
    g->app.touch(512, 268.5);
    g->app.advance(1900);
    g->tap("classicButtonZone");
    g->app.advance(1700);
    g->app.touch(512, 464);
    g->app.advance(2500);
    if (collectOne) {
      auto frame = std::dynamic_pointer_cast<platform::Rect>(g->app.find("levelFrame"));
      // Looks again in each frame, for at most 400 frames, until the score leaves 0. A tile counts
      // when it is shown, listens for touches and has the colour of the level frame's stroke;
      // after one tap the search waits for the next frame.
      for (int tries = 0; tries < 400 && !collected(); ++tries) {
        for (int n = 1; n <= 16; ++n) {
          auto tile = g->shown("tile" + std::to_string(n));
          if (tile && tile->hasTouchListeners() && sameColour(tile->fill, frame->stroke)) {
            g->tap("tile" + std::to_string(n));
            break;
          }
        }
        g->app.frame();
      }
    }
    // Waits in steps of a second for the end of the game, but no more than 40, so a game that
    // never ends fails the checks instead of hanging the run.
    for (int s = 0; s < 40 && !g->shown("gameOverText"); ++s) g->app.advance(1000);
    g->app.advance(1000);  // rank and best score are up
  }
  bool collected() { return text("scoreText") && text("scoreText")->text() != "0"; }
  // Channels are compared with a tolerance of 0.01, as they are fractional numbers that need not
  // match to the last bit.
  static bool sameColour(const platform::Color& a, const platform::Color& b) {
    return std::abs(a.r - b.r) < 0.01 && std::abs(a.g - b.g) < 0.01 && std::abs(a.b - b.b) < 0.01;
  }
  void leaveByBack() {
    g->app.key(platform::Key::back);
    g->app.advance(1500);
  }
};

// One damaged or unusual file. The steps run in the order prepare, start of the game, play, end of
// the capture, check. The check gets the session itself so that it can look into the game or end
// it.
struct Case {
  const char* what;
  std::function<void(const fs::path& documents)> prepare;
  std::function<void(Session& run)> play;
  std::function<void(const fs::path& documents, Session& first, const std::string& console)> check;
};

std::vector<std::string> texts(const hexlume::RecordList& list) {
  std::vector<std::string> out;
  for (const auto& v : list) out.push_back(v.text());
  return out;
}

// Counts lines, not occurrences: a line that holds the part twice adds one.
int linesContaining(const std::string& console, const std::string& part) {
  int n = 0;
  std::istringstream in(console);
  for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
  return n;
}

// A folder where the file should be: no one, not even root, reads it as a file.
void folderInPlaceOf(const fs::path& file) {
  // The file inside makes the folder non-empty, so a plain remove cannot clear it away, and its
  // text shows later that nothing was touched.
  fs::create_directories(file);
  std::ofstream(file / "keep") << "the player's own data";
}

// Runs the body as a user without privileges: root reads files whatever their mode, so as root
// the body runs in a child process that has given its rights up. True when the body held.
bool asUnprivilegedUser(const std::function<bool()>& body) {
  if (::geteuid() != 0) return body();
  // The child leaves through _exit, which skips the exit handlers and buffered output it inherited
  // from the test process. Only its exit status comes back, so the body must return its verdict; a
  // failed expectation inside it would not reach the parent.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first: once the user id is given up, the process may no longer change its
    // group.
    const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
    ::_exit(dropped && body() ? 0 : 1);
  }
  int status = 0;
  // A failed fork, a child ended by a signal and a non-zero exit all count as false.
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(DamagedRecords, WhatTheGameCannotReadStaysAndWhatItWritesReadsBack) {
  // Three such names make 75000 characters before any score is added.
  const std::string longName(25000, 'N');
  const Case cases[] = {
      {"game19.dat cannot be read (a folder in its place)",
       [](const fs::path& d) { folderInPlaceOf(d / "game19.dat"); },
       [](Session& r) {
         r.classicGame(false);
         r.leaveByBack();
       },
       [](const fs::path& d, Session& r, const std::string& console) {
         EXPECT_EQ(fileText(d / "game19.dat" / "keep"), "the player's own data");
         // One line for the whole run: the player is told, but not again at every attempt to use
         // the file.
         EXPECT_EQ(linesContaining(console, "game19.dat is there but cannot be read"), 1);
         EXPECT_EQ(r.g->game->highscores.playerName(), "PLAYER") << "the game plays on the defaults";
       }},
      {"colorKey16 cannot be read, and a palette is picked",
       [](const fs::path& d) { folderInPlaceOf(d / "colorKey16"); },
       [](Session& r) {
         r.g->app.touch(707, 441.75);
         r.g->app.advance(500);
         r.g->tap("paletteButton");
         r.g->app.advance(300);
         r.g->tap("paletteRow2");
         r.g->app.advance(300);
       },
       [](const fs::path& d, Session&, const std::string& console) {
         EXPECT_EQ(fileText(d / "colorKey16" / "keep"), "the player's own data");
         EXPECT_EQ(linesContaining(console, "colorKey16 is there but cannot be read"), 1);
       }},
      {"a tile total that reaches 100000 is written in plain digits",
       [](const fs::path& d) { std::ofstream(d / "game19.dat") << recordText("ZOE", kDefaultTable, "99999"); },
       [](Session& r) { r.classicGame(true); },
       [](const fs::path& d, Session&, const std::string&) {
         // The stored total was 99999 and one tile was collected. The text is compared, not the
         // number, because a floating-point value in its shortest form can come out as 1e+05,
         // which equals 100000 but is not plain digits.
         hexlume::Record stored = hexlume::parseRecord(fileText(d / "game19.dat"));
         ASSERT_EQ(stored["vars"].size(), 2u);
         EXPECT_EQ(stored["vars"][1].text(), "100000");
       }},
      {"names that add up past a line's length",
       [longName](const fs::path& d) {
         // The table comes in two value lines that load as one list.
         std::string table = longName + ",1000," + longName + ",900\n" + longName + ",800,EMPTY,700,EMPTY,600," +
                             "EMPTY,500,EMPTY,400,EMPTY,300,EMPTY,200,EMPTY,100";
         std::ofstream(d / "game19.dat") << recordText(longName, table, "0");
       },
       [](Session& r) {
         r.classicGame(false);
         r.leaveByBack();
       },
       [](const fs::path& d, Session& first, const std::string&) {
         const std::string written = fileText(d / "game19.dat");
         // However long the table is as a whole, each line written must stay within the limit.
         std::istringstream in(written);
         for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), hexlume::kLongestRecordLine);
         // The list is copied out before the first game is destroyed, since the game owns the
         // records. The second session then has only the file to load from.
         const std::vector<std::string> kept = texts(first.g->game->records.game["highscores"]);
         first.g.reset();
         Session next(d);
         next.finish();
         EXPECT_EQ(texts(next.g->game->records.game["highscores"]), kept) << "the next start lost the table";
       }},
      {"a table line a few bytes short of a line's length, lengthened by the next score",
       [](const fs::path& d) {
         // Place 10 holds a pair shorter than the one the game's score brings.
         const std::string rest =
             ",1000,EMPTY,900,EMPTY,800,EMPTY,700,EMPTY,600,EMPTY,500,EMPTY,400,EMPTY,300,EMPTY,200,A,1";
         // The line is made 2 characters shorter than the limit. Replacing the pair A,1 with ZOE,0
         // adds 2, so with the name at full length the new line would sit exactly on the limit.
         const std::string name(hexlume::kLongestRecordLine - 2 - rest.size(), 'N');
         std::ofstream(d / "game19.dat") << recordText("ZOE", name + rest, "0");
       },
       [](Session& r) {
         r.classicGame(false);
         r.leaveByBack();
       },
       [](const fs::path& d, Session&, const std::string& console) {
         hexlume::Record stored = hexlume::parseRecord(fileText(d / "game19.dat"));
         const std::vector<std::string> table = texts(stored["highscores"]);
         // Ten pairs give 20 values; the size is asserted first because the lines below index up
         // to 19.
         ASSERT_EQ(table.size(), 20u);
         EXPECT_EQ(table[0].size(), 12u) << "the name is cut to a table's length";
         EXPECT_EQ(table[18], "ZOE") << "the game's score was saved";
         EXPECT_EQ(table[19], "0");
         EXPECT_EQ(linesContaining(console, "the file is kept as it was"), 0) << "a save was refused";
       }},
      {"a top score out of any range",
       [](const fs::path& d) {
         // The first 10 characters of the default table are EMPTY,1000, so this swaps the top pair
         // and leaves the other nine. The score 1e30 is far more than a 64-bit integer can hold.
         std::ofstream(d / "game19.dat") << recordText("ZOE", "TOP,1e30" + kDefaultTable.substr(10), "0");
       },
       [](Session& r) { r.classicGame(false); },
       [](const fs::path&, Session& r, const std::string&) {
         EXPECT_EQ(r.text("bestText")->text(), r.text("scoreText")->text())
             << "a damaged best score is no best score; the game's own is shown";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The process id in the name keeps test runs at the same time apart. The cases share the
    // folder, so it is emptied before each one.
    const fs::path documents = fs::path(testing::TempDir()) / ("damaged-records-" + std::to_string(getpid()));
    fs::remove_all(documents);
    fs::create_directories(documents);
    c.prepare(documents);
    Session run(documents);
    c.play(run);
    // The capture must end before the check, which may start a session of its own.
    const std::string console = run.finish();
    c.check(documents, run, console);
    // The console is printed only after a failure, and cut to 20000 characters because the long
    // names could flood the output.
    if (HasFailure()) std::cout << console.substr(0, 20000) << std::endl;
  }

  {
    SCOPED_TRACE("game19.dat the player may not read, played by a user without privileges");
    const fs::path documents = fs::path(testing::TempDir()) / ("unreadable-record-" + std::to_string(getpid()));
    fs::remove_all(documents);
    fs::create_directories(documents);
    fs::permissions(documents, fs::perms::all);  // the unprivileged player writes here
    const std::string record = recordText("ZOE", kDefaultTable, "12");
    std::ofstream(documents / "game19.dat") << record;
    fs::permissions(documents / "game19.dat", fs::perms::none);
    const fs::path consoleFile = documents / "console.txt";
    // The body may run in a child process whose memory is lost when it ends, so the console goes
    // through a file that the parent reads afterwards.
    EXPECT_TRUE(asUnprivilegedUser([&] {
      Session run(documents);
      run.classicGame(false);
      run.leaveByBack();
      const std::string console = run.finish();
      std::ofstream(consoleFile) << console;
      return run.g->game->highscores.playerName() == "PLAYER";  // the defaults, in memory
    }));
    // Reading is allowed again so that the test can compare the file even when it does not run as
    // root.
    fs::permissions(documents / "game19.dat", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fileText(documents / "game19.dat"), record) << "the player's file was replaced";
    EXPECT_EQ(linesContaining(fileText(consoleFile), "game19.dat is there but cannot be read"), 1);
  }
}
