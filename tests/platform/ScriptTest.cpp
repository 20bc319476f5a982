/*
 * Feeds small text scripts to ScriptRunner and checks what they do to a headless platform: the
 * touches that arrive, the clock, the output written, and the error line that stops a bad script.
 * A script that runs to its end or to quit gives status 0; a line that is malformed or fails gives
 * 2, with its number on the error stream. Later tests read the JSON dump of the object tree, check
 * the string and number writers for it, and compare screenshots byte for byte. Time lives in the
 * platform, not in the runner, so cases that count from zero build a fresh one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "Fixture.h"
#include "platform/NativeUI.h"
#include "platform/headless/Dump.h"
#include "platform/headless/ScriptRunner.h"

using namespace platform;
using platform::headless::HeadlessPlatform;
using platform::headless::ScriptRunner;

namespace {
struct ScriptResult {
  int status;
  std::string out, err;
};
ScriptResult runScript(HeadlessPlatform& app, const std::string& script) {
  std::ostringstream out, err;
  std::istringstream in(script);
  ScriptRunner runner(app, out, err);
  int status = runner.run(in);
  return {status, out.str(), err.str()};
}
}  // namespace

TEST_F(HeadlessTest, ScriptDrivesTimeAndFingers) {
  auto r = rect(300, 300, 100, 100, "r");
  listen(r, true);
  ScriptResult run = runScript(app, "# a comment\nwait 100\ntouch 300 300  # tap\nat 1000\npress 300 300\nmove 310 300\nrelease 310 300\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(log, (std::vector<std::string>{"r:began:0", "r:ended:0", "r:began:0", "r:moved:0", "r:ended:0"}));
  EXPECT_GE(p.getTimer(), 1000.0);
}

TEST_F(HeadlessTest, BadScriptLinesStopWithTheirLineNumber) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"wait 10\njump 3\n", "script line 2: unknown command \"jump\""},
      {"touch 10\n", "script line 1: \"touch\" takes 2 numbers"},
      {"\n\nwait ten\n", "script line 3: \"ten\" is not a number"},
      {"wait 500\nat 100\n", "script line 2: time 100 has already passed"},
      {"key home\n", "script line 1: \"key\" knows only \"back\""},
      {"touches 1 2 3\n", "script line 1: \"touches\" takes pairs of numbers X Y"},
      {"wait -5\n", "script line 1: \"wait\" needs a time of 0 or more"},
      {"wait -0.001\n", "script line 1: \"wait\" needs a time of 0 or more"},
      // Run frame by frame these would take minutes or never end.
      {"wait 1e10\n", "script line 1: \"wait\" goes at most 86400000 ms (a day) at a time"},
      {"wait 1e15\n", "script line 1: \"wait\" goes at most 86400000 ms (a day) at a time"},
      {"wait 1e999\n", "script line 1: \"1e999\" is not a number"},
      {"at -1\n", "script line 1: time -1 has already passed"},
      {"wait 10\nat 1e15\n", "script line 2: time 1e15 lies more than 86400000 ms (a day) ahead"},
      {"clear now\n", "script line 1: \"clear\" takes nothing"},
  };
  for (const auto& c : cases) {
    // These cases need a clock at 0: on a shared app the time left by one script would change what
    // "at" means for the next.
    HeadlessPlatform fresh{platform::headless::withScreenshots({"ipad", 1, "", HEXLUME_ASSET_DIR})};
    ScriptResult run = runScript(fresh, c.script);
    EXPECT_EQ(run.status, 2) << c.script;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST_F(HeadlessTest, TheLongestWaitAndAtRunAndLongerOnesAreBadLines) {
  // A day is 24 * 60 * 60 * 1000 = 86400000 ms. Half a millisecond more is refused and must leave
  // the clock alone, so the next script's "at" lies exactly a day ahead and passes; its "wait" is
  // then refused too, and the clock stays at one day.
  EXPECT_EQ(runScript(app, "at 86400000.5\n").status, 2);
  ScriptResult run = runScript(app, "at 86400000\nwait 86400000.5\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("script line 2: \"wait\" goes at most"), std::string::npos) << run.err;
  EXPECT_DOUBLE_EQ(p.getTimer(), 86400000.0);
}

TEST_F(HeadlessTest, AnErrorLineCutsTheWordItEchoes) {
  // Just under the longest line a script may have.
  const std::string huge(60'000, 'x'), hugeZero(60'000, '0');
  const std::string quotedCut = "\"" + std::string(40, 'x') + "...\" (60000 bytes)";
  const struct {
    std::string script, message;
  } cases[] = {
      {huge + "\n", "unknown command " + quotedCut},
      {"wait " + huge + "\n", quotedCut + " is not a number"},
      {"touch 1 " + huge + "\n", quotedCut + " is not a number"},
      {"keys w " + huge + "\n", "unknown key " + quotedCut},
      {"wait 100\nat " + hugeZero + "\n", "time " + std::string(40, '0') + "... (60000 bytes) has already passed"},
      {"type " + huge + "\xff\n", std::string("\"type\" needs UTF-8 text, not \"") + std::string(40, 'x') + "...\" (60001 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    HeadlessPlatform fresh{platform::headless::withScreenshots({"ipad", 1, "", HEXLUME_ASSET_DIR})};
    ScriptResult run = runScript(fresh, c.script);
    EXPECT_EQ(run.status, 2);
    EXPECT_LT(run.err.size(), 200u) << run.err.substr(0, 200);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err.substr(0, 200);
  }
}

namespace {
// Serves one byte over and over, as /dev/zero does, and counts how many were taken.
struct EndlessBytes : std::streambuf {
  char byte;
  // The limit ends the stream at last, so that a runner without a bound of its own fails the test
  // rather than hanging it.
  std::size_t served = 0, limit;
  EndlessBytes(char b, std::size_t most) : byte(b), limit(most) {}
  int_type underflow() override {
    if (served >= limit) return traits_type::eof();
    // The get area is this one byte, so the reader must come back for each next one, and served
    // counts what it took.
    setg(&byte, &byte, &byte + 1);
    ++served;
    return traits_type::to_int_type(byte);
  }
};
}  // namespace

// A line is at most 64 KiB, as a record line is: a stream without line feeds stops the script
// with the line's number, having read no more than one line's worth.
TEST_F(HeadlessTest, AScriptLineLongerThan64KiBStopsTheScript) {
  const std::size_t longest = 64 * 1024;
  // "wait 1" is 6 bytes, so 65530 spaces bring the line to exactly 65536; one space more makes
  // 65537 and is refused. The line feed does not count.
  const std::string fits = "wait 1" + std::string(longest - 6, ' ');
  struct Case {
    std::string script;
    int status;
    std::string message;
  } cases[] = {
      {fits + "\nwait 1\n", 0, ""},
      {fits + " \nwait 1\n", 2, "script line 1: longer than 65536 bytes"},
      {"wait 1\n# a note\n" + std::string(longest + 1, '#') + "\n", 2, "script line 3: longer than 65536 bytes"},
  };
  for (const auto& c : cases) {
    HeadlessPlatform fresh{platform::headless::withScreenshots({"ipad", 1, "", HEXLUME_ASSET_DIR})};
    ScriptResult run = runScript(fresh, c.script);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << run.err.substr(0, 200);
  }
  for (char endless : {'\0', 'w', ' '}) {
    EndlessBytes bytes(endless, 10 * longest);
    std::istream in(&bytes);
    std::ostringstream out, err;
    EXPECT_EQ(ScriptRunner(app, out, err).run(in), 2);
    EXPECT_EQ(err.str(), "script line 1: longer than 65536 bytes\n");
    // One byte past the limit may be read, since the runner cannot tell sooner that the line is
    // too long.
    EXPECT_LE(bytes.served, longest + 1) << "the whole stream was read into one line";
  }
}

// What cannot be written says so and stops the script; a run that lost its output is no success.
TEST_F(HeadlessTest, DumpsAndScreenshotsThatCannotBeWrittenStopTheScript) {
  // On Linux /dev/full opens normally and fails each write for lack of space, so the error shows
  // when data is written and not at opening. In the long path, 300 letters and the 7 bytes of
  // "/x.json" give 307.
  struct Case {
    std::string script;
    bool brokenOutput;
    std::string message;
  } cases[] = {
      {"dump /dev/full\n", false, "script line 1: could not write \"/dev/full\" (No space left on device)"},
      {"wait 10\nscreenshot /dev/full\n", false, "script line 2: could not write \"/dev/full\""},
      {"dump /nonexistent-folder/d.json\n", false, "script line 1: could not write \"/nonexistent-folder/d.json\""},
      {"dump " + std::string(300, 'd') + "/x.json\n", false,
       "script line 1: could not write \"" + std::string(40, 'd') + "...\" (307 bytes)"},
      {"wait 10\ndump -\nwait 10\n", true, "script line 2: could not write the dump to standard output"},
  };
  for (const auto& c : cases) {
    HeadlessPlatform fresh{platform::headless::withScreenshots({"ipad", 1, "", HEXLUME_ASSET_DIR})};
    std::ostringstream good, err;
    std::ostream broken(nullptr);  // every write fails, as on a full disk
    std::istringstream in(c.script);
    // GoogleTest allows one capture of stdout at a time, so this one must be taken back before the
    // next case. The captured text itself is dropped.
    testing::internal::CaptureStdout();
    int status = ScriptRunner(fresh, c.brokenOutput ? broken : good, err).run(in);
    testing::internal::GetCapturedStdout();
    const std::string errors = err.str();
    EXPECT_EQ(status, 2) << c.message;
    EXPECT_EQ(errors.substr(0, c.message.size()), c.message) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  }
}

TEST_F(HeadlessTest, TypedBytesThatAreNotUtf8AreABadLineAndReachNoField) {
  auto field = p.native().newTextField(512, 300, 400, 50);
  field->setText("ZOE");
  p.native().setKeyboardFocus(field);
  // A byte that UTF-8 never uses, an overlong form of a slash, a surrogate, and a three-byte
  // character without its last byte. Two of them follow valid letters, which must not be typed
  // either: one bad byte refuses the whole text.
  for (const char* bytes : {"\xff", "AB\xc0\xaf", "\xed\xa0\x80", "X\xe2\x82"}) {
    ScriptResult run = runScript(app, std::string("type ") + bytes + "\n");
    EXPECT_EQ(run.status, 2) << bytes;
    EXPECT_EQ(run.err.rfind("script line 1: \"type\" needs UTF-8 text, not \"", 0), 0u) << run.err;
    EXPECT_TRUE(isValidUtf8(run.err)) << "the error line echoes the bytes as text";
    EXPECT_EQ(field->text(), "ZOE");
  }
}

TEST_F(HeadlessTest, QuitEndsTheScriptAndLaterLinesDoNotRun) {
  ScriptResult run = runScript(app, "wait 100\nquit\nwait 5000\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_LT(p.getTimer(), 200.0);
}

TEST_F(HeadlessTest, DumpListsTheTreeWithSceneAndOverlay) {
  auto r = rect(100, 100, 50, 50, "pauseButton");
  r->setFillColor(10, 20, 30);
  r->blendMode = BlendMode::add;
  p.display().newText(&p.stage(), "G O", 500, 300, "FuturaBT-Bold", 30)->name = "goText";
  ScriptResult run = runScript(app, "dump -\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
  EXPECT_NE(run.out.find("\"scene\":null,\"overlay\":null"), std::string::npos);
  // The position is the centre, so a box 50 wide at 100 spans 75 to 125. The closing brace in the
  // expected text also pins that no further field follows.
  EXPECT_NE(run.out.find("{\"type\":\"rect\",\"name\":\"pauseButton\",\"bounds\":[75,75,125,125],\"visible\":true,"
                         "\"alpha\":1,\"tint\":[10,20,30],\"blend\":\"add\"}"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"type\":\"text\",\"name\":\"goText\",\"text\":\"G O\""), std::string::npos);
}

// What a reader of the dump needs to judge a picture of the frame: which objects take touches,
// which fills are see-through, and the visible area the picture shows.
TEST_F(HeadlessTest, DumpTellsTouchTargetsSeeThroughFillsAndTheVisibleArea) {
  auto zone = rect(100, 100, 50, 50, "pauseZone");
  // 51 of 255 is 0.2, the fillAlpha expected below. The opaque card without a listener shows
  // neither touch nor fillAlpha: its entry ends right after the blend.
  zone->setFillColor(0, 0, 0, 51);
  zone->addTouchListener([](const platform::TouchEvent&) { return true; });
  rect(300, 100, 50, 50, "card");
  ScriptResult run = runScript(app, "dump -\n");
  EXPECT_NE(run.out.find("\"name\":\"pauseZone\",\"bounds\":[75,75,125,125],\"visible\":true,\"alpha\":1,\"touch\":true,"
                         "\"tint\":[0,0,0],\"blend\":\"normal\",\"fillAlpha\":0.2}"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"name\":\"card\",\"bounds\":[275,75,325,125],\"visible\":true,\"alpha\":1,\"tint\":[255,255,255],"
                         "\"blend\":\"normal\"}"),
            std::string::npos)
      << run.out;
  const platform::ScreenMetrics& screen = p.screen();
  // The expected text has a comma straight after the whole part, so this holds while minVisibleX
  // has no fraction.
  std::string area = "\"visibleArea\":[" + std::to_string(int(screen.minVisibleX)) + ",";
  EXPECT_NE(run.out.find(area), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"pixelsPerUnit\":"), std::string::npos) << run.out;
}

// Bounds come from one walk down the tree; nested, scaled and turned groups must still give
// each node its own box in content units, and a group the union of its children's.
TEST_F(HeadlessTest, DumpBoundsOfNestedGroupsAreInContentUnits) {
  auto outer = p.display().newGroup(&p.stage());
  outer->x = 100;
  outer->xScale = outer->yScale = 2;
  auto inner = p.display().newGroup(outer.get());
  inner->y = 10;
  inner->rotation = 90;
  // Turned by 90 degrees, the 20 x 10 box is 10 wide and 20 tall; inner moves it to y 0..20, and
  // outer doubles it and adds 100 to x, which gives 90..110 by 0..40.
  rect(0, 0, 20, 10, "deep", inner.get());
  // Spans 45..55 by -5..5 in outer, so 190..210 by -10..10 on the stage. Its union with inner's
  // box gives outer's own bounds, 90, -10, 210, 40.
  rect(50, 0, 10, 10, "beside", outer.get());
  std::string dump = app.dump();
  for (const char* expected : {"\"name\":\"deep\",\"bounds\":[90,0,110,40]", "\"name\":\"beside\",\"bounds\":[190,-10,210,10]",
                               "{\"type\":\"group\",\"bounds\":[90,0,110,40],"})
    EXPECT_NE(dump.find(expected), std::string::npos) << expected << " in " << dump;
  EXPECT_NE(dump.find("{\"type\":\"group\",\"bounds\":[90,-10,210,40],"), std::string::npos) << dump;
}

// Each kind of node shows its own fields: a rounded frame its stroke, an image its file, a text
// its words, and a text field (a group of its own kind) its parts.
TEST_F(HeadlessTest, DumpGivesEachKindOfNodeItsOwnFields) {
  auto card = p.display().newRoundedRect(&p.stage(), 100, 100, 40, 20, 4);
  card->name = "card";
  card->strokeWidth = 2;
  card->setStrokeColor(1, 2, 3);
  p.display().newImageRect(&p.stage(), "img/bg.jpg", 1364, 768)->name = "back";
  auto field = p.native().newTextField(512, 600, 300, 50);
  field->name = "field";
  field->setText("AB");
  std::string dump = app.dump();
  for (const char* expected : {"{\"type\":\"roundedRect\",\"name\":\"card\",", "\"blend\":\"normal\",\"stroke\":[1,2,3]}",
                               "{\"type\":\"image\",\"name\":\"back\",\"file\":\"img/bg.jpg\",",
                               "{\"type\":\"group\",\"name\":\"field\",", "\"name\":\"textFieldText\",\"text\":\"AB\""})
    EXPECT_NE(dump.find(expected), std::string::npos) << expected << " in " << dump;
}

// Names and texts are the game's own or the player's: whatever they hold, the dump stays JSON.
TEST(DumpStrings, EscapeWhatJsonCannotHoldAsItIs) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", R"("")"},
      {"G A M E  O V E R", R"("G A M E  O V E R")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"two\nlines\r\tend", R"("two\nlines\r\tend")"},
      {std::string("bell\x07 and nul") + '\0', R"("bell\u0007 and nul\u0000")"},
      {"caf\xc3\xa9 \xe2\x9c\x93", "\"caf\xc3\xa9 \xe2\x9c\x93\""},  // UTF-8 passes as it is
  };
  for (const auto& c : cases) EXPECT_EQ(platform::headless::jsonString(c.in), c.out) << c.in;
}

// Dumps print numbers rounded to thousandths as "%.10g" would print them.
TEST(DumpNumbers, MatchThePrintfForm) {
  // Some awkward spots: -0.0004 rounds to a negative zero, which printf shows as -0; 1e-9 rounds
  // to 0; and 1e12 has more than ten digits, so %.10g switches to an exponent.
  std::vector<double> values = {0, -0.0, 0.0004, -0.0004, 0.0005, -0.0006, 1, -1, 0.5, 0.333333, 2.0 / 3,
                                1234.5675, -1234.5685, 999.9996, 999999.9994, 1e6, 1234567.891, -98765432.1,
                                1e12, 1e-9, 768, 1024.25};
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> any(-5000, 5000);
  for (int i = 0; i < 2000; ++i) values.push_back(any(rng));
  for (double v : values) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.10g", std::round(v * 1000) / 1000);
    std::string got;
    platform::headless::appendJsonNumber(got, v);
    EXPECT_EQ(got, expected) << "for " << v;
  }
}

TEST(Determinism, SameSeedAndScriptGiveTheSameScreenshotBytes) {
  auto shot = [](unsigned seed, const std::string& file) {
    HeadlessPlatform app{platform::headless::withScreenshots({"ipad", seed, "", HEXLUME_ASSET_DIR})};
    Platform& p = app.platform();
    // Confetti placed by the seeded generator, moved by tweens, added by a timer.
    p.timer().schedule(50, [&p] {
      auto r = p.display().newRect(&p.stage(), p.random(1024), p.random(768), 40, 40);
      r->setFillColor(p.random(255), p.random(255), p.random(255));
      r->rotation = p.random(90);
      p.transition().to(r, {.x = double(p.random(1024)), .alpha = 0.5}, {.time = 700, .easing = Easing::outBounce});
    }, 30);
    p.display().newText(&p.stage(), "H E X L U M E", 512, 384, "Futura-Light", 60);
    std::istringstream in("wait 900\nscreenshot " + file + "\n");
    std::ostringstream out, err;
    EXPECT_EQ(ScriptRunner(app, out, err).run(in), 0) << err.str();
    std::ifstream f(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  std::string dir = ::testing::TempDir();
  // The shots compared come from one build and one run. The order in which a call's random
  // arguments are evaluated is left to the compiler, so another build may give other bytes for the
  // same seed.
  std::string a = shot(42, dir + "/det-a.png"), b = shot(42, dir + "/det-b.png"), c = shot(43, dir + "/det-c.png");
  // A file that could not be read gives an empty string, and two of those would compare equal.
  ASSERT_GT(a.size(), 1000u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}
