#include "platform/Files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

Documents::Documents(fs::path folder) : folder_(std::move(folder)) {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error)
    std::cout << "Files: the documents folder " << folder_ << " cannot be created ("
              << error.message() << "), records will not be kept\n";
}

fs::path Documents::pathFor(std::string_view name) const {
  fs::path file(name);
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
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()))
    path_ = buffer.data();
  else
    std::cout << "Files: no temporary folder could be made under " << base << " ("
              << std::strerror(errno) << ")\n";
}

TemporaryFolder::~TemporaryFolder() {
  if (path_.empty()) return;
  std::error_code error;
  fs::remove_all(path_, error);
}

TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept : path_(std::move(other.path_)) {
  other.path_.clear();
}

TemporaryFolder& TemporaryFolder::operator=(TemporaryFolder&& other) noexcept {
  if (this != &other) {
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
  contents << in.rdbuf();
  if (in.bad()) {
    std::cout << "Files: " << path << " could not be read\n";
    return std::nullopt;
  }
  return contents.str();
}

namespace {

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

bool writeTextFileAtomically(const fs::path& path, std::string_view contents) {
  if (path.empty()) return false;
  auto fail = [&](const char* step, const std::string& temporary) {
    std::cout << "Files: " << path << " not saved (" << step << ": " << std::strerror(errno)
              << ")\n";
    if (!temporary.empty()) ::unlink(temporary.c_str());
    return false;
  };
  // In the same folder, so that the rename never crosses file systems.
  std::string pattern = path.string() + ".tmp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return fail("create", "");
  std::string temporary = name.data();
  bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
  int savedErrno = errno;
  ::close(fd);
  errno = savedErrno;
  if (!written) return fail("write", temporary);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("rename", temporary);
  // The rename itself lives in the folder: flush it too, or a power cut can undo it.
  int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace platform
