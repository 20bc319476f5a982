// A program started by a test with its standard output on a pipe, stopped (or killed) by it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace hexlume::server::testing {

class ChildProcess {
 public:
  // Standard error goes to errorFile, or nowhere when it is empty.
  explicit ChildProcess(const std::vector<std::string>& arguments, const std::string& errorFile = "");
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of standard output, or nullopt at its end or after the timeout.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout);
  void kill(int signal);
  int wait();  // the exit status, or 128 + the signal
  int pid() const { return pid_; }

 private:
  int pid_ = -1, output_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::string buffer_;
};

// Runs a program to its end: its exit status and everything it wrote on each stream.
struct RunResult {
  int status;
  std::string out, err;
};
RunResult runProgram(const std::vector<std::string>& arguments);

}  // namespace hexlume::server::testing
