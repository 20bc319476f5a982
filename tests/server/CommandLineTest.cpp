// hexlume-server's command line and its admin command, run as a program.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "ApiClient.h"
#include "ChildProcess.h"
#include "EngineTest.h"
#include "ServerProcess.h"
#include "Storage.h"

namespace hexlume::server::testing {
namespace {

// Runs the built server binary as a user would and judges it by its exit status, its streams, its
// log and its HTTP answers. The tests of plain options let the program run to its end, while those
// of the web folder and the access log keep a server running and talk to it. The admin tests fill
// a database directly first and then let separate runs of the program list and change it.
int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(ServerCommandLine, HelpVersionAndEveryBadValueAnswerAsTheGameDoes) {
  TempFolder folder;
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* inOutput;  // on stdout for status 0, in the one stderr line otherwise
  };
  // Status 2 stands for a command line that cannot be used. 65536 is one above the highest port,
  // and "80x" would pass a parser that stops at the first non-digit.
  const Case cases[] = {
      {{"--help"}, 0, "usage: hexlume-server"},
      {{"--version"}, 0, "hexlume-server 1.0.0"},
      {{"admin", "--help"}, 0, "usage: hexlume-server"},
      {{"--listen"}, 2, "--listen needs a value"},
      {{"--listen", "127.0.0.1"}, 2, "--listen needs HOST:PORT"},
      {{"--listen", "127.0.0.1:65536"}, 2, "--listen needs HOST:PORT"},
      {{"--listen", "127.0.0.1:80x"}, 2, "--listen needs HOST:PORT"},
      {{"--db", "mysql://localhost/x"}, 2, "a database is sqlite:PATH"},
      {{"--db", "sqlite:"}, 2, "sqlite: needs a file"},
      {{"--db", "postgresql://[::1"}, 2, "postgresql"},
      {{"--web", folder.file("missing")}, 2, "--web needs a folder"},
      {{"--threads", "0"}, 2, "--threads needs a whole number from 1 to 256"},
      {{"--player-rate", "-5"}, 2, "--player-rate needs a whole number"},
      {{"--frobnicate"}, 2, "unknown option \"--frobnicate\""},
      {{"admin"}, 2, "admin needs a command"},
      {{"admin", "remove-score"}, 2, "wrong arguments"},
      {{"admin", "list-players", "extra"}, 2, "wrong arguments"},
      {{"admin", "drop-tables"}, 2, "unknown admin command \"drop-tables\""},
      {{"admin", "--listen", "127.0.0.1:1", "list-players"}, 2, "unknown admin option"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{HEXLUME_SERVER_BINARY};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    RunResult r = runProgram(arguments);
    std::string what = c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : "");
    EXPECT_EQ(r.status, c.status) << what;
    if (c.status == 0) {
      EXPECT_NE(r.out.find(c.inOutput), std::string::npos) << what << ": " << r.out;
    } else {
      // A bad value gets one line of explanation, not the whole usage text, and nothing on stdout
      // that a script could take for a result.
      EXPECT_EQ(lines(r.err), 1) << what << ": " << r.err;
      EXPECT_NE(r.err.find(c.inOutput), std::string::npos) << what << ": " << r.err;
      EXPECT_TRUE(r.out.empty()) << what;
    }
  }
}

TEST(ServerCommandLine, ServesTheWebFolderAndNothingOutsideIt) {
  TempFolder folder;
  std::filesystem::create_directories(folder.path() / "web");
  std::ofstream(folder.file("web/index.html")) << "<title>Hexlume</title>";
  std::ofstream(folder.file("web/hexlume.wasm")) << "wasm";
  // Lies beside the web folder, one step up, so a single ".." that gets through would reach it.
  std::ofstream(folder.file("secret.txt")) << "outside";
  ServerProcess server({"--db", "sqlite:" + folder.file("scores.sqlite3"), "--web", folder.file("web")});
  ASSERT_TRUE(server.started());
  httplib::Client client = server.client();
  auto index = client.Get("/");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->status, 200);
  EXPECT_EQ(index->body, "<title>Hexlume</title>");
  auto wasm = client.Get("/hexlume.wasm");
  ASSERT_TRUE(wasm);
  // Browsers compile a module while it loads only if it comes with this type.
  EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
  // %2e is a dot and %2f a slash, so these forms become "../" only after decoding. A check made
  // before that would miss them.
  for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "//../secret.txt", "/web/../../secret.txt"}) {
    auto r = client.Get(path);
    ASSERT_TRUE(r) << path;
    // The exact refusal is left open; what counts is that the file's text does not come back.
    EXPECT_NE(r->status, 200) << path;
    EXPECT_EQ(r->body.find("outside"), std::string::npos) << path;
  }
  EXPECT_EQ(call(client, "GET", "/v1/health").status, 200) << "the API beside the files";
}

TEST(ServerCommandLine, TheAccessLogHoldsOneLinePerRequestAndNoSecret) {
  TempFolder folder;
  ServerProcess server({"--db", "sqlite:" + folder.file("scores.sqlite3")}, folder.file("access.log"));
  ASSERT_TRUE(server.started());
  httplib::Client client = server.client();
  TestPlayer me = registerPlayer(client);
  // Decoded, the second path holds a line break followed by what looks like a log entry, the third
  // a terminal's code to clear the screen, and the last a zero byte.
  const char* paths[] = {"/v1/players/me", "/v1/x%0A1 127.0.0.1 GET /forged 200", "/v1/%1b%5b2J", "/v1/x%00y"};
  for (const char* path : paths) call(client, "GET", path, "", me.bearer());
  call(client, "POST", "/v1/scores", scoreBody("com.korvani.lum", 10, "logged-key"), me.bearer());
  // The server is stopped before its log is read.
  server.kill(SIGTERM);
  std::ifstream log(folder.file("access.log"));
  std::string line;
  int count = 0;
  while (std::getline(log, line)) {
    ++count;
    EXPECT_EQ(line.find(me.token), std::string::npos) << line;
    // rfind with position 0 looks only at the start of the line, so the forged text may appear
    // inside an entry but not begin one.
    EXPECT_NE(line.rfind("1 127.0.0.1 GET /forged", 0), 0u) << "a request wrote a line of its own";
    for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "unprintable byte in " << line;
  }
  // A path that split its entry in two would raise this count.
  EXPECT_EQ(count, 1 + 4 + 1) << "registration, the four paths, the score";
}

class AdminCommandTest : public EngineTest {};

TEST_P(AdminCommandTest, ListsAndRemovesPlayersAndScores) {
  std::string ann = "00000000000000a1", bob = "00000000000000b2";
  std::int64_t annScore = 0;
  {
    // This block closes the test's own connection before the program opens the database.
    ConnectionPool pool(address_, 1);
    Storage storage(pool);
    storage.createPlayer(ann, "hash", "ANN", 100);
    storage.createPlayer(bob, "hash", "BOB", 200);
    annScore = storage.submitScore({ann, "com.korvani.lumHD", 4200, "admin-key-1", std::nullopt, 1000}).scoreId;
    storage.submitScore({bob, "com.korvani.lumArcade", 3100, "admin-key-2", std::string("r"), 1000});
  }
  // Each call is a new process, so a later command sees only what an earlier one really stored.
  auto admin = [&](std::vector<std::string> command) {
    std::vector<std::string> arguments{HEXLUME_SERVER_BINARY, "admin", "--db", databaseArgument()};
    arguments.insert(arguments.end(), command.begin(), command.end());
    return runProgram(arguments);
  };
  RunResult players = admin({"list-players"});
  EXPECT_EQ(players.status, 0) << players.err;
  EXPECT_NE(players.out.find(ann + "\tANN\t100\t1"), std::string::npos) << players.out;
  EXPECT_NE(players.out.find(bob + "\tBOB\t200\t1"), std::string::npos) << players.out;

  RunResult arcade = admin({"list-scores", "com.korvani.lumArcade"});
  EXPECT_EQ(arcade.status, 0);
  EXPECT_NE(arcade.out.find(bob + "\tcom.korvani.lumArcade\t3100\t1000\tno\tyes"), std::string::npos) << arcade.out;
  EXPECT_EQ(arcade.out.find(ann), std::string::npos) << "only the category asked for";

  struct Step {
    std::vector<std::string> command;
    int status;
  };
  // The order matters: removing the same thing twice gives 0 and then 1 for "not there", while an
  // argument of the wrong form gives 2.
  const Step steps[] = {
      {{"remove-score", std::to_string(annScore)}, 0}, {{"remove-score", std::to_string(annScore)}, 1},
      {{"remove-score", "1; DROP TABLE scores"}, 2},   {{"remove-player", bob}, 0},
      {{"remove-player", bob}, 1},                     {{"remove-player", "../../etc"}, 2},
      {{"list-scores", "com.korvani.nope"}, 2},
  };
  for (const Step& s : steps) EXPECT_EQ(admin(s.command).status, s.status) << s.command[0] << " " << s.command.back();
  RunResult after = admin({"list-scores"});
  // Ann's only score was removed by its id and Bob's went with him, so no score is left although
  // Ann still exists.
  EXPECT_EQ(lines(after.out), 1) << "only the heading is left: " << after.out;
  EXPECT_EQ(admin({"list-players"}).out.find(bob), std::string::npos);
}

HEXLUME_ON_BOTH_ENGINES(AdminCommandTest);

}  // namespace
}  // namespace hexlume::server::testing
