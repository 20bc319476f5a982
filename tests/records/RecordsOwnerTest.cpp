// The records folder has one owner: two copies of the game started on the same documents folder,
// as two real processes, and a copy ended in every way a program ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameFixture.h"
#include "platform/Files.h"
#include "records/RecordFile.h"

namespace {

namespace fs = std::filesystem;

// The headless game as its own process, its script fed line by line through a pipe.
class GameProcess {
 public:
  explicit GameProcess(const fs::path& documents) {
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
      const std::string binary = std::string(HEXLUME_BINARY_DIR) + "/hexlume";
      ::execl(binary.c_str(), binary.c_str(), "--headless", "--documents", documents.c_str(), "--script", "-",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    script_ = in[1], out_ = out[0], err_ = err[0];
  }
  ~GameProcess() {
    if (script_ >= 0) ::close(script_);
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {out_, err_})
      if (fd >= 0) ::close(fd);
  }
  void send(const std::string& lines) { ASSERT_EQ(::write(script_, lines.data(), lines.size()), ssize_t(lines.size())); }
  // Sends a dump and waits, at most 30 s, until the game has printed it: the lines before it ran.
  bool reached() {
    send("dump -\n");
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(out_, &c, 1) != 1) return false;
      if (c != '\n') {
        line += c;
        continue;
      }
      if (line.rfind("{\"time\"", 0) == 0) return true;
      line.clear();
    }
    return false;
  }
  // Ends the script (or sends the signal) and waits, at most 30 s, for the exit status.
  int finish(int signal = 0) {
    if (signal) ::kill(pid_, signal);
    ::close(script_);
    script_ = -1;
    for (int waited = 0; waited < 3000 && status_ < 0; ++waited) {
      int s = 0;
      if (::waitpid(pid_, &s, WNOHANG) == pid_) {
        status_ = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
        break;
      }
      pollfd none{-1, 0, 0};
      ::poll(&none, 0, 10);
    }
    return status_;
  }
  std::string errors() {
    std::string text;
    char buffer[4096];
    ::fcntl(err_, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(err_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

 private:
  pid_t pid_ = -1;
  int script_ = -1, out_ = -1, err_ = -1;
  int status_ = -1;
};

// The main menu has loaded the records (and cleaned up after an interrupted save).
const char* const kToTheMenu = "wait 3000\n";
// P L A Y, C L A S S I C, the level starts and the clock runs out without a tap.
const char* const kClassicToGameOver = "wait 5600\ntouch 512 268.5\nwait 1900\ntouch 512 254\nwait 1700\n"
                                       "touch 512 464\nwait 33000\n";

std::string fileText(const fs::path& path) { return platform::readTextFile(path).value_or("<no file>"); }

}  // namespace

TEST(RecordsOwner, ASecondCopyOnTheSameFolderSaysSoInOneLineAndEndsWithoutTouchingIt) {
  platform::TemporaryFolder documents("hexlume-owner");
  GameProcess first(documents.path());
  first.send(kToTheMenu);
  ASSERT_TRUE(first.reached());
  const std::string records = fileText(documents.path() / "game19.dat");
  // What the first copy's save looks like while it is being written.
  const fs::path unfinished = documents.path() / "game19.dat.tmp-Ab12Cd";
  std::ofstream(unfinished) << "playerName\nALPHA,PLAYER\n";

  GameProcess second(documents.path());
  second.send(std::string(kToTheMenu) + "quit\n");
  EXPECT_EQ(second.finish(), 1);
  const std::string said = second.errors();
  EXPECT_EQ(said.rfind("hexlume: another copy of the game keeps its records in ", 0), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_TRUE(fs::exists(unfinished)) << "the second copy removed the first one's save in the making";
  EXPECT_EQ(fileText(documents.path() / "game19.dat"), records);

  EXPECT_EQ(first.finish(), 0);
  // The folder is free again: the next copy owns it, and clears what an interrupted save left.
  GameProcess third(documents.path());
  third.send(std::string(kToTheMenu) + "quit\n");
  EXPECT_EQ(third.finish(), 0) << third.errors();
  EXPECT_FALSE(fs::exists(unfinished));
}

TEST(RecordsOwner, InTheWindowTheSecondCopyShowsAnAlertAndEndsWhenItIsClosed) {
  platform::TemporaryFolder documents("hexlume-owner");
  Game first("ipad", std::nullopt, false, documents.path().string());
  testing::internal::CaptureStderr();
  Game second("ipad", std::nullopt, false, documents.path().string());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("another copy of the game keeps its records in"), std::string::npos) << said;
  EXPECT_FALSE(first.game->isSecondCopy());
  ASSERT_TRUE(second.game->isSecondCopy());
  ASSERT_TRUE(second.p().native().alertOpen());
  EXPECT_EQ(second.p().native().alertTitle(), "Hexlume is already running");
  second.app.advance(3000);
  EXPECT_EQ(second.p().scenes().currentName(), "") << "the second copy plays nothing";
  const fs::path shots = fs::path(HEXLUME_BINARY_DIR) / "screenshots";
  fs::create_directories(shots);
  EXPECT_TRUE(second.app.screenshot((shots / "second-copy-alert.png").string()));
  EXPECT_FALSE(second.p().exitRequested());
  EXPECT_TRUE(second.p().native().pressAlertButton(1));
  second.app.frame();
  EXPECT_TRUE(second.p().exitRequested());
}

TEST(RecordsOwner, AGameOverScoreIsStoredHoweverTheProgramEndsAfterIt) {
  struct Ending {
    const char* what;
    int signal;  // 0: the script's quit
  } endings[] = {{"quit", 0}, {"SIGTERM", SIGTERM}, {"SIGKILL", SIGKILL}};
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.what);
    platform::TemporaryFolder documents("hexlume-owner");
    {
      GameProcess game(documents.path());
      game.send(kClassicToGameOver);
      ASSERT_TRUE(game.reached());
      if (!ending.signal) game.send("quit\n");
      game.finish(ending.signal);
    }
    hexlume::Record stored = hexlume::parseRecord(fileText(documents.path() / "game19.dat"));
    const hexlume::RecordList& table = stored["highscores"];
    ASSERT_EQ(table.size(), 20u);
    EXPECT_EQ(table[18].text(), "PLAYER") << "the game's 0 took place 10";
    EXPECT_EQ(table[19].text(), "0");
  }
}
