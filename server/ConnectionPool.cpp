/*
 * Lends out at most size_ database connections, opened on demand and kept for reuse; borrow waits
 * while all are out.
 */
#include "ConnectionPool.h"

namespace hexlume::server {

ConnectionPool::ConnectionPool(DatabaseAddress address, std::size_t size) : address_(std::move(address)), size_(size) {}

ConnectionPool::Lease ConnectionPool::borrow() {
  std::unique_lock lock(mutex_);
  returned_.wait(lock, [this] { return !idle_.empty() || opened_ < size_; });
  if (!idle_.empty()) {
    auto connection = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(connection));
  }
  // The slot is taken before connect runs unlocked, so other threads cannot exceed size_
  // meanwhile; a failure gives it back.
  ++opened_;
  lock.unlock();
  try {
    return Lease(*this, address_.connect(sqliteWriters_));
  } catch (...) {
    std::lock_guard relock(mutex_);
    --opened_;
    returned_.notify_one();
    throw;
  }
}

void ConnectionPool::giveBack(std::unique_ptr<Database> connection) {
  std::lock_guard lock(mutex_);
  // A null connection frees its slot, so a later borrow can open a new one.
  if (connection) idle_.push_back(std::move(connection));
  else --opened_;
  returned_.notify_one();
}

}  // namespace hexlume::server
