// The layers hold because the suite reads every include line: a header included the wrong way
// (a record module reaching the composition root, the headless backend reaching SDL) fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "layers/IncludeRules.h"
#include "platform/Files.h"

namespace {

// One "file:line: text" line per violation, so that a failed expectation names the includes to
// mend.
std::string listed(const std::vector<layers::Violation>& found) {
  std::string out;
  for (const auto& v : found) out += v.file + ":" + std::to_string(v.line) + ": " + v.text + "\n";
  return out;
}

TEST(IncludeRules, EveryIncludeOfTheGameAndThePlatformPointsDown) {
  auto found = layers::checkTree(HEXLUME_SOURCE_DIR);
  EXPECT_TRUE(found.empty()) << "includes against the folder table (tests/layers/IncludeRules.h):\n" << listed(found);
}

// allowedFolders follows the table all the way down and includes the folder itself, so checking
// one edge at a time also finds long cycles. If A named B, B named C and C named A, the set for B
// would hold A. A folder naming itself fails for the same reason, and an empty set means the named
// folder has no rule.
TEST(IncludeRules, TheTableHasNoCycleAndNamesOnlyItsOwnFolders) {
  for (const auto& rule : layers::kFolderRules) {
    for (const auto& below : rule.includes) {
      EXPECT_FALSE(layers::allowedFolders(below).empty()) << rule.folder << " names " << below << ", which has no rule";
      EXPECT_EQ(layers::allowedFolders(below).count(rule.folder), 0u) << rule.folder << " and " << below << " include each other";
    }
  }
}

// Each case is a file of two lines whose folder comes from the path alone; nothing is read from
// disk. The cases cover quoted and angle-bracket includes, odd spacing, a folder without a rule
// and an include inside a comment.
TEST(IncludeRules, WrongWayIncludesAreCaughtAndDownwardOnesPass) {
  struct Case {
    const char* file;
    const char* line;
    bool allowed;
  } cases[] = {
      {"src/records/Highscores.h", "#include \"app/App.h\"", false},
      {"src/modes/shared/Board.h", "#include \"app/App.h\"", false},
      {"src/state/Settings.h", "#include \"records/RecordFile.h\"", false},
      {"src/panels/PauseMenu.cpp", "#include \"modes/arcade/ArcadeGame.h\"", false},
      {"src/ui/Labels.cpp", "#include \"platform/headless/HeadlessPlatform.h\"", false},
      {"src/app/App.cpp", "#include \"platform/sdl/SdlApp.h\"", false},
      {"src/ui/Colour.cpp", "#include <SDL.h>", false},
      {"platform/Scene.cpp", "#include \"platform/sdl/SdlGraphics.h\"", false},
      {"platform/headless/Dump.cpp", "  #  include <SDL_image.h>", false},
      {"platform/headless/Dump.cpp", "#include <AL/al.h>", false},
      {"platform/headless/Dump.cpp", "#include \"platform/sdl/SoundFile.h\"", false},
      {"src/newfolder/Thing.cpp", "#include \"ui/Labels.h\"", false},  // a folder the table lacks
      {"src/modes/classic/ClassicTaps.cpp", "#include \"modes/shared/Board.h\"", true},
      {"src/modes/classic/ClassicTaps.cpp", "#include \"state/GameFlags.h\"", true},
      {"src/menu/PaletteCheck.cpp", "#include \"modes/versus/VersusGame.h\"", true},
      {"src/app/App.cpp", "#include \"menu/MainMenu.h\"", true},
      {"src/main.cpp", "#include \"app/App.h\"", true},
      {"src/main.cpp", "#include \"platform/headless/raster/SoftwareRasteriser.h\"", true},
      {"platform/headless/raster/SoftwareRasteriser.cpp", "#include <SDL_image.h>", true},
      {"platform/headless/HeadlessPlatform.cpp", "#include <algorithm>", true},
      {"src/ui/Labels.cpp", "// #include \"app/App.h\" is only a comment", true},
  };
  for (const auto& c : cases) {
    auto found = layers::checkFile(c.file, std::string("#pragma once\n") + c.line + "\n");
    EXPECT_EQ(found.empty(), c.allowed) << c.file << ": " << c.line;
    if (!found.empty()) {
      EXPECT_EQ(found[0].line, 2) << c.file;
    }
  }
}

// The scanner on a tree of its own: one wrong-way include among right ones is found and named.
TEST(IncludeRules, TheScanFindsAWrongWayIncludeInATree) {
  platform::TemporaryFolder root("hexlume-layers");
  // Creates the parent folders first, since an ofstream does not. The stream is a temporary,
  // closed at the end of its statement, so the contents are on disk before the scan reads them.
  auto write = [&](const std::string& file, const std::string& contents) {
    std::filesystem::create_directories((root.path() / file).parent_path());
    std::ofstream(root.path() / file) << contents;
  };
  write("src/records/Highscores.h", "#pragma once\n#include \"state/Settings.h\"\n#include \"app/App.h\"\n");
  // Allowed over several steps: src/app reaches src/records through the menu, the modes, the
  // panels and the services.
  write("src/app/App.h", "#pragma once\n#include \"records/Highscores.h\"\n");
  write("platform/headless/Dump.cpp", "#include \"platform/Scene.h\"\n");
  write("src/records/notes.txt", "#include \"app/App.h\"\n");  // not a source file
  auto found = layers::checkTree(root.path());
  // Comparing whole violations checks the relative path, the line number and the text together,
  // and that nothing else was reported.
  ASSERT_EQ(found, (std::vector<layers::Violation>{{"src/records/Highscores.h", 3, "#include \"app/App.h\""}}))
      << listed(found);
}

}  // namespace
