// Connections shared by the HTTP worker threads: each request borrows one for its whole work
// and gives it back, so no connection is ever used by two threads at once.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "DatabaseAddress.h"

namespace hexlume::server {

class ConnectionPool {
 public:
  ConnectionPool(DatabaseAddress address, std::size_t size);

  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<Database> connection) : pool_(pool), connection_(std::move(connection)) {}
    ~Lease() { pool_.giveBack(std::move(connection_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Database& operator*() const { return *connection_; }
    Database* operator->() const { return connection_.get(); }

   private:
    ConnectionPool& pool_;
    std::unique_ptr<Database> connection_;
  };

  // Waits while every connection is lent; opens a new one while fewer than size exist.
  Lease borrow();

 private:
  void giveBack(std::unique_ptr<Database> connection);

  DatabaseAddress address_;
  std::size_t size_;
  std::size_t opened_ = 0;
  std::vector<std::unique_ptr<Database>> idle_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::shared_ptr<std::mutex> sqliteWriters_ = std::make_shared<std::mutex>();
};

}  // namespace hexlume::server
