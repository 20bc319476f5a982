// The executable's command line, as a player or a packager types it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "common/GameProcess.h"


TEST(CommandLine, HelpAndVersionPrintAndSucceed) {
  GameOutcome help = runGame("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--fullscreen", "--window", "--device", "--seed", "--service", "--headless", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // Where the player's files are, and the keys of the second Versus player.
  for (const char* named : {"game19.dat", "colorKey16", "desktop.cfg", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                            "8 9 0 - = / U I O P [ ] / J K L ; '"})
    EXPECT_NE(help.out.find(named), std::string::npos) << named;
  GameOutcome version = runGame("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("hexlume ") + HEXLUME_VERSION + "\n");
}

TEST(CommandLine, EveryBadValueGetsOneClearLineAndStatusTwo) {
  struct Case {
    const char* args;
    const char* says;
  } cases[] = {
      {"--seed -1", "--seed needs a whole number"},
      {"--seed 4294967296", "--seed needs a whole number"},
      {"--seed 12abc", "--seed needs a whole number"},
      {"--seed", "--seed needs a value"},
      {"--device nokia", "unknown device \"nokia\""},
      {"--headless --device nokia --script -", "unknown device \"nokia\""},
      {"--window 1280", "--window needs a size WIDTHxHEIGHT"},
      {"--window 0x0", "--window needs a size WIDTHxHEIGHT"},
      {"--window 1280x-960", "--window needs a size WIDTHxHEIGHT"},
      {"--window 99999x768", "--window needs a size WIDTHxHEIGHT"},
      {"--headless --fullscreen --script -", "--fullscreen and --window need a window"},
      {"--headless --window 800x600 --script -", "--fullscreen and --window need a window"},
      {"--script x", "--script, --trace, --login and --other-audio work only with --headless"},
      {"--windowed", "unknown option \"--windowed\""},
      {"--service", "--service needs a value"},
      {"--service ftp://127.0.0.1", "--service needs an address such as http://127.0.0.1:8080"},
      {"--headless --service 127.0.0.1:8080 --script -", "--service needs an address such as"},
      {"--headless --service http://a@b --script -", "--service needs an address such as"},
      {"--headless --login ADA --service http://127.0.0.1:9 --script -", "--login scripts the login"},
  };
  for (const auto& c : cases) {
    GameOutcome r = runGame(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.err.rfind(std::string("hexlume: ") + c.says, 0), 0u) << c.args << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
  }
}

TEST(CommandLine, WithoutADisplayTheWindowedGameSaysSoAndStops) {
  // No X, no Wayland, and no test driver asked for: SDL would fall back to drawing offscreen.
  GameOutcome r = runGame("--documents " + testing::TempDir(), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("hexlume: no display", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// Values typed on the command line come back in an error line cut as the script's words are,
// and output that cannot be written or input that never ends is a failure, never a success.
TEST(CommandLine, HostileValuesAndOutputsGetOneShortLineAndStatusTwo) {
  const std::string longValue(60'000, '7');
  const std::string cutValue = "\"" + std::string(40, '7') + "...\" (60000 bytes)";
  const std::string script = testing::TempDir() + "hexlume-cli-script-" + std::to_string(getpid()) + ".txt";
  struct Case {
    std::string args, scriptLines, says;
  } cases[] = {
      {"--seed " + longValue, "", "hexlume: --seed needs a whole number from 0 to 4294967295, not " + cutValue},
      {"--window " + longValue, "", "hexlume: --window needs a size WIDTHxHEIGHT"},
      {"--device " + longValue, "", "hexlume: unknown device " + cutValue},
      {"--" + longValue, "", "hexlume: unknown option \"--" + std::string(38, '7') + "...\" (60002 bytes)"},
      {"--headless --script /nonexistent/" + longValue, "", "hexlume: cannot read script \"/nonexistent/"},
      {"--headless --trace /nonexistent/" + longValue + " --script -", "", "hexlume: cannot write trace \"/nonexistent/"},
      {"--headless --trace /dev/full --script " + script, "wait 3000\n",
       "script line 1: could not write the trace \"/dev/full\""},
      {"--headless --script " + script, "wait 100\ndump /dev/full\n", "script line 2: could not write \"/dev/full\""},
      {"--headless --script /dev/zero", "", "script line 1: longer than 65536 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    std::ofstream(script, std::ios::binary) << c.scriptLines;
    GameOutcome r = runGame(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, c.says.size()), c.says) << r.err.substr(0, 300);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 300);
    EXPECT_LT(r.err.size(), 300u);
  }
  std::remove(script.c_str());
}

// A documents folder that cannot be made is named in every line that fails on it: cut, or a
// path of many kilobytes would fill the console once per save.
TEST(CommandLine, AHugeDocumentsPathIsCutInEveryLineThatNamesIt) {
  const std::string script = testing::TempDir() + "hexlume-cli-docs-" + std::to_string(getpid()) + ".txt";
  std::ofstream(script) << "wait 3000\n";
  GameOutcome r = runGame("--headless --documents /tmp/" + std::string(60'000, 'd') + " --script " + script);
  std::remove(script.c_str());
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 300);
  std::istringstream lines(r.out);
  int naming = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LT(line.size(), 300u) << line.substr(0, 300);
    naming += line.find("\"/tmp/dddd") != std::string::npos;
  }
  EXPECT_GE(naming, 1) << "the folder that could not be made is named";
}
