#pragma once
// The documents directory, where the game keeps the few text files that outlive a run, and
// the two file operations its record store needs: read a whole text file, and replace one
// whole without ever leaving half a file behind.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Documents {
 public:
  // The folder is created when it does not exist yet (a console line if that fails).
  explicit Documents(std::filesystem::path folder);

  const std::filesystem::path& folder() const { return folder_; }
  // A bare file name inside the folder. Names that would leave it (a path, "..") are refused
  // with a console line and give an empty path, on which reads and writes fail quietly.
  std::filesystem::path pathFor(std::string_view name) const;

 private:
  std::filesystem::path folder_;
};

// A fresh, empty folder of its own under the system's temporary directory, removed with
// everything in it when the object goes. One per headless app, so apps never share records.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string_view prefix = "hexlume");
  ~TemporaryFolder();
  TemporaryFolder(TemporaryFolder&& other) noexcept;
  TemporaryFolder& operator=(TemporaryFolder&& other) noexcept;
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The whole file, or nothing when it cannot be read (a missing file is normal: no line).
std::optional<std::string> readTextFile(const std::filesystem::path& path);

// A small file that someone else may have put there: only a regular file is read (a FIFO would
// block, a device such as /dev/zero never ends), and only up to `maxBytes` (a huge file would
// cost its size in memory). Symbolic links are followed to what they name.
struct SmallFileRead {
  enum class Outcome { read, missing, notRegular, tooLarge, unreadable };
  Outcome outcome = Outcome::missing;
  std::string text;  // the whole file when read
};
SmallFileRead readSmallRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// Writes a temporary file beside `path`, flushes it to the disk and renames it over `path`,
// so a crash or a full disk leaves either the old file or the new one. Returns false with a
// console line when it could not.
//
// Without flushToDisk the file is replaced just as atomically for the process (a kill at any
// moment leaves the old file or the new one) but the disk may hold it a little later, which
// spares the caller the wait for the disk: a power cut may then cost the latest version.
bool writeTextFileAtomically(const std::filesystem::path& path, std::string_view contents, bool flushToDisk = true);

// Writes straight into `path` (which may be a device or a pipe, such as a test's /dev/full),
// creating or truncating it, and closes it. Returns why it could not ("No space left on
// device"), or an empty text when every byte was written.
std::string writeWholeFile(const std::filesystem::path& path, std::string_view contents);

// A process killed in the middle of writeTextFileAtomically leaves its temporary file beside
// `path`. Removes every such leftover of `path` (nothing else) with one console line; returns
// how many went.
int removeUnfinishedWrites(const std::filesystem::path& path);

}  // namespace platform
