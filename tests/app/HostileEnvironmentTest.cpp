// The game on hostile ground: a documents folder it cannot write, a full disk, a documents path
// that is a file, no assets, no audio device. Each time the game starts, reaches Classic and
// plays; the trouble gets a console line per failed operation (never a flood, never silence);
// and no stored record is lost.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/App.h"
#include "platform/Files.h"
#include "platform/FolderLock.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/raster/SoftwareRasteriser.h"
#include "platform/sdl/SdlApp.h"

namespace {

namespace fs = std::filesystem;
using platform::headless::HeadlessPlatform;

// A missing file reads as a marker text, so a comparison tells it apart from a file that exists
// but is empty.
std::string bytes(const fs::path& path) { return platform::readTextFile(path).value_or("<no file>"); }

// Counts lines, not occurrences: a line that holds the part twice adds one.
int linesWith(const std::string& console, const std::string& part) {
  int count = 0;
  std::istringstream lines(console);
  for (std::string line; std::getline(lines, line);) count += line.find(part) != std::string::npos;
  return count;
}

// A player's session: the menu, a name, a score in each table, then a Classic game.
struct Session {
  HeadlessPlatform app;
  std::unique_ptr<hexlume::App> game;
  std::string console;

  // Standard output is captured from here until finish(). GoogleTest allows one such capture at a
  // time, so a Session has to be finished before the next one is made.
  Session(const std::string& documents, const std::string& assets = HEXLUME_ASSET_DIR)
      : app(platform::headless::withScreenshots({"ipad", 3, documents, assets})) {
    testing::internal::CaptureStdout();
    app.platform().queueSystem(platform::SystemEvent::applicationStart);
    game = std::make_unique<hexlume::App>(app.platform());
    app.advance(8000);  // the main menu has come in and takes touches
  }
  ~Session() { finish(); }
  // Makes three changes that are saved, the name and one score in each table, which is where the
  // tests on unwritable folders get their count of 3. The rest walks from the menu into Classic
  // and touches the board.
  void play() {
    game->highscores.enterName(512, 384, game->highscores.playerName());
    // The field is emptied first so that the typed letters make up the whole name instead of
    // joining the one already there.
    app.platform().native().focusedField()->setText("");
    app.platform().queueText("ZOE");
    app.platform().queueKey(platform::Key::enter);
    app.frame();
    game->highscores.recordScore("highscores", 4321);
    game->highscores.recordScore("highscores2", 1234);
    tapNamed("playZone");
    app.advance(1500);
    tapNamed("classicButtonZone");
    app.advance(1500);
    app.touch(512, 384);
    app.touches({{400, 300}, {600, 450}, {512, 384}});
    app.advance(5000);
  }
  // Several objects can share a name, so the first one that takes touches is used. When there is
  // none the test is marked as failed but runs on.
  void tapNamed(const std::string& name) {
    for (auto& o : app.findAll(name))
      if (o->receivesTouches()) {
        platform::Bounds b = o->contentBounds();
        app.touch((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        return;
      }
    ADD_FAILURE() << "nothing named " << name << " takes touches";
  }
  std::string scene() { return app.platform().scenes().currentName(); }
  // Can be called again, as the destructor does after a test has called it: the capture is ended
  // only while game is set, and later calls return the same text. The text is taken before the App
  // is destroyed, so anything printed during its teardown is not in it.
  std::string finish() {
    if (game) console = testing::internal::GetCapturedStdout();
    game.reset();
    return console;
  }
};

// A fresh documents folder holding the files a first start writes, then a name of the player's.
struct StoredRecords {
  platform::TemporaryFolder folder{"hexlume-hostile"};
  fs::path gameFile = folder.path() / "game19.dat";
  fs::path paletteFile = folder.path() / "colorKey16";
  std::string game, palette;

  // The inner block ends the first session, and with it the output capture, before the files are
  // read and before a test starts a Session of its own.
  StoredRecords() {
    {
      Session first(folder.path().string());
      first.game->highscores.recordScore("highscores", 999);
      first.finish();
    }
    game = bytes(gameFile);
    palette = bytes(paletteFile);
  }
  // Compares the files byte for byte with what the first session left, then rejects any other name
  // in the folder, such as a temporary file from a failed save.
  void expectKept() {
    EXPECT_EQ(bytes(gameFile), game) << "the record file was changed or lost";
    EXPECT_EQ(bytes(paletteFile), palette);
    for (const auto& entry : fs::directory_iterator(folder.path()))
      EXPECT_TRUE(entry.path() == gameFile || entry.path() == paletteFile || entry.path().filename() == "filler" ||
                  entry.path().filename() == platform::kFolderLockFile)
          << "left behind: " << entry.path();
  }
};

// Root passes every permission check, so a read-only folder or a full disk has to be a file
// system of its own: mounted in a mount namespace of this test process only, gone with it.
bool privateMounts(std::string& why) {
  if (geteuid() != 0) {
    why = "mounting needs root";
    return false;
  }
  // The order matters: the process first gets its own copy of the mount table, then every mount in
  // it is made private. Without the second step a mount made here could still propagate to the
  // system outside. The change lasts as long as the process, so it also holds for tests that run
  // later in it.
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why = std::string("no mount namespace: ") + std::strerror(errno);
    return false;
  }
  return true;
}

// Call this before finish(), which destroys the App that the second check reads.
void expectPlayed(Session& s) {
  EXPECT_EQ(s.scene(), "game") << "the player could not reach Classic";
  EXPECT_EQ(s.game->highscores.playerName(), "ZOE") << "the game goes on with the typed name";
}

TEST(HostileEnvironment, AReadOnlyDocumentsFolderKeepsItsRecordsAndTheGamePlays) {
  StoredRecords stored;
  const std::string folder = stored.folder.path().string();
  if (geteuid() == 0) {
    std::string why;
    if (!privateMounts(why)) GTEST_SKIP() << why;
    // Two calls are needed because the kernel ignores the read-only flag when a bind mount is
    // first made; only the remount applies it.
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      GTEST_SKIP() << "cannot mount the folder read-only: " << std::strerror(errno);
  } else {
    fs::permissions(stored.folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
  }
  Session s(folder);
  s.play();
  expectPlayed(s);
  std::string console = s.finish();
  EXPECT_EQ(linesWith(console, "not saved"), 3) << "one line for each of the three saves:\n" << console;
  EXPECT_NE(console.find("Read-only file system"), std::string::npos) << console;
  if (geteuid() == 0) umount(folder.c_str());
  // Comes after the unmount because changing permissions on a read-only mount fails, and this
  // overload throws on failure. The folder must also be writable again before the fixture can
  // delete it.
  fs::permissions(stored.folder.path(), fs::perms::owner_all);
  stored.expectKept();
}

TEST(HostileEnvironment, AFullDiskKeepsTheRecordsWholeAndTheGamePlays) {
  std::string why;
  if (!privateMounts(why)) GTEST_SKIP() << "no small file system to fill: " << why;
  platform::TemporaryFolder mountPoint("hexlume-full");
  const std::string folder = mountPoint.path().string();
  // The size is small enough to fill at once: 64k is sixteen blocks of 4096 bytes.
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs: " << std::strerror(errno);
  std::string game, palette;
  {
    // Runs while there is still room, so that complete record files exist for the full disk to
    // endanger.
    Session first(folder);
    first.finish();
  }
  game = bytes(mountPoint.path() / "game19.dat");
  palette = bytes(mountPoint.path() / "colorKey16");
  {
    // Filled to the last block.
    std::ofstream filler(mountPoint.path() / "filler", std::ios::binary);
    std::string block(4096, 'x');
    // Flushing after each block sends it to the file system at once, so the loop stops at the
    // first block that does not fit instead of leaving the error hidden in the stream's buffer.
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {}
  }
  Session s(folder);
  s.play();
  expectPlayed(s);
  std::string console = s.finish();
  EXPECT_EQ(linesWith(console, "not saved"), 3) << console;
  EXPECT_NE(console.find("No space left on device"), std::string::npos) << console;
  EXPECT_EQ(bytes(mountPoint.path() / "game19.dat"), game);
  EXPECT_EQ(bytes(mountPoint.path() / "colorKey16"), palette);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(mountPoint.path())) ++files;
  // The four are game19.dat, colorKey16, filler and the lock file.
  EXPECT_EQ(files, 4) << "no temporary file is left beside the records and the lock file";
  // Detaching works even if something on the mount is still open, which matters because the
  // platform inside s lives until the end of the test. It has to happen before mountPoint removes
  // its directory.
  umount2(folder.c_str(), MNT_DETACH);
}

TEST(HostileEnvironment, ADocumentsPathThatIsAFileIsLeftAloneAndTheGamePlays) {
  platform::TemporaryFolder folder("hexlume-hostile");
  const fs::path notAFolder = folder.path() / "documents";
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // session starts.
  std::ofstream(notAFolder) << "someone else's file\n";
  Session s(notAFolder.string());
  s.play();
  expectPlayed(s);
  std::string console = s.finish();
  // One line for the whole session, although play() makes three changes that would be saved.
  EXPECT_EQ(linesWith(console, "cannot be created"), 1) << console;
  EXPECT_EQ(bytes(notAFolder), "someone else's file\n");
}

TEST(HostileEnvironment, WithoutItsAssetsTheGamePlaysAndNamesEachMissingFileOnce) {
  StoredRecords stored;
  platform::TemporaryFolder noAssets("hexlume-no-assets");
  Session s(stored.folder.path().string(), noAssets.path().string());
  s.play();
  expectPlayed(s);
  std::string console = s.finish();
  EXPECT_GT(linesWith(console, "could not be"), 0) << "the missing files are named";
  std::istringstream lines(console);
  std::vector<std::string> warnings;
  for (std::string line; std::getline(lines, line);)
    if (line.find("WARNING") != std::string::npos) warnings.push_back(line);
  // Sorting brings equal lines together, so adjacent_find sees repeats that were printed far
  // apart: a, b, a becomes a, a, b.
  std::sort(warnings.begin(), warnings.end());
  // The iterator in the message is dereferenced only when the check fails, and then it points at a
  // real line, never at the end.
  EXPECT_EQ(std::adjacent_find(warnings.begin(), warnings.end()), warnings.end())
      << "a missing file is named again: " << *std::adjacent_find(warnings.begin(), warnings.end());
  auto saved = hexlume::parseRecord(bytes(stored.gameFile));
  EXPECT_EQ(saved["playerName"].front().text(), "ZOE") << "the records are kept as always";
}

TEST(HostileEnvironment, WithoutAnAudioDeviceTheWindowGamePlaysSilentlyAfterOneLine) {
  // No driver of that name: OpenAL finds no device at all.
  setenv("ALSOFT_DRIVERS", "hexlume-no-such-driver", 1);
  // Both variables are set before SdlApp is built, because the libraries read them when they
  // start. They stay set for the rest of the process.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  platform::TemporaryFolder documents("hexlume-hostile");
  testing::internal::CaptureStdout();
  platform::sdl::SdlOptions options;
  options.documentsDir = documents.path().string();
  options.softwareRenderer = true;
  platform::sdl::SdlApp window(options);
  if (!window.ok()) {
    // The capture must be ended before the skip returns, or the next test that starts one would
    // abort.
    testing::internal::GetCapturedStdout();
    GTEST_SKIP() << "no video driver";
  }
  window.platform().queueSystem(platform::SystemEvent::applicationStart);
  auto game = std::make_unique<hexlume::App>(window.platform());
  double now = 0;
  // Time comes from the loop and not from a clock: 200 steps of 1000/60 ms take the game to about
  // 3333 ms.
  for (int frame = 0; frame < 200; ++frame) window.step(now += 1000.0 / 60);
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(window.platform().scenes().currentName(), "mainmenu");
  EXPECT_EQ(linesWith(console, "Audio:"), 1) << console;
  EXPECT_EQ(linesWith(console, "no audio device"), 1) << console;
  EXPECT_NE(bytes(documents.path() / "game19.dat"), "<no file>") << "the records are kept as always";
}

}  // namespace
