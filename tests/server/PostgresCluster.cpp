/*
 * Gives a test its own PostgreSQL by running the installed command-line tools through the shell.
 * start() is a chain of steps, each needing the one before: find the programs, choose the user to
 * run as, hand over the folder, run initdb, then pg_ctl start. A step that fails fills whyNot and
 * returns nullptr. running_ is set after the last step, and the destructor stops a server only
 * when it is set. createDatabase() then connects over the socket in the same folder.
 */
#include "PostgresCluster.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace hexlume::server::testing {

namespace {

// The newest installed major version's programs.
std::string findBinaries() {
  std::vector<std::string> found;
  // With the error code given, a missing directory yields an empty range instead of an exception,
  // so "not installed" ends as an empty string.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored))
    if (std::filesystem::exists(entry.path() / "bin/initdb")) found.push_back((entry.path() / "bin").string());
  std::sort(found.begin(), found.end());
  return found.empty() ? std::string() : found.back();
}

}  // namespace

PostgresCluster::PostgresCluster(std::string binaries, std::string runAs)
    : binaries_(std::move(binaries)), runAs_(std::move(runAs)) {}

// The calling shell opens the log before runuser switches users, so the redirection works with the
// caller's rights. Output is appended, which keeps the messages of earlier steps.
std::string PostgresCluster::command(const std::string& program, const std::string& arguments) const {
  std::string prefix = runAs_.empty() ? "" : "runuser -u " + runAs_ + " -- ";
  return prefix + binaries_ + "/" + program + " " + arguments + " >>" + folder_.file("log") + " 2>&1";
}

std::unique_ptr<PostgresCluster> PostgresCluster::start(std::string& whyNot, Durability durability) {
  std::string binaries = findBinaries();
  if (binaries.empty()) {
    whyNot = "PostgreSQL is not installed (Debian package postgresql): the PostgreSQL tests are skipped";
    return nullptr;
  }
  std::string runAs;
  if (geteuid() == 0) {
    passwd* nobody = getpwnam("nobody");
    if (!nobody || std::system("command -v runuser >/dev/null") != 0) {
      whyNot = "running as root without a user \"nobody\" and runuser: the PostgreSQL tests are skipped";
      return nullptr;
    }
    runAs = "nobody";
  }
  // The constructor is private, out of reach of std::make_unique. From here on an early return
  // destroys the cluster and its folder.
  std::unique_ptr<PostgresCluster> cluster(new PostgresCluster(binaries, runAs));
  const std::string dir = cluster->folder_.path().string();
  // The programs run as nobody and must create data and the socket inside a folder that root made.
  if (!runAs.empty()) {
    passwd* nobody = getpwnam("nobody");
    if (chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      whyNot = "cannot hand the cluster's folder to nobody";
      return nullptr;
    }
  }
  if (std::system(cluster->command("initdb", "-D " + dir + "/data -A trust -U hexlume -E UTF8 --locale=C --no-sync").c_str()) != 0) {
    whyNot = "initdb failed (see " + dir + "/log)";
    return nullptr;
  }
  // No TCP at all: the socket in the folder is the only way in.
  std::string options = "-c listen_addresses='' -k " + dir + " -c max_connections=200";
  if (durability == Durability::skipFlushes) options += " -c fsync=off";
  if (std::system(cluster->command("pg_ctl", "-D " + dir + "/data -l " + dir + "/server.log -w -t 60 -o \"" + options +
                                                 "\" start")
                      .c_str()) != 0) {
    whyNot = "pg_ctl start failed";
    return nullptr;
  }
  cluster->running_ = true;
  return cluster;
}

PostgresCluster::~PostgresCluster() {
  // The folder member is destroyed after this body, so the server is down before its files go.
  if (running_)
    [[maybe_unused]] int ignored =
        std::system(command("pg_ctl", "-D " + folder_.path().string() + "/data -m immediate -w stop").c_str());
}

std::string PostgresCluster::createDatabase(const std::string& name) {
  std::string base = "host=" + folder_.path().string() + " user=hexlume";
  PGconn* admin = PQconnectdb((base + " dbname=postgres").c_str());
  // After a failed connection PQexec returns null, which PQresultStatus reports as a fatal error,
  // so that case reaches the same throw.
  PGresult* result = PQexec(admin, ("CREATE DATABASE " + name).c_str());
  bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  // Copied now, because PQfinish frees the connection's message buffer.
  std::string message = PQerrorMessage(admin);
  PQclear(result);
  PQfinish(admin);
  if (!ok) throw std::runtime_error("CREATE DATABASE failed: " + message);
  return base + " dbname=" + name;
}

}  // namespace hexlume::server::testing
