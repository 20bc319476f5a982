// A private PostgreSQL for one test: initdb into a temporary folder, the server on a Unix socket
// in that folder and on no TCP port, stopped and removed at the end. PostgreSQL refuses to run as
// root, so under root the cluster belongs to "nobody".
#pragma once

#include <memory>
#include <string>

#include "TempFolder.h"

namespace hexlume::server::testing {

class PostgresCluster {
 public:
  // Tests never kill PostgreSQL itself, so by default it skips flushing to disk; a benchmark of
  // what a deployed server can do runs it as deployed, every commit flushed.
  enum class Durability { skipFlushes, flushEveryCommit };
  // nullptr and the reason when Debian's postgresql is not installed or cannot start here.
  static std::unique_ptr<PostgresCluster> start(std::string& whyNot, Durability durability = Durability::skipFlushes);
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // A fresh database; answers its libpq connection string.
  std::string createDatabase(const std::string& name);

 private:
  PostgresCluster(std::string binaries, std::string runAs);
  std::string command(const std::string& program, const std::string& arguments) const;

  TempFolder folder_;
  std::string binaries_, runAs_;
  bool running_ = false;
};

}  // namespace hexlume::server::testing
