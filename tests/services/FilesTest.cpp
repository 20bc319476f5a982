// The documents directory and the whole-file writes the record store relies on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "platform/Files.h"
#include "platform/sdl/DesktopDocuments.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Counts direct entries without descending, and a folder counts as one like a file does.
int filesIn(const fs::path& folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

TEST(FilesDocuments, NamesFilesInsideItsFolderOnly) {
  TemporaryFolder temporary;
  // Neither "nested" nor "docs" exists yet, so the constructor has to create both levels for the
  // next check to hold.
  Documents documents(temporary.path() / "nested" / "docs");
  EXPECT_TRUE(fs::is_directory(documents.folder()));
  EXPECT_EQ(documents.pathFor("game19.dat"), documents.folder() / "game19.dat");
  EXPECT_EQ(documents.pathFor("colorKey16"), documents.folder() / "colorKey16");
  // These names are empty, stand for a folder, or lead to another one. The absolute one matters
  // because joining a folder with an absolute path drops the folder altogether.
  for (const char* bad : {"", ".", "..", "../game19.dat", "/etc/passwd", "sub/file"}) {
    // Captured anew for each name, so a message printed for one bad name cannot hide silence about
    // another.
    testing::internal::CaptureStdout();
    EXPECT_EQ(documents.pathFor(bad), fs::path()) << bad;
    EXPECT_NE(testing::internal::GetCapturedStdout(), "") << bad;
  }
  // A refused name yields an empty path, and callers may pass that straight on: reading must then
  // give no value and writing must report failure.
  EXPECT_FALSE(readTextFile(documents.pathFor("..")).has_value());
  EXPECT_FALSE(writeTextFileAtomically(documents.pathFor(".."), "x"));
}

TEST(FilesTemporaryFolder, EachIsFreshAndGoesAwayWithEverythingInIt) {
  fs::path kept;
  {
    TemporaryFolder a, b;
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(fs::is_directory(a.path()));
    EXPECT_EQ(filesIn(a.path()), 0);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the folder is moved.
    std::ofstream(a.path() / "game19.dat") << "name=PLAYER\n";
    TemporaryFolder moved(std::move(a));
    EXPECT_TRUE(fs::exists(moved.path() / "game19.dat")) << "moving keeps the folder";
    // Read from moved, which owns the folder now. The block then ends and destroys all three
    // objects, and the check after it shows that the moved folder went with its new owner.
    kept = moved.path();
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(FilesAtomicWrite, ReplacesTheWholeFileAndLeavesNothingBehind) {
  TemporaryFolder folder;
  fs::path file = folder.path() / "game19.dat";
  EXPECT_FALSE(readTextFile(file).has_value());
  ASSERT_TRUE(writeTextFileAtomically(file, "first version, rather long\n"));
  // The length is given because of the zero byte: 6 characters up to the newline, the zero and 6
  // more make 13, while a plain literal would end after 6. The text is also shorter than the first
  // version, so a leftover tail would show in the comparison.
  ASSERT_TRUE(writeTextFileAtomically(file, std::string("short\n\0binary", 13)));
  // The result is an optional, so a failed read compares unequal as well.
  EXPECT_EQ(readTextFile(file), std::string("short\n\0binary", 13));
  EXPECT_EQ(filesIn(folder.path()), 1) << "no temporary file is left";
  // An empty file is a valid one: it must read back as an empty string, not as no value like the
  // missing file above.
  ASSERT_TRUE(writeTextFileAtomically(file, ""));
  EXPECT_EQ(readTextFile(file), "");
}

TEST(FilesAtomicWrite, AFailedWriteSaysSoAndKeepsWhatWasThere) {
  TemporaryFolder folder;
  // Renaming a file over a folder that holds something fails after the data was written.
  fs::path blocked = folder.path() / "game19.dat";
  fs::create_directory(blocked);
  std::ofstream(blocked / "inside") << "old";
  // Two kinds of failure follow: the target is a folder that isn't empty, then the target's own
  // folder doesn't exist. Each has to return false and print exactly one line.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(writeTextFileAtomically(blocked, "new"));
  EXPECT_FALSE(writeTextFileAtomically(folder.path() / "missing" / "game19.dat", "new"));
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 2) << console;
  EXPECT_EQ(readTextFile(blocked / "inside"), "old");
  // The one entry counted is the blocked folder itself.
  EXPECT_EQ(filesIn(folder.path()), 1) << "the temporary file was removed";
}

TEST(FilesDesktop, DocumentsLiveInTheUsersDataFolder) {
  TemporaryFolder home;
  // Points the lookup at a temporary home, so the test leaves the user's real data folder alone.
  setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  fs::path documents = desktopDocumentsFolder();
  unsetenv("XDG_DATA_HOME");
  // The closing "" gives the expected path a trailing slash, and normalizing keeps it. A path with
  // that slash differs from one without it, so the function's result has to end in a separator
  // too.
  EXPECT_EQ(fs::path(documents.string()).lexically_normal(),
            (home.path() / "Korvani" / "Hexlume" / "").lexically_normal());
  EXPECT_TRUE(fs::is_directory(documents));
}

}  // namespace

namespace {

// The environment of one test, put back as it was when the test ends.
class EnvironmentVariable {
 public:
  // The old value is copied before the change, since the pointer from getenv may not survive a
  // later setenv. A null value removes the variable, which is a different state from setting it to
  // "".
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~EnvironmentVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name has to outlive the object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(FilesDesktop, SettingsLiveInTheUsersConfigFolder) {
  TemporaryFolder home, config, records;
  struct Case {
    const char* configHome;
    fs::path expected;
  } cases[] = {
      {config.path().c_str(), config.path() / "Korvani" / "Hexlume"},
      {nullptr, home.path() / ".config" / "Korvani" / "Hexlume"},
      {"", home.path() / ".config" / "Korvani" / "Hexlume"},
      {"relative/config", home.path() / ".config" / "Korvani" / "Hexlume"},  // not absolute: ignored
  };
  // Holds for the whole loop, so each case falls back to this home unless its config folder is
  // usable.
  EnvironmentVariable homeVariable("HOME", home.path().c_str());
  for (const Case& c : cases) {
    // Destroyed at the end of each round, so every case starts from the environment's own value.
    EnvironmentVariable configVariable("XDG_CONFIG_HOME", c.configHome);
    fs::path folder = desktopSettingsFolder(records.path());
    EXPECT_EQ(folder, c.expected) << (c.configHome ? c.configHome : "(unset)");
    EXPECT_TRUE(fs::is_directory(folder));
  }
  // With both variables gone there is no place to derive, and the folder passed in is the answer.
  // The objects are destroyed in reverse order: HOME goes back to the temporary home first, then
  // to its real value.
  EnvironmentVariable configVariable("XDG_CONFIG_HOME", nullptr);
  EnvironmentVariable noHome("HOME", nullptr);
  EXPECT_EQ(desktopSettingsFolder(records.path()), records.path());
}

TEST(FilesDesktop, AnOldSettingsFileBesideTheRecordsMovesOnceAndNeverOverANewOne) {
  TemporaryFolder records, settings;
  testing::internal::CaptureStdout();
  // Having no old file is the usual case and must pass without a message.
  moveOldDesktopSettings(records.path(), settings.path(), "desktop.cfg");  // nothing to move
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  std::ofstream(records.path() / "desktop.cfg") << "window 800 600\n";
  std::ofstream(records.path() / "game19.dat") << "records";
  // The move that does happen is told in exactly one line.
  testing::internal::CaptureStdout();
  moveOldDesktopSettings(records.path(), settings.path(), "desktop.cfg");
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
  EXPECT_EQ(readTextFile(settings.path() / "desktop.cfg"), "window 800 600\n");
  EXPECT_FALSE(fs::exists(records.path() / "desktop.cfg"));
  EXPECT_EQ(readTextFile(records.path() / "game19.dat"), "records") << "only the settings move";

  // An old one that turns up again (an older version run once more) does not replace the new one.
  std::ofstream(records.path() / "desktop.cfg") << "window 1600 1200\n";
  // Both files exist now, and the one already in the settings folder wins: it still says 800 600.
  moveOldDesktopSettings(records.path(), settings.path(), "desktop.cfg");
  EXPECT_EQ(readTextFile(settings.path() / "desktop.cfg"), "window 800 600\n");
  // --documents: one folder for both, nothing moves.
  moveOldDesktopSettings(records.path(), records.path(), "desktop.cfg");
  // Source and target are the same file here, so copying and then removing the old one would lose
  // the settings. The file must still be there.
  EXPECT_EQ(readTextFile(records.path() / "desktop.cfg"), "window 1600 1200\n");
}
