#pragma once
// Runs the built game as a player or a packager runs it, with its standard input closed, and
// keeps what it printed on each stream and how it ended.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

struct GameOutcome {
  int status = -1;  // the exit status; -1 when the game did not exit by itself
  std::string out, err;
};

// ARGS follow the program's name on its command line; ENVIRONMENT (NAME=value ...) precedes it.
inline GameOutcome runGame(const std::string& args, const std::string& environment = "") {
  // CTest runs the cases side by side: each run has an error file of its own.
  static int runs = 0;
  const std::string errFile =
      testing::TempDir() + "hexlume-run-" + std::to_string(getpid()) + "-" + std::to_string(++runs) + ".err";
  const std::string command =
      environment + " " + std::string(HEXLUME_BINARY_DIR) + "/hexlume " + args + " 2>" + errFile + " </dev/null";
  GameOutcome r;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, p)) r.out.append(buffer, n);
    const int s = pclose(p);
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }
  std::ifstream err(errFile);
  r.err.assign(std::istreambuf_iterator<char>(err), {});
  std::remove(errFile.c_str());
  return r;
}
