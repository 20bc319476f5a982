// The record files: their exact bytes, the reading rule on files the game did not write, and
// saves that are cut off half way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "records/RecordFile.h"
#include "platform/Files.h"
#include "platform/FolderLock.h"

namespace {

using namespace hexlume;
namespace fs = std::filesystem;

// A fresh start's record, with scores and the tile count still held as numbers; once it has gone
// through a file the same entries are texts, which the tests below rely on.
Record gameDefaults() {
  RecordList table;
  // Ten pairs in one flat list: a name at each even index and its score right after it. Index 1
  // holds 1000, index 3 holds 900, index 5 holds 800 and index 19 holds 100.
  for (int score = 1000; score >= 100; score -= 100) {
    table.emplace_back("EMPTY");
    table.emplace_back(score);
  }
  return {{"playerName", {"PLAYER", "PLAYER"}},
          {"highscores", table},
          {"highscores2", table},
          {"achies", {"Achi 1", "Achi 2", "Achi 3", "Achi 4", "Achi 5", "Achi 6", "Achi 7", "Achi 8"}},
          {"vars", {"tilesTotal", 0}}};
}

const char* const kDefaultTable =
    "EMPTY,1000,EMPTY,900,EMPTY,800,EMPTY,700,EMPTY,600,EMPTY,500,EMPTY,400,EMPTY,300,EMPTY,200,EMPTY,100\n";

// Each key stands on its own line with its values on the next, and the keys come in sorted order,
// not in the order gameDefaults lists them. The text is spelled out here instead of being built
// with formatRecord, so a change of format shows up as a failure.
std::string defaultGameFile() {
  return std::string("achies\nAchi 1,Achi 2,Achi 3,Achi 4,Achi 5,Achi 6,Achi 7,Achi 8\n") + "highscores\n" +
         kDefaultTable + "highscores2\n" + kDefaultTable + "playerName\nPLAYER,PLAYER\nvars\ntilesTotal,0\n";
}

struct FileManTest : ::testing::Test {
  // Members are initialised in the order they are declared, and both files and game take their
  // path from folder, so folder has to stay first.
  platform::TemporaryFolder folder;
  RecordFile files{folder.path()};
  fs::path game = folder.path() / "game19.dat";

  std::string bytes(const fs::path& path) { return platform::readTextFile(path).value_or("<no file>"); }
  // Binary mode keeps the line ends as given. The stream is a temporary, so it is flushed and
  // closed before the next statement of a test reads the file.
  void put(const std::string& contents) { std::ofstream(game, std::ios::binary) << contents; }
  // Beside the lock file the folder's owner holds.
  int filesInFolder() {
    int count = 0;
    // The comparison adds 1 for each entry other than the lock file; subfolders count too.
    for (const auto& entry : fs::directory_iterator(folder.path())) count += entry.path().filename() != platform::kFolderLockFile;
    return count;
  }
};

// Takes C strings, so a value ends at its first NUL; the case with binary bytes below builds its
// lists from std::string for that reason.
RecordList texts(std::initializer_list<const char*> values) {
  RecordList list;
  for (const char* v : values) list.emplace_back(v);
  return list;
}

TEST_F(FileManTest, FirstStartWritesTheDefaultsByteForByteAndLoadsThemAsTexts) {
  // GoogleTest allows one capture of stdout at a time, so each capture has to be fetched before
  // the next one starts.
  testing::internal::CaptureStdout();
  files.createIfMissing("game19.dat", gameDefaults());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "game19.dat\nNo File Found\nwriting...\n");
  EXPECT_EQ(bytes(game), defaultGameFile());

  testing::internal::CaptureStdout();
  Record loaded = files.load("game19.dat");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "load ---------------------\nachies\nhighscores\nhighscores2\nplayerName\nvars\n"
            "--------------------- loaded\n");
  EXPECT_EQ(loaded["playerName"], texts({"PLAYER", "PLAYER"}));
  ASSERT_EQ(loaded["highscores"].size(), 20u);
  EXPECT_EQ(loaded["highscores"][1], RecordValue("1000")) << "numbers come back as texts";
  EXPECT_FALSE(loaded["highscores"][1].isNumber());
  EXPECT_EQ(loaded["highscores"][19], RecordValue("100"));
  EXPECT_EQ(loaded["vars"], texts({"tilesTotal", "0"}));
}

TEST_F(FileManTest, AnExistingFileIsLeftUntouchedByInit) {
  // Most of the default keys are absent on purpose: createIfMissing looks at whether the file
  // exists and does not complete it. Filling gaps is left to fillMissing, which works on the
  // record in memory.
  put("playerName\nANNA,PLAYER\n");
  testing::internal::CaptureStdout();
  files.createIfMissing("game19.dat", gameDefaults());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "game19.dat\nFile Found\n");
  EXPECT_EQ(bytes(game), "playerName\nANNA,PLAYER\n") << "missing keys are not repaired in the file";
}

TEST_F(FileManTest, SaveWritesTheWholeRecordAndNumbersComeBackAsTexts) {
  files.createIfMissing("game19.dat", gameDefaults());
  Record record = files.load("game19.dat");
  // Numbers are put among loaded texts here, so the save has to write a list that mixes both
  // kinds.
  record["vars"][1] = 1234;
  record["highscores"][0] = "ANNA";
  record["highscores"][1] = 2500;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(files.save("game19.dat", record));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "game19.dat\nFile Found\nwriting...\n");
  std::string expected = defaultGameFile();
  // The replaced lengths must match the old text: "tilesTotal,0" is 12 characters, and
  // "highscores", a line feed and "EMPTY,1000" are 10 + 1 + 10 = 21. The line feed in the second
  // search keeps it from matching highscores2.
  expected.replace(expected.find("tilesTotal,0"), 12, "tilesTotal,1234");
  expected.replace(expected.find("highscores\nEMPTY,1000"), 21, "highscores\nANNA,2500");
  EXPECT_EQ(bytes(game), expected);

  testing::internal::CaptureStdout();
  // Plays the next start of the game: the defaults passed here must not replace the saved scores.
  files.createIfMissing("game19.dat", gameDefaults());
  testing::internal::GetCapturedStdout();
  Record again = files.load("game19.dat");
  EXPECT_EQ(again["vars"], texts({"tilesTotal", "1234"}));
  EXPECT_EQ(again["highscores"][1].number(), 2500);
}

TEST_F(FileManTest, SaveNeverCreatesAFile) {
  files.createIfMissing("game19.dat", gameDefaults());
  // The file has to be gone at the moment of saving; save replaces an existing file and leaves
  // creation to createIfMissing.
  fs::remove(game);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(files.save("game19.dat", gameDefaults()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "game19.dat\nNo file found\n");
  EXPECT_FALSE(fs::exists(game));
}

TEST_F(FileManTest, AMissingFileLoadsAsAnEmptyRecord) {
  testing::internal::CaptureStdout();
  EXPECT_TRUE(files.load("game19.dat").empty());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "load ---------------------\n--------------------- loaded\n");
}

TEST_F(FileManTest, NamesOutsideTheDocumentsFolderAreRefused) {
  testing::internal::CaptureStdout();
  files.createIfMissing("../game19.dat", gameDefaults());
  EXPECT_FALSE(files.save("../game19.dat", gameDefaults()));
  EXPECT_TRUE(files.load("../game19.dat").empty());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("not a file name"), std::string::npos);
  // The name would resolve to the parent folder, so that is where a file let through by mistake
  // would appear.
  EXPECT_FALSE(fs::exists(folder.path().parent_path() / "game19.dat"));
}

// The format has no quoting, so the commas inside a colour split it like any others: six texts
// such as "255,74,31" come back as 6 x 3 = 18 values, and the first colour sits at indexes 0 to 2.
TEST_F(FileManTest, PaletteDefaultsComeBackAsThreeTextsPerColour) {
  Record palettes{
      {"colorTable1", {"255,74,31", "0,255,0", "0,120,255", "255,255,0", "200,20,255", "0,255,255"}},
      {"colorTable2", {"94,197,255", "230,159,0", "240,228,66", "0,158,129", "213,94,0", "50,50,50"}},
      {"colorTable3", {"255,0,194", "255,28,0", "74,255,255", "255,255,0", "255,255,255", "0,0,0"}},
      {"paletteChosen", {"1", "non"}}};
  testing::internal::CaptureStdout();
  files.createIfMissing("colorKey16", palettes);
  Record loaded = files.load("colorKey16");
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(bytes(folder.path() / "colorKey16")
                  .starts_with("colorTable1\n255,74,31,0,255,0,0,120,255,255,255,0,200,20,255,0,255,255\n"));
  for (const char* key : {"colorTable1", "colorTable2", "colorTable3"}) EXPECT_EQ(loaded[key].size(), 18u) << key;
  EXPECT_EQ(loaded["colorTable1"][0], RecordValue("255"));
  EXPECT_EQ(loaded["colorTable1"][2], RecordValue("31"));
  EXPECT_EQ(loaded["paletteChosen"], texts({"1", "non"}));
}

// --- the reading rule -------------------------------------------------------------------------

struct LoadCase {
  // Serves as the printed description and, after conversion, as the last part of the test's name,
  // so it has to be unique among the cases.
  const char* what;
  std::string contents;
  Record expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoadCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.what; }

class ReadingRule : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ReadingRule, LoadsWhatTheLinesSay) {
  testing::internal::CaptureStdout();
  Record loaded = parseRecord(GetParam().contents);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(loaded, GetParam().expected);
}

const std::string kHuge(200000, 'x');

// A line with a comma holds values for the key above it, and a line without one is a key. So "k",
// "a,b", "c,d" gives k four values, while a second "k" line empties the list first. A carriage
// return at the end of a line is dropped, but one inside a key turns into a space. The binary case
// passes its length, 8, because its text contains a NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingRule,
    ::testing::Values(
        LoadCase{"empty file", "", {}},
        LoadCase{"two commas in a row", "k\na,,b\n", {{"k", texts({"a", "", "b"})}}},
        LoadCase{"trailing comma", "k\na,b,\n", {{"k", texts({"a", "b", ""})}}},
        LoadCase{"key without a value line", "k\n", {{"k", {}}}},
        LoadCase{"empty lines are the empty key", "\n\n", {{"", {}}}},
        LoadCase{"key order does not matter", "b\n1,2\na\n3,4\n", {{"a", texts({"3", "4"})}, {"b", texts({"1", "2"})}}},
        LoadCase{"a key read again starts over", "k\na,b\nk\nc,d\n", {{"k", texts({"c", "d"})}}},
        LoadCase{"values before any key are skipped", "x,y\nk\na,b\n", {{"k", texts({"a", "b"})}}},
        LoadCase{"two value lines in a row add up", "k\na,b\nc,d\n", {{"k", texts({"a", "b", "c", "d"})}}},
        LoadCase{"carriage returns", "k\r\na,b\r\nj\r\n", {{"k", texts({"a", "b"})}, {"j", {}}}},
        // As the key is written back; found by the record-file fuzzer, where "\r\r" sorted
        // before "\x1a" in memory and "  " after it in the file, so each save reordered the keys.
        LoadCase{"carriage returns inside a key", "a\r\rb\r\nx,y\n", {{"a  b", texts({"x", "y"})}}},
        LoadCase{"no line feed at the end", "k\na,b", {{"k", texts({"a", "b"})}}},
        LoadCase{"binary bytes",
                 std::string("k\0z\n\xff,\x01\n", 8),
                 {{std::string("k\0z", 3), {std::string("\xff"), std::string("\x01")}}}},
        LoadCase{"a huge key line is skipped", kHuge + "\nk\na,b\n", {{"k", texts({"a", "b"})}}},
        LoadCase{"a huge value line is skipped", "k\n" + kHuge + "," + kHuge + "\n", {{"k", {}}}}),
    [](const auto& testCase) {
      std::string name;
      // Test names may hold letters, digits and underscores, so "empty file" becomes empty_file.
      // The cast is needed because isalnum is undefined for negative char values.
      for (char c : std::string(testCase.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// --- what the format cannot hold --------------------------------------------------------------

TEST(RecordFormat, ShortListsComeBackUnderTheirOwnKey) {
  Record record{{"empty", {}}, {"one", {"only"}}, {"z", {"a", "b"}}};
  std::string text = formatRecord(record);
  // A lone value gets a trailing comma, since "only" without one would be read as the next key.
  // The price is an empty second value on reading. An empty list writes no value line at all.
  EXPECT_EQ(text, "empty\none\nonly,\nz\na,b\n");
  Record loaded = parseRecord(text);
  EXPECT_EQ(loaded.size(), 3u) << "no key named after a value";
  EXPECT_TRUE(loaded["empty"].empty());
  EXPECT_EQ(loaded["one"], texts({"only", ""})) << "the value stays first in its list";
  EXPECT_EQ(loaded["z"], texts({"a", "b"}));
}

TEST(RecordFormat, LineBreaksInsideValuesOrKeysCannotAddLines) {
  // Written as it is, the line feed would cut the name in two, and the comma would turn the key
  // line into a value line.
  Record record{{"playerName", {"AN\nNA", "PLAYER"}}, {"bad,key\r", {"x", "y"}}, {"vars", {"tilesTotal", 7}}};
  testing::internal::CaptureStdout();
  std::string text = formatRecord(record);
  EXPECT_NE(testing::internal::GetCapturedStdout(), "");
  Record loaded = parseRecord(text);
  EXPECT_EQ(loaded["playerName"], texts({"AN NA", "PLAYER"}));
  // The comma and the carriage return each became a space, so the key ends in a space and has to
  // be looked up that way.
  EXPECT_EQ(loaded["bad key "], texts({"x", "y"}));
  EXPECT_EQ(loaded["vars"], texts({"tilesTotal", "7"}));
}

TEST(RecordFormat, WhatWasReadIsWrittenTheSameWayEveryTime) {
  // Shapes the fuzzers found: keys whose bytes change on writing must not change their order.
  for (std::string file : {std::string("\x1a\n\r\r\r\nk\na,b\n"), std::string("a\r\n\r\n\x01\n"),
                           std::string("k\na\rb,c\n")}) {
    testing::internal::CaptureStdout();
    std::string first = formatRecord(parseRecord(file));
    std::string second = formatRecord(parseRecord(first));
    testing::internal::GetCapturedStdout();
    // The first text may differ from the file, since reading drops carriage returns at line ends
    // and writing sorts the keys. What must hold is that a second round changes nothing more.
    EXPECT_EQ(second, first);
  }
}

struct NumberCase {
  RecordValue value;
  std::string written;
};

// No exponent is used even for 1e21, and a fraction gets as many digits as it takes to read back
// the same double: 0.1 + 0.2 needs 17, because "0.3" would give a neighbouring value.
TEST(RecordFormat, NumbersAreWrittenInTheirShortestPlainDigits) {
  for (const auto& [value, written] : {NumberCase{1000, "1000"}, NumberCase{0, "0"}, NumberCase{-25, "-25"},
                                       NumberCase{0.5, "0.5"}, NumberCase{1234567890123LL, "1234567890123"},
                                       NumberCase{0.1 + 0.2, "0.30000000000000004"}, NumberCase{100000, "100000"},
                                       NumberCase{1e15, "1000000000000000"},
                                       NumberCase{1e21, "1000000000000000000000"}}) {
    EXPECT_EQ(value.text(), written);
    // The comparison is exact, without a tolerance, so a single lost digit fails it.
    EXPECT_EQ(parseRecord(formatRecord({{"k", {value, value}}}))["k"][0].number(), value.number()) << written;
  }
}

TEST(RecordFormat, OnlyWholeNumericTextsReadAsNumbers) {
  EXPECT_EQ(RecordValue("900").number(), 900);
  EXPECT_EQ(RecordValue("-3.5").number(), -3.5);
  // The whole text has to be a finite number: trailing letters, a leading space and the words nan
  // and inf all give no value instead of a partial one.
  for (const char* text : {"EMPTY", "", "12abc", " 12", "nan", "inf"})
    EXPECT_FALSE(RecordValue(text).number().has_value()) << text;
}

TEST(RecordFormat, MissingKeysAndShortListsFallBackToTheDefaults) {
  // The table stops after three values, in the middle of a pair: a name has been read without its
  // score.
  Record loaded = parseRecord("playerName\nANNA,PLAYER\nhighscores\nBEN,1500,EMPTY\nextra\na,b\n");
  testing::internal::CaptureStdout();
  fillMissing(loaded, gameDefaults());
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("\"vars\" is missing"), std::string::npos) << console;
  EXPECT_NE(console.find("\"highscores\" holds 3 of 20"), std::string::npos) << console;
  EXPECT_EQ(loaded["playerName"], texts({"ANNA", "PLAYER"})) << "what was read stays";
  ASSERT_EQ(loaded["highscores"].size(), 20u);
  EXPECT_EQ(loaded["highscores"][1], RecordValue("1500"));
  EXPECT_EQ(loaded["highscores"][2], RecordValue("EMPTY"));
  // Gaps are filled by index, not by appending whole pairs. The file gave indexes 0 to 2, so index
  // 3 takes the default at index 3, which is 900, and becomes the score of the EMPTY read at index
  // 2.
  EXPECT_EQ(loaded["highscores"][3].number(), 900) << "the pairs continue where the file stopped";
  EXPECT_EQ(loaded["highscores2"], gameDefaults()["highscores2"]);
  EXPECT_EQ(loaded["vars"][1].number(), 0);
  EXPECT_EQ(loaded["extra"], texts({"a", "b"})) << "keys the defaults do not know are kept";
}

// A comma left in a name would add a value to the list and shift every later name and score by
// one. Commas and control characters are removed, not replaced, while the bytes of a UTF-8 letter
// stay.
TEST(RecordFormat, ASanitizedNameKeepsEveryNameWithItsScore) {
  struct NameCase {
    std::string typed, stored;
  };
  for (const auto& [typed, stored] :
       {NameCase{"ANNA", "ANNA"}, NameCase{"EVIL,999", "EVIL999"}, NameCase{"TWO\nLINES\r", "TWOLINES"},
        NameCase{std::string("NUL\0TAB\t", 8), "NULTAB"}, NameCase{"\xc3\x84RGER", "\xc3\x84RGER"},
        NameCase{",\n,", ""}}) {
    EXPECT_EQ(sanitizeName(typed), stored);
    Record record = gameDefaults();
    // Index 4 is the third name and index 5 its score, 800, so the checks below notice a shift in
    // either direction. The last case stores an empty name, which must still keep its place.
    record["highscores"][4] = sanitizeName(typed);
    record["playerName"][0] = sanitizeName(typed);
    Record loaded = parseRecord(formatRecord(record));
    ASSERT_EQ(loaded["highscores"].size(), 20u) << stored;
    EXPECT_EQ(loaded["highscores"][4], RecordValue(stored));
    EXPECT_EQ(loaded["highscores"][5], RecordValue("800"));
    EXPECT_EQ(loaded["playerName"], texts({stored.c_str(), "PLAYER"}));
  }
}

// --- saves cut off half way -------------------------------------------------------------------

// Runs save in a child process that may write no more than `limit` bytes into any file, as
// a full disk would stop it; with `dies`, the process is killed by the limit in the middle of
// the write. Returns the child's wait status.
int saveInChildWithFileLimit(const fs::path& folder, const Record& record, rlim_t limit, bool dies) {
  // Text still in the buffer would be copied into the child and could be printed twice.
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    // The default action of SIGXFSZ also dumps core, so core files are switched off for the child.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // When the signal is ignored, a write past the limit fails with an error that save can report;
    // with the default action the kernel ends the process at that write.
    signal(SIGXFSZ, dies ? SIG_DFL : SIG_IGN);
    RecordFile files(folder);
    rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
    bool saved = files.save("game19.dat", record);
    // _exit skips the exit handlers, static destructors and stdio flushing that the child
    // inherited from the test program, which belong to the parent.
    _exit(saved ? 0 : 1);
  }
  int status = 0;
  // Waiting also reaps the child. The raw status is returned because the callers need to tell an
  // exit from a death by signal.
  waitpid(pid, &status, 0);
  return status;
}

TEST_F(FileManTest, ASaveThatFailsHalfWayLeavesTheOldFileWhole) {
  put("playerName\nANNA,PLAYER\n");
  // The defaults take 331 bytes. The two lines of achies are 7 + 56 = 63 of them, so a limit of 64
  // stops the write just as the next key begins.
  int status = saveInChildWithFileLimit(folder.path(), gameDefaults(), 64, false);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the save reports that it did not write";
  EXPECT_EQ(bytes(game), "playerName\nANNA,PLAYER\n");
  EXPECT_EQ(filesInFolder(), 1) << "no half-written file is left beside it";
}

TEST_F(FileManTest, AProcessKilledInTheMiddleOfASaveLeavesTheOldFileWhole) {
  put("playerName\nANNA,PLAYER\n");
  int status = saveInChildWithFileLimit(folder.path(), gameDefaults(), 64, true);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(bytes(game), "playerName\nANNA,PLAYER\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(files.load("game19.dat")["playerName"], texts({"ANNA", "PLAYER"}));
  // The killed child could not clean up after itself, and what it left must not get in the way of
  // a later save.
  EXPECT_TRUE(files.save("game19.dat", gameDefaults())) << "the next save goes through";
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(bytes(game), defaultGameFile());
}

TEST_F(FileManTest, TheNextStartRemovesWhatKilledSavesLeftAndNothingElse) {
  put("playerName\nANNA,PLAYER\n");
  for (int kill = 0; kill < 2; ++kill)
    ASSERT_TRUE(WIFSIGNALED(saveInChildWithFileLimit(folder.path(), gameDefaults(), 64, true)));
  // The record file plus one leftover from each of the two kills; a shared temporary name would
  // give 2.
  ASSERT_EQ(filesInFolder(), 3) << "each killed save left its temporary file";
  // Near misses for the cleanup: a longer ending, another file's name, no temporary ending at all,
  // and nothing after the dash.
  const char* kept[] = {"game19.dat.tmp-notes.txt", "colorKey16.tmp-abcdef", "game19.dat.bak", "game19.dat.tmp-"};
  for (const char* name : kept) std::ofstream(folder.path() / name) << "mine";
  // Its ending has six characters, like the leftover in RecordsOwnerTest that is cleared, so here
  // it is being a folder that matters.
  fs::create_directory(folder.path() / "game19.dat.tmp-folder");

  testing::internal::CaptureStdout();
  // The cleanup runs here even though the record file exists and nothing has to be created.
  files.createIfMissing("game19.dat", gameDefaults());
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("removed 2 unfinished saves of game19.dat"), std::string::npos) << console;
  EXPECT_EQ(bytes(game), "playerName\nANNA,PLAYER\n");
  for (const char* name : kept) EXPECT_EQ(bytes(folder.path() / name), "mine") << name;
  EXPECT_TRUE(fs::is_directory(folder.path() / "game19.dat.tmp-folder"));
  // Three entries, less the two leftovers, plus four kept files and one folder: 3 - 2 + 5 = 6.
  EXPECT_EQ(filesInFolder(), 6);
}

}  // namespace

namespace {

// A record file of exactly `size` bytes: keys with long lists ("1,vvv..."), each line within a
// line's limit.
std::string recordFileOfSize(std::size_t size) {
  constexpr std::size_t kValues = 60000, kBlock = 6 + kValues + 1;  // "k0001\n", the values, "\n"
  // Returns length + 1 bytes: "1,", then length - 2 letters, then the line feed. The comma makes
  // it a value line, and length must be at least 2.
  auto list = [](std::size_t length) { return "1," + std::string(length - 2, 'v') + "\n"; };
  std::string text;
  // Adding 10000 and dropping the first digit pads the number to four digits, so key 1 becomes
  // k0001. A block is 60007 bytes, so 4 MiB holds 69 of them and leaves 53821 bytes.
  for (int key = 1; text.size() + kBlock <= size; ++key) text += "k" + std::to_string(10000 + key).substr(1) + "\n" + list(kValues);
  const std::size_t rest = size - text.size();
  if (rest > 0) {
    // The remainder needs "k9999" with its line feed, "1," and a last line feed, which makes 9
    // bytes. ASSERT_GE is not possible in a function that returns a value.
    EXPECT_GE(rest, 9u);
    text += "k9999\n" + list(rest - 7);
  }
  EXPECT_EQ(text.size(), size);
  return text;
}

}  // namespace

// The whole file has a limit, as a line has: a larger file is not read (its size in memory) and
// stays as it is for a later rescue; the game never writes one either.
TEST_F(FileManTest, AFileLargerThanTheGameWritesIsNeitherReadNorSavedOver) {
  const std::string largest = recordFileOfSize(kLargestRecordFile);
  put(largest);
  // Each key takes two lines, so half the line feeds is the number of keys.
  const auto keys = static_cast<std::size_t>(std::count(largest.begin(), largest.end(), '\n') / 2);
  EXPECT_EQ(files.load("game19.dat").size(), keys) << "a file of the largest size loads whole";
  EXPECT_TRUE(files.save("game19.dat", gameDefaults()));

  // A folder of its own leaves the first one's file, now holding the defaults, in place for the
  // last check.
  RecordFile next{folder.path() / "next"};
  fs::create_directories(folder.path() / "next");
  const fs::path big = folder.path() / "next" / "game19.dat";
  const std::string tooLarge = recordFileOfSize(kLargestRecordFile + 1);
  std::ofstream(big, std::ios::binary) << tooLarge;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(next.load("game19.dat").empty());
  // The new record is small; it is the oversized file already there that makes save refuse.
  EXPECT_FALSE(next.save("game19.dat", gameDefaults()));
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("fileMan: game19.dat is larger than 4 MiB"), std::string::npos) << console.substr(0, 400);
  // EXPECT_EQ would print both texts of over 4 MiB on a failure.
  EXPECT_TRUE(bytes(big) == tooLarge) << "the file was changed";

  Record huge = gameDefaults();
  // 80 x 60000 = 4800000 bytes exceed the 4194304 of 4 MiB, while each line is about as long as
  // those that recordFileOfSize writes, so it is the limit on the whole file that is reached.
  for (int key = 0; key < 80; ++key) huge["extra" + std::to_string(key)] = {std::string(60000, 'x')};
  testing::internal::CaptureStdout();
  EXPECT_FALSE(files.save("game19.dat", huge));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("would be larger than the game reads"), std::string::npos);
  EXPECT_EQ(bytes(game), defaultGameFile()) << "the file the game saved before is kept";
}
