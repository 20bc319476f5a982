// The game as a child process that is sent the signals which ask a program to end (a closed
// terminal, Ctrl+C, Ctrl+\, a shutdown): each one ends the run as a suspend would, cleans up,
// and the process ends by that same signal.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One run of the game's executable with its standard input and output on pipes. Every wait on
// it is bounded: a child that does not answer fails the test instead of hanging it.
class ChildGame {
 public:
  ChildGame(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
    int in[2], out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
      close(in[0]), close(in[1]);
      return;
    }
    std::string exe = std::string(HEXLUME_BINARY_DIR) + "/hexlume";
    std::vector<char*> argv{exe.data()};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(out[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      for (const auto& e : environment) putenv(const_cast<char*>(e.c_str()));
      execv(exe.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  ~ChildGame() {
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ChildGame(const ChildGame&) = delete;
  ChildGame& operator=(const ChildGame&) = delete;

  bool started() const { return pid_ > 0; }
  void write(const std::string& text) { ASSERT_EQ(::write(toChild_, text.data(), text.size()), ssize_t(text.size())); }
  void signal(int number) { kill(pid_, number); }
  const std::string& output() const { return output_; }

  // Reads the child's output until it holds `text`; false when the child ends or goes quiet.
  bool readUntil(const std::string& text) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (output_.find(text) == std::string::npos)
      if (!readSome(deadline)) return false;
    return true;
  }
  // The wait status once the child has ended, its output read to the end; -1 when it goes on.
  int waitForEnd() {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (readSome(deadline)) {
    }
    if (!closed_) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return status;
  }

 private:
  bool readSome(Clock::time_point deadline) {
    if (closed_) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd ready{fromChild_, POLLIN, 0};
    if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(fromChild_, buffer, sizeof buffer);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
  std::string output_;
  bool closed_ = false, reaped_ = false;
};

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

std::string ended(int signal) { return std::string(sigabbrev_np(signal)) + ", the game ends as at a suspend"; }

void expectEndedBy(int status, int signal) {
  ASSERT_NE(status, -1) << "the game did not end";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
      << "ended " << (WIFEXITED(status) ? "with status " + std::to_string(WEXITSTATUS(status)) : "by another signal");
}

std::vector<std::string> leftIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace

// Headless, with its temporary documents folder: the signal comes while the script waits for
// its next line, or in the middle of a long wait on virtual time. The suspend pauses the audio
// (the trace shows it), and the documents folder is gone afterwards.
TEST(EndingSignals, HeadlessEndsAsASuspendRemovesItsFolderAndEndsByTheSignal) {
  struct Moment {
    const char* what;
    const char* lastLine;
  } moments[] = {
      {"waiting for the next line", ""},
      {"in a day-long wait", "wait 86400000\n"},
  };
  for (int signal : kEndingSignals) {
    for (const auto& moment : moments) {
      SCOPED_TRACE(std::string(sigabbrev_np(signal)) + " " + moment.what);
      platform::TemporaryFolder temporary("hexlume-signals");
      const fs::path trace = temporary.path() / "trace.jsonl";
      ChildGame game({"--headless", "--trace", trace.string(), "--script", "-"},
                     {"TMPDIR=" + temporary.path().string(), "SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS=null"});
      ASSERT_TRUE(game.started());
      game.write("wait 3000\ndump -\n" + std::string(moment.lastLine));
      ASSERT_TRUE(game.readUntil("{\"time\":3000")) << game.output();
      const std::string traceBefore = platform::readTextFile(trace).value_or("");
      game.signal(signal);
      expectEndedBy(game.waitForEnd(), signal);
      EXPECT_NE(game.output().find(ended(signal)), std::string::npos) << game.output();
      const std::string traced = platform::readTextFile(trace).value_or("");
      EXPECT_NE(traced.find("\"op\":\"pause\"", traceBefore.size()), std::string::npos)
          << "no suspend after the signal:\n" << traced.substr(traceBefore.size());
      EXPECT_EQ(leftIn(temporary.path()), std::vector<std::string>{"trace.jsonl"}) << "the documents folder was left behind";
    }
  }
}

// The window (on SDL's test driver): before, SIGHUP and SIGQUIT ended it on the spot and SIGINT
// and SIGTERM ended it with status 0, as if the player had closed it.
TEST(EndingSignals, TheWindowEndsAsASuspendAndEndsByTheSignal) {
  for (int signal : kEndingSignals) {
    SCOPED_TRACE(sigabbrev_np(signal));
    platform::TemporaryFolder documents("hexlume-signals");
    ChildGame game({"--documents", documents.path().string(), "--window", "640x480"},
                   {"SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS=null"});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.readUntil("Renderer: ")) << game.output();
    game.signal(signal);
    expectEndedBy(game.waitForEnd(), signal);
    EXPECT_NE(game.output().find(ended(signal)), std::string::npos) << game.output();
  }
}
