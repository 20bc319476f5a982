#pragma once
// One owner per documents folder: an advisory lock on a lock file in it, held for as long as the
// object lives. Two copies of the game writing the same records would each save their own whole
// picture over the other's, and one copy's start-up clean-up would remove the save the other is
// writing.
#include <filesystem>

namespace platform {

class FolderLock {
 public:
  enum class State {
    owned,          // this process holds the lock
    heldElsewhere,  // another process (or another lock in this one) holds it
    unavailable,    // no lock file could be opened or locked: nobody can tell
  };

  // Opens (creating when needed) the lock file in the folder and tries the lock without waiting.
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  State state() const { return state_; }
  bool owned() const { return state_ == State::owned; }

 private:
  int fd_ = -1;
  State state_ = State::unavailable;
};

// The lock file's name in a documents folder.
inline constexpr const char* kFolderLockFile = "hexlume.lock";

}  // namespace platform
