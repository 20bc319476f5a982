/*
 * Reads, writes and cleans up small files through two routes: streams for plain text, and POSIX
 * descriptors where the kind of file, its size or its safe replacement matters. Failures come back
 * as return values, most with a console line, and an empty path is turned away early by the
 * readers and the atomic writer. The atomic writer and the cleanup of its leftovers share one
 * naming pattern for temporary files, so the two must change together.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/ConsoleEcho.h"

namespace platform {

namespace fs = std::filesystem;

Documents::Documents(fs::path folder) : folder_(std::move(folder)) {
  std::error_code error;
  // An existing folder is no error here, and a failure does not throw: the object is still built
  // and later writes fail on their own.
  fs::create_directories(folder_, error);
  if (error)
    std::cout << "Files: the documents folder " << echoQuoted(folder_.string()) << " cannot be created ("
              << error.message() << "), records will not be kept\n";
}

fs::path Documents::pathFor(std::string_view name) const {
  fs::path file(name);
  // "a/b" is caught by its parent path, but "." and ".." have none and must be named.
  if (name.empty() || file.has_parent_path() || file.is_absolute() || name == "." || name == "..") {
    std::cout << "Files: \"" << name << "\" is not a file name in the documents folder\n";
    return {};
  }
  return folder_ / file;
}

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()))
    path_ = buffer.data();
  else
    std::cout << "Files: no temporary folder could be made under " << base << " ("
              << std::strerror(errno) << ")\n";
}

TemporaryFolder::~TemporaryFolder() {
  // An empty path means no folder is owned: creation failed or a move took it away.
  if (path_.empty()) return;
  std::error_code error;
  fs::remove_all(path_, error);
}

TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept : path_(std::move(other.path_)) {
  // A moved-from path has no guaranteed value; left uncleared, it could make two objects remove
  // the same folder.
  other.path_.clear();
}

TemporaryFolder& TemporaryFolder::operator=(TemporaryFolder&& other) noexcept {
  if (this != &other) {
    // Takes over the present folder and removes it at the end of this block, once path_ already
    // names the new one.
    TemporaryFolder old(std::move(*this));
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

std::optional<std::string> readTextFile(const fs::path& path) {
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  // An empty file sets the fail bit on contents, not on in, so it gives an empty text rather than
  // nothing.
  contents << in.rdbuf();
  if (in.bad()) {
    std::cout << "Files: " << echoQuoted(path.string()) << " could not be read\n";
    return std::nullopt;
  }
  return contents.str();
}

SmallFileRead readSmallRegularFile(const fs::path& path, std::size_t maxBytes) {
  using Outcome = SmallFileRead::Outcome;
  SmallFileRead result;
  if (path.empty()) return result;
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    result.outcome = errno == ENOENT ? Outcome::missing : Outcome::unreadable;
    return result;
  }
  struct stat info {};
  // Asks the open descriptor, not the path, so the file checked is the file read even if the path
  // is replaced meanwhile.
  if (::fstat(fd, &info) != 0) {
    result.outcome = Outcome::unreadable;
  } else if (!S_ISREG(info.st_mode)) {
    result.outcome = Outcome::notRegular;
  } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    result.outcome = Outcome::tooLarge;
  } else {
    // Read one byte past the limit: the file may have grown since fstat.
    result.outcome = Outcome::read;
    std::vector<char> buffer(maxBytes + 1);
    std::size_t got = 0;
    while (got < buffer.size()) {
      ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) result.outcome = Outcome::unreadable;
      // Zero is the end of the file; a short read just goes round again.
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // With maxBytes 100, a file that grew to 101 bytes or more fills the buffer with 101, and text
    // stays empty.
    if (got > maxBytes) result.outcome = Outcome::tooLarge;
    if (result.outcome == Outcome::read) result.text.assign(buffer.data(), got);
  }
  ::close(fd);
  return result;
}

namespace {

// A write may take only part of the bytes, so the rest is offered again until none is left. On
// failure errno is left for the caller to report.
bool writeAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

// Opening with O_TRUNC empties an existing file first, so a failure part way loses the old
// contents.
std::string writeWholeFile(const fs::path& path, std::string_view contents) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  bool written = writeAll(fd, contents);
  // Kept because close may overwrite errno; the first failure is the one reported.
  int savedErrno = errno;
  // A file system may report a failed write only when the file is closed.
  if (::close(fd) != 0 && written) written = false, savedErrno = errno;
  return written ? std::string() : std::strerror(savedErrno);
}

namespace {

constexpr std::string_view kTemporarySuffix = ".tmp-";
constexpr std::size_t kTemporaryUniquePart = 6;  // the XXXXXX of mkstemp

// For "a.txt" a match has 5 + 5 + 6 = 16 characters, such as "a.txt.tmp-Ab12Cd". Checking the
// length first keeps the later comparisons in range.
bool isTemporaryOf(const std::string& candidate, const std::string& name) {
  if (candidate.size() != name.size() + kTemporarySuffix.size() + kTemporaryUniquePart) return false;
  if (candidate.compare(0, name.size(), name) != 0) return false;
  if (candidate.compare(name.size(), kTemporarySuffix.size(), kTemporarySuffix) != 0) return false;
  for (std::size_t i = name.size() + kTemporarySuffix.size(); i < candidate.size(); ++i) {
    char c = candidate[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

// A temporary file still being written looks the same as a leftover, so this must not run while a
// write to the same path is under way.
int removeUnfinishedWrites(const fs::path& path) {
  if (path.empty()) return 0;
  const std::string name = path.filename().string();
  std::error_code error;
  fs::directory_iterator entries(path.parent_path().empty() ? fs::path(".") : path.parent_path(), error);
  int removed = 0;
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    if (!isTemporaryOf(entries->path().filename().string(), name)) continue;
    // Kept apart from error, which ends the loop: one entry that cannot be removed does not stop
    // the scan.
    std::error_code removeError;
    if (entries->is_regular_file(removeError) && fs::remove(entries->path(), removeError)) ++removed;
  }
  if (removed > 0)
    std::cout << "Files: removed " << removed << " unfinished save" << (removed == 1 ? "" : "s") << " of "
              << name << " left by an interrupted run\n";
  return removed;
}

bool writeTextFileAtomically(const fs::path& path, std::string_view contents, bool flushToDisk) {
  if (path.empty()) return false;
  // Reports errno, so callers must reach it with the failed step's value intact; the message comes
  // before unlink, which may change it.
  auto fail = [&](const char* step, const std::string& temporary) {
    std::cout << "Files: " << echoQuoted(path.string()) << " not saved (" << step << ": " << std::strerror(errno)
              << ")\n";
    if (!temporary.empty()) ::unlink(temporary.c_str());
    return false;
  };
  // In the same folder, so that the rename never crosses file systems.
  std::string pattern = path.string() + std::string(kTemporarySuffix) + std::string(kTemporaryUniquePart, 'X');
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return fail("create", "");
  std::string temporary = name.data();
  // The flush comes before the rename, so that after a power cut the new name does not stand for
  // contents that never reached the disk.
  bool written = writeAll(fd, contents) && (!flushToDisk || ::fsync(fd) == 0);
  int savedErrno = errno;
  ::close(fd);
  // Put back after close, for fail to print.
  errno = savedErrno;
  if (!written) return fail("write", temporary);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("rename", temporary);
  if (!flushToDisk) return true;
  // The rename itself lives in the folder: flush it too, or a power cut can undo it.
  int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY);
  // The new file is already in place, so a folder that cannot be opened does not turn the result
  // into a failure.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace platform
