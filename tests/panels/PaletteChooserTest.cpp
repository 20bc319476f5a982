/*
 * Checks how the colour palettes and the shape marks setting are loaded from a text file in the
 * documents folder, changed, and saved back to it. A test may first write a file of its own, then
 * construct a run, which starts the game on that folder and loads the palettes at once, so the
 * file has to be in place before the run. From there the tests compare three views of the same
 * choice: the chooser's state, the bytes on disk and the objects of the open panel. Where
 * persistence matters, a second run on the same folder must find what the first one saved.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/PaletteChooserProbe.h"
#include "PanelFixture.h"
#include "platform/Files.h"
#include "panels/PaletteChooser.h"

using namespace hexlume;

namespace {

// Each key stands on a line of its own with its values on the next. A palette is 18 numbers, six
// colours of red, green and blue in a row, so 255,74,31 is the first colour of palette 1 and
// 50,50,50 the last of palette 2.
const std::string kFreshFile =
    "colorTable1\n255,74,31,0,255,0,0,120,255,255,255,0,200,20,255,0,255,255\n"
    "colorTable2\n94,197,255,230,159,0,240,228,66,0,158,129,213,94,0,50,50,50\n"
    "colorTable3\n255,0,194,255,28,0,74,255,255,255,255,0,255,255,255,0,0,0\n"
    "paletteChosen\n1,non\n";

// Works on its own copy, so kFreshFile stays intact and calls can be nested.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // Only the first match changes, and the searched text must be present: otherwise find gives npos
  // and replace throws std::out_of_range.
  text.replace(text.find(from), from.size(), to);
  return text;
}

}  // namespace

// One run of the game on a documents folder that outlives it, with the palettes loaded.
struct Palettes {
  std::filesystem::path folder;
  Game g;
  // Declared after g because members are initialised in declaration order and the chooser is built
  // from the running game's platform, settings, records, sound and files.
  PaletteChooser palette;
  // What load() alone printed; the game has already been constructed when the capture begins.
  std::string console;
  explicit Palettes(const std::filesystem::path& documents, const std::string& device = "ipad")
      : folder(documents), g(device, {}, false, documents.string()), palette(g.game->platform(), g.game->settings, g.game->records, g.game->sound, g.game->files) {
    // GoogleTest allows one stdout capture at a time, so this one ends inside the constructor and
    // tests may start their own afterwards.
    testing::internal::CaptureStdout();
    palette.load();
    console = testing::internal::GetCapturedStdout();
  }
  // The fallback text keeps a file that could not be read apart from an empty one, which is a case
  // of its own below.
  std::string file() const { return platform::readTextFile(folder / PaletteChooser::kFileName).value_or("<none>"); }
  std::shared_ptr<platform::DisplayObject> part(const std::string& name) { return findIn(palette.panel(), name); }
  void tapAt(platform::Point p) {
    g.app.touch(p.x, p.y);
    g.app.frame();
    g.app.frame();
  }
  // Dereferences the part without a check, so open() has to come first.
  void tap(const std::string& name) { tapAt(centreOf(*part(name))); }
  void open() {
    palette.initPop();
    palette.showPop();
    g.app.frame();
  }
};

// Binary mode keeps the bytes exactly as given, which the comparisons with file() rely on. The
// temporary stream closes at the end of the statement, so the contents are on disk before a run
// reads them.
void writeFile(const std::filesystem::path& folder, const std::string& contents) {
  std::ofstream(folder / PaletteChooser::kFileName, std::ios::binary) << contents;
}

TEST(PaletteTest, FirstStartCreatesTheFileWithTheDefaultsAndPlaysPaletteOne) {
  platform::TemporaryFolder docs;
  Palettes run(docs.path());
  EXPECT_EQ(run.file(), kFreshFile);
  EXPECT_EQ(hexlume::PaletteChooserProbe::chosen(run.palette), 1);
  EXPECT_EQ(run.palette.chosenColors(), PaletteChooser::defaultColors(1));
  const RecordList& table = run.g.game->records.colors.at("colorTable1");
  // The records hold the palette flat and as text: six colours times three channels, with index 17
  // the blue of the sixth colour.
  ASSERT_EQ(table.size(), 18u);
  EXPECT_EQ(table[0], RecordValue("255"));
  EXPECT_EQ(table[17], RecordValue("255"));
  // the console tells the three steps in order
  auto init = run.console.find("init colors:"), load = run.console.find("load colors:"),
       done = run.console.find("-------------------\n", load);
  EXPECT_LT(init, load);
  // Also covers a missing "load colors:" line: load would then be npos, which passes the
  // comparison above, but a search starting at npos finds nothing.
  EXPECT_NE(done, std::string::npos);
}

TEST(PaletteTest, DamagedFilesFallBackToTheDefaultsForWhatIsWrong) {
  struct Case {
    const char* name;
    std::string contents;
    int chosen;
    std::vector<Rgb> colours;  // of the chosen palette
  };
  // Expected when the values stop after 10,20,30,40: the first colour is complete and counts, the
  // lone 40 is dropped, and the other five colours keep their defaults.
  std::vector<Rgb> edited1 = PaletteChooser::defaultColors(1);
  edited1[0] = {10, 20, 30};
  std::vector<Rgb> edited2 = PaletteChooser::defaultColors(2);
  edited2[5] = {1, 2, 3};
  // A bad value costs only what it belongs to: choice 9 falls back to palette 1, and 300,-5,31 to
  // that colour's default. The binary case passes its length of 10 because the text starts with a
  // zero byte, where a plain C string would end.
  const std::vector<Case> cases = {
      {"palette 3 chosen", replaced(kFreshFile, "1,non", "3,non"), 3, PaletteChooser::defaultColors(3)},
      {"edited colour", replaced(replaced(kFreshFile, "1,non", "2,non"), "50,50,50", "1,2,3"), 2, edited2},
      {"no such palette", replaced(kFreshFile, "1,non", "9,non"), 1, PaletteChooser::defaultColors(1)},
      {"chosen not a number", replaced(kFreshFile, "1,non", "two,non"), 1, PaletteChooser::defaultColors(1)},
      {"colour out of range", replaced(kFreshFile, "255,74,31,", "300,-5,31,"), 1, PaletteChooser::defaultColors(1)},
      {"colour not numbers", replaced(kFreshFile, "255,74,31,", "red,,31,"), 1, PaletteChooser::defaultColors(1)},
      {"palette cut inside a colour", "colorTable1\n10,20,30,40\npaletteChosen\n1,non\n", 1, edited1},
      {"keys missing", "paletteChosen\n", 1, PaletteChooser::defaultColors(1)},
      {"values before any key", "3,non\n1,2,3\n", 1, PaletteChooser::defaultColors(1)},
      {"binary", std::string("\x00\xff\x01,\n\x7f,,,\n", 10), 1, PaletteChooser::defaultColors(1)},
      {"empty", "", 1, PaletteChooser::defaultColors(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::TemporaryFolder docs;
    writeFile(docs.path(), c.contents);
    Palettes run(docs.path());
    EXPECT_EQ(run.file(), c.contents) << "loading never rewrites the file";
    EXPECT_EQ(hexlume::PaletteChooserProbe::chosen(run.palette), c.chosen);
    EXPECT_EQ(run.palette.chosenColors(), c.colours);
    // Holds even for files that name no palette at all, so code that indexes six colours can rely
    // on them.
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(hexlume::PaletteChooserProbe::colorTable(run.palette, p).size(), 6u);
    // the panel shows what the game plays
    run.open();
    // Swatch names count from 1 while the colours count from 0: with palette 3 chosen,
    // paletteSwatch3_1 must show colours[0], which is 255,0,194.
    auto swatch = run.part("paletteSwatch" + std::to_string(c.chosen) + "_1");
    ASSERT_TRUE(swatch);
    EXPECT_EQ(swatch->fill, platform::Color::rgb255(c.colours[0][0], c.colours[0][1], c.colours[0][2]));
  }
}

TEST(PaletteTest, TouchingARowPicksThePaletteSavesItAndTheNextRunPlaysIt) {
  platform::TemporaryFolder docs;
  // an edited colour in the file stays as the player left it
  writeFile(docs.path(), replaced(kFreshFile, "50,50,50", "1,2,3"));
  {
    // The inner scope ends this run before the next one starts, so the second can know the choice
    // only from the file.
    Palettes run(docs.path());
    run.open();
    EXPECT_TRUE(shownOnScreen(run.part("paletteMark1")));
    run.tap("paletteRow2");
    EXPECT_EQ(hexlume::PaletteChooserProbe::chosen(run.palette), 2);
    EXPECT_EQ(run.palette.chosenColors()[5], (Rgb{1, 2, 3}));
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(shownOnScreen(run.part("paletteMark" + std::to_string(p))), p == 2);
    // Saving replaces the chosen number and carries the edited colour along instead of writing the
    // defaults back.
    EXPECT_EQ(run.file(), replaced(replaced(kFreshFile, "50,50,50", "1,2,3"), "1,non", "2,non"));
    EXPECT_TRUE(run.palette.isShown()) << "picking leaves the panel open";
  }
  Palettes next(docs.path());
  EXPECT_EQ(hexlume::PaletteChooserProbe::chosen(next.palette), 2);
  EXPECT_EQ(next.palette.chosenColors()[5], (Rgb{1, 2, 3}));
  next.open();
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(shownOnScreen(next.part("paletteMark" + std::to_string(p))), p == 2);
}

TEST(PaletteTest, ATouchOutsideClosesThePanelATouchOnItDoesNot) {
  platform::TemporaryFolder docs;
  Palettes run(docs.path());
  run.open();
  run.tapAt({512, 384 + 200});  // on the panel, below the rows
  EXPECT_TRUE(run.palette.isShown());
  EXPECT_EQ(hexlume::PaletteChooserProbe::chosen(run.palette), 1);
  run.tapAt({run.g.p().screen().minVisibleX + 30, 30});
  EXPECT_FALSE(run.palette.isShown());
  // a hidden panel takes no touch
  run.tap("paletteRow3");
  // The row is still found in the hidden panel and touched at its centre, yet neither the choice
  // nor the file may change.
  EXPECT_EQ(hexlume::PaletteChooserProbe::chosen(run.palette), 1);
  EXPECT_EQ(run.file(), kFreshFile);
}

TEST(PaletteTest, ANumberThatIsNoPaletteIsRefused) {
  platform::TemporaryFolder docs;
  Palettes run(docs.path());
  // The numbers just outside the range 1 to 3, and a negative one. They go in through the probe,
  // and each must print its own refusal.
  for (int p : {0, 4, -1}) {
    testing::internal::CaptureStdout();
    hexlume::PaletteChooserProbe::choose(run.palette, p);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no palette"), std::string::npos);
  }
  EXPECT_EQ(hexlume::PaletteChooserProbe::chosen(run.palette), 1);
  EXPECT_EQ(run.file(), kFreshFile);
}

TEST(PaletteTest, ShapeMarksHaveAKeyOfTheirOwnThatOlderFilesLackAndLoadAsOff) {
  struct Case {
    const char* name;
    std::string contents;
    bool on;
    bool complains;
  };
  // A missing key is normal and loads silently as off; a key with an unusable value or none also
  // loads as off but must print a complaint.
  const std::vector<Case> cases = {
      {"older file without the key", kFreshFile, false, false},
      {"switched on", kFreshFile + "shapeMarks\non,non\n", true, false},
      {"switched off", kFreshFile + "shapeMarks\noff,non\n", false, false},
      {"neither on nor off", kFreshFile + "shapeMarks\nyes,non\n", false, true},
      {"key without values", kFreshFile + "shapeMarks\n", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::TemporaryFolder docs;
    writeFile(docs.path(), c.contents);
    Palettes run(docs.path());
    EXPECT_EQ(run.g.game->settings.shapeMarks, c.on);
    EXPECT_EQ(run.console.find("neither on nor off") != std::string::npos, c.complains) << run.console;
    EXPECT_EQ(run.file(), c.contents) << "loading never rewrites the file";
    EXPECT_EQ(run.palette.chosenColors(), PaletteChooser::defaultColors(1)) << "the palettes read as before";
  }
}

TEST(PaletteTest, SwitchingShapeMarksAddsOnlyTheirKeyAndTheNextRunKeepsThem) {
  platform::TemporaryFolder docs;
  {
    Palettes run(docs.path());
    EXPECT_FALSE(run.g.game->settings.shapeMarks) << "off on a first start";
    EXPECT_EQ(run.file(), kFreshFile) << "a fresh file is the one older versions wrote";
    testing::internal::CaptureStdout();
    run.palette.setShapeMarks(true);
    // Ends the capture and discards the text, keeping the saving messages out of the test output.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(run.g.game->settings.shapeMarks);
    EXPECT_EQ(run.file(), kFreshFile + "shapeMarks\non,non\n");
  }
  {
    Palettes run(docs.path());
    EXPECT_TRUE(run.g.game->settings.shapeMarks);
    testing::internal::CaptureStdout();
    hexlume::PaletteChooserProbe::choose(run.palette, 3);
    run.palette.setShapeMarks(false);
    testing::internal::GetCapturedStdout();
    // Switching off rewrites the value to off and keeps the key, and the palette picked just
    // before is saved alongside it.
    EXPECT_EQ(run.file(), replaced(kFreshFile, "1,non", "3,non") + "shapeMarks\noff,non\n");
  }
  Palettes last(docs.path());
  EXPECT_FALSE(last.g.game->settings.shapeMarks);
  EXPECT_EQ(hexlume::PaletteChooserProbe::chosen(last.palette), 3);
}

TEST(PaletteScreens, LooksRight) {
  for (const char* device : {"ipad", "iphone-tall"}) {
    platform::TemporaryFolder docs;
    // Palette 2 is chosen so that the picture shows the mark away from the default row. The test
    // itself checks only that the screenshot was taken; the look is for a person to judge.
    writeFile(docs.path(), replaced(kFreshFile, "1,non", "2,non"));
    Palettes run(docs.path(), device);
    run.open();
    EXPECT_TRUE(run.g.app.screenshot(screenshotPath(std::string("palette-") + device)));
  }
}
