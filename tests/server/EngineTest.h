// Tests that run once on each storage engine: SQLite in a temporary file and PostgreSQL in a
// private cluster of the test's own (skipped with a line saying why where it is not installed).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ConnectionPool.h"
#include "DatabaseAddress.h"
#include "PostgresCluster.h"
#include "Storage.h"
#include "TempFolder.h"

namespace hexlume::server::testing {

using Engine = DatabaseAddress::Engine;

class EngineTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::sqlite) {
      address_ = {Engine::sqlite, folder_.file("scores.sqlite3")};
      return;
    }
    std::string whyNot;
    cluster_ = PostgresCluster::start(whyNot);
    if (!cluster_) GTEST_SKIP() << whyNot;
    address_ = {Engine::postgresql, cluster_->createDatabase("hexlume")};
  }

  // The --db argument that names the same database.
  std::string databaseArgument() const {
    return address_.engine == Engine::sqlite ? "sqlite:" + address_.target : address_.target;
  }

  TempFolder folder_;
  std::unique_ptr<PostgresCluster> cluster_;
  DatabaseAddress address_;
};

// The engine's database opened as the server opens it: a pool of connections and the storage
// over it, with its schema migrated.
class StorageEngineTest : public EngineTest {
 protected:
  explicit StorageEngineTest(std::size_t connections = 8) : connections_(connections) {}

  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    pool_ = std::make_unique<ConnectionPool>(address_, connections_);
    storage_ = std::make_unique<Storage>(*pool_);
  }

  std::size_t connections_;
  std::unique_ptr<ConnectionPool> pool_;
  std::unique_ptr<Storage> storage_;
};

inline std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::sqlite ? "SQLite" : "PostgreSQL";
}

#define HEXLUME_ON_BOTH_ENGINES(Suite)                                                                         \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                                     \
                           ::testing::Values(::hexlume::server::testing::Engine::sqlite,                       \
                                             ::hexlume::server::testing::Engine::postgresql),                  \
                           ::hexlume::server::testing::engineName)

}  // namespace hexlume::server::testing
