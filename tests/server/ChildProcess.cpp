/*
 * Starts programs with fork and execv and collects what they print and how they end. ChildProcess
 * keeps a program running beside the test and reads its output line by line through a pipe, while
 * runProgram waits for the end and reads both streams from files. A child must be reaped just
 * once, which reaped_ keeps track of.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TempFolder.h"

namespace hexlume::server::testing {

namespace {

// The pointers lead into the caller's strings, which must outlive the result. execv needs the null
// at the end.
std::vector<char*> argv(const std::vector<std::string>& arguments) {
  std::vector<char*> out;
  for (const std::string& a : arguments) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::string& errorFile) {
  int pipeEnds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the program; the copy dup2 makes stays
  // open.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) std::abort();
  auto args = argv(arguments);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    int error = errorFile.empty() ? open("/dev/null", O_WRONLY) : open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(error, STDERR_FILENO);
    execv(args[0], args.data());
    // Reached only if execv failed. _exit skips the cleanup that belongs to the parent.
    _exit(127);
  }
  // While the parent held this end open, reading would never come to the end of the output.
  close(pipeEnds[1]);
  output_ = pipeEnds[0];
}

ChildProcess::~ChildProcess() {
  if (!reaped_) {
    ::kill(pid_, SIGKILL);
    wait();
  }
  close(output_);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      std::string line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{output_, POLLIN, 0};
    // A timeout or an interrupting signal goes round again, where the deadline decides.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[512];
    ssize_t got = read(output_, chunk, sizeof chunk);
    if (got <= 0) return std::nullopt;
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
}

void ChildProcess::kill(int signal) { ::kill(pid_, signal); }

int ChildProcess::wait() {
  if (!reaped_) {
    waitpid(pid_, &status_, 0);
    reaped_ = true;
  }
  return exitStatus(status_);
}

RunResult runProgram(const std::vector<std::string>& arguments) {
  TempFolder folder;
  std::string out = folder.file("out"), err = folder.file("err");
  auto args = argv(arguments);
  pid_t pid = fork();
  if (pid == 0) {
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, STDOUT_FILENO);
    dup2(e, STDERR_FILENO);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return {exitStatus(status), slurp(out), slurp(err)};
}

}  // namespace hexlume::server::testing
