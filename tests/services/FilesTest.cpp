// The documents directory and the whole-file writes the record store relies on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/Files.h"
#include "platform/sdl/DesktopDocuments.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

int filesIn(const fs::path& folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

TEST(FilesDocuments, NamesFilesInsideItsFolderOnly) {
  TemporaryFolder temporary;
  Documents documents(temporary.path() / "nested" / "docs");
  EXPECT_TRUE(fs::is_directory(documents.folder()));
  EXPECT_EQ(documents.pathFor("game19.dat"), documents.folder() / "game19.dat");
  EXPECT_EQ(documents.pathFor("colorKey16"), documents.folder() / "colorKey16");
  for (const char* bad : {"", ".", "..", "../game19.dat", "/etc/passwd", "sub/file"}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(documents.pathFor(bad), fs::path()) << bad;
    EXPECT_NE(testing::internal::GetCapturedStdout(), "") << bad;
  }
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
    std::ofstream(a.path() / "game19.dat") << "name=PLAYER\n";
    TemporaryFolder moved(std::move(a));
    EXPECT_TRUE(fs::exists(moved.path() / "game19.dat")) << "moving keeps the folder";
    kept = moved.path();
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(FilesAtomicWrite, ReplacesTheWholeFileAndLeavesNothingBehind) {
  TemporaryFolder folder;
  fs::path file = folder.path() / "game19.dat";
  EXPECT_FALSE(readTextFile(file).has_value());
  ASSERT_TRUE(writeTextFileAtomically(file, "first version, rather long\n"));
  ASSERT_TRUE(writeTextFileAtomically(file, std::string("short\n\0binary", 13)));
  EXPECT_EQ(readTextFile(file), std::string("short\n\0binary", 13));
  EXPECT_EQ(filesIn(folder.path()), 1) << "no temporary file is left";
  ASSERT_TRUE(writeTextFileAtomically(file, ""));
  EXPECT_EQ(readTextFile(file), "");
}

TEST(FilesAtomicWrite, AFailedWriteSaysSoAndKeepsWhatWasThere) {
  TemporaryFolder folder;
  // Renaming a file over a folder that holds something fails after the data was written.
  fs::path blocked = folder.path() / "game19.dat";
  fs::create_directory(blocked);
  std::ofstream(blocked / "inside") << "old";
  testing::internal::CaptureStdout();
  EXPECT_FALSE(writeTextFileAtomically(blocked, "new"));
  EXPECT_FALSE(writeTextFileAtomically(folder.path() / "missing" / "game19.dat", "new"));
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 2) << console;
  EXPECT_EQ(readTextFile(blocked / "inside"), "old");
  EXPECT_EQ(filesIn(folder.path()), 1) << "the temporary file was removed";
}

TEST(FilesDesktop, DocumentsLiveInTheUsersDataFolder) {
  TemporaryFolder home;
  setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  fs::path documents = desktopDocumentsFolder();
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(fs::path(documents.string()).lexically_normal(),
            (home.path() / "Korvani" / "Hexlume" / "").lexically_normal());
  EXPECT_TRUE(fs::is_directory(documents));
}

}  // namespace
