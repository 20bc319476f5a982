#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/ConsoleEcho.h"

namespace platform {

namespace {

// Read-write where the folder allows it; a read-only folder still holds the file of an earlier
// run, and a lock needs no write access. Never through a symlink, never blocking on a FIFO.
int openLockFile(const std::filesystem::path& path) {
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
  if (fd < 0 && (errno == EROFS || errno == EACCES)) fd = ::open(path.c_str(), O_RDONLY | kFlags);
  return fd;
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kFolderLockFile;
  fd_ = openLockFile(path);
  struct stat info {};
  if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd_);
    fd_ = -1;
    errno = EINVAL;
  }
  if (fd_ < 0) {
    const char* why = std::strerror(errno);
    std::cout << "Files: no lock file " << echoQuoted(path.string()) << " (" << why
              << "); stray temporary files are left where they are\n";
    return;
  }
  int result;
  do {
    result = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    state_ = State::owned;
    return;
  }
  state_ = errno == EWOULDBLOCK ? State::heldElsewhere : State::unavailable;
  if (state_ == State::unavailable) {
    const char* why = std::strerror(errno);
    std::cout << "Files: " << echoQuoted(path.string()) << " cannot be locked (" << why
              << "); stray temporary files are left where they are\n";
  }
  ::close(fd_);
  fd_ = -1;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the file lets the lock go
}

}  // namespace platform
