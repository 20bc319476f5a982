// The reports on their way to the game service: what merges, what is bounded, and that the
// file survives a kill at any moment with every report that was queued, once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/ReportQueue.h"

namespace {

using platform::QueuedReport;
using platform::ReportQueue;
using platform::TemporaryFolder;
using Kind = QueuedReport::Kind;

// Keys that say in which order they were given.
struct CountingKeys {
  int next = 0;
  std::string operator()() { return "key" + std::to_string(10000 + next++); }
};

QueuedReport score(const std::string& board, double value) { return {.kind = Kind::score, .name = board, .value = value}; }
QueuedReport progress(const std::string& id, double percent) {
  return {.kind = Kind::achievement, .name = id, .value = percent};
}
QueuedReport alias(const std::string& name) { return {.kind = Kind::alias, .name = name}; }

std::vector<std::string> shown(const ReportQueue& q) {
  std::vector<std::string> out;
  for (const QueuedReport& r : q.reports()) {
    char value[32];
    std::snprintf(value, sizeof value, "%g", r.value);
    out.push_back(r.name + " " + value + " " + r.key);
  }
  return out;
}

TEST(ReportQueue, ProgressMergesKeepingTheBestScoresNeverMergeAndTheLatestAliasStands) {
  struct Case {
    const char* what;
    std::vector<QueuedReport> added;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"two progress reports of one achievement: the better percent under the newer key",
       {progress("hexlumeHD.gamma", 40), progress("hexlumeHD.gamma", 20)},
       {"hexlumeHD.gamma 40 key10001"}},
      {"a lower one first, then the higher",
       {progress("hexlumeHD.prisma", 10), progress("hexlumeHD.prisma", 24.9)},
       {"hexlumeHD.prisma 24.9 key10001"}},
      {"different achievements stay apart, in the order they came",
       {progress("hexlumeHD.gamma", 40), progress("hexlumeHD.chroma", 5), progress("hexlumeHD.gamma", 100)},
       {"hexlumeHD.chroma 5 key10001", "hexlumeHD.gamma 100 key10002"}},
      {"the same score twice is two games",
       {score("com.korvani.lumHD", 900), score("com.korvani.lumHD", 900)},
       {"com.korvani.lumHD 900 key10000", "com.korvani.lumHD 900 key10001"}},
      {"a new alias replaces the one waiting",
       {alias("ADA"), score("com.korvani.lum", 5), alias("BO")},
       {"com.korvani.lum 5 key10001", "BO 0 key10002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryFolder folder;
    ReportQueue q(folder.path() / ReportQueue::kFileName, CountingKeys{});
    for (const QueuedReport& r : c.added) q.add(r);
    EXPECT_EQ(shown(q), c.expected);
    // What is on disk is what is in memory.
    ReportQueue again(folder.path() / ReportQueue::kFileName, CountingKeys{});
    EXPECT_EQ(shown(again), c.expected);
  }
}

TEST(ReportQueue, AFullQueueDropsTheLowestScoreOfTheBoardAndSaysSo) {
  TemporaryFolder folder;
  ReportQueue q(folder.path() / ReportQueue::kFileName);
  for (std::size_t i = 0; i < ReportQueue::kMaxScores; ++i)
    q.add(score(i % 2 ? "com.korvani.lumHD" : "com.korvani.lumHDArcade", 1000 + static_cast<double>(i)));
  auto has = [&](const std::string& board, double value) {
    return std::any_of(q.reports().begin(), q.reports().end(),
                       [&](const QueuedReport& r) { return r.name == board && r.value == value; });
  };
  struct Case {
    double added;
    double dropped;  // from the Classic board
  };
  // The lowest Classic scores are 1001, 1003, ...; an Arcade score of 1000 is lower but of
  // another board and stays.
  const Case cases[] = {{5000, 1001}, {1002, 1002}, {7000, 1003}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.added);
    testing::internal::CaptureStdout();
    q.add(score("com.korvani.lumHD", c.added));
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(q.reports().size(), ReportQueue::kMaxScores);
    EXPECT_FALSE(has("com.korvani.lumHD", c.dropped));
    EXPECT_EQ(has("com.korvani.lumHD", c.added), c.added != c.dropped);
    EXPECT_TRUE(has("com.korvani.lumHDArcade", 1000));
    EXPECT_NE(console.find("is dropped"), std::string::npos) << "a score never goes without a word";
  }
  // Achievements are not scores: they never push one out.
  q.add(progress("hexlumeHD.gamma", 3));
  EXPECT_EQ(q.reports().size(), ReportQueue::kMaxScores + 1);
}

TEST(ReportQueue, ADeliveredReportGoesAndADamagedFileIsSetAsideNotOverwritten) {
  TemporaryFolder folder;
  const auto file = folder.path() / ReportQueue::kFileName;
  {
    ReportQueue q(file, CountingKeys{});
    q.add(score("com.korvani.lumHD", 1));
    q.add(score("com.korvani.lumHD", 2));
    q.remove("key10000");
    q.remove("no-such-key");
    EXPECT_EQ(shown(q), std::vector<std::string>{"com.korvani.lumHD 2 key10001"});
  }
  struct Case {
    const char* what;
    std::string text;
    std::size_t kept;
    bool setAside;
  };
  const Case cases[] = {
      {"not JSON", "[{\"kind\":\"score\"", 0, true},
      {"not a list", "{}", 0, true},
      {"one entry damaged, one good",
       R"([{"kind":"score","name":"com.korvani.lumHD","value":7,"key":"abcdefgh"},)"
       R"({"kind":"score","name":"x","value":"seven","key":"abcdefgh2"},)"
       R"({"kind":"bonus","name":"x","value":1,"key":"abcdefgh3"},)"
       R"({"kind":"score","name":"x","value":1,"key":"bad key!"}])",
       1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(folder.path() / (std::string(ReportQueue::kFileName) + ".damaged"));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    testing::internal::CaptureStdout();
    ReportQueue q(file);
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(q.reports().size(), c.kept);
    EXPECT_FALSE(console.empty());
    auto aside = folder.path() / (std::string(ReportQueue::kFileName) + ".damaged");
    EXPECT_EQ(std::filesystem::exists(aside), c.setAside);
    if (c.setAside) {
      EXPECT_EQ(platform::readTextFile(aside), c.text);
    }
  }
}

// A score's replay waits in a file of its own beside the queue, named by the report's key: it
// comes back with the queue after a restart and goes when the report goes. The newest few
// keep theirs; an older score, a replay too large, or a file gone, and the score goes without.
TEST(ReportQueue, AScoresReplayWaitsInItsOwnFileBoundedAndGoesWithIt) {
  TemporaryFolder folder;
  const auto file = folder.path() / ReportQueue::kFileName;
  const auto replays = folder.path() / ReportQueue::kReplayFolder;
  auto withReplay = [](double value, std::string bytes) {
    QueuedReport r = score("com.korvani.lumHD", value);
    r.replay = std::move(bytes);
    return r;
  };
  const std::string game("HXRP\0\x01 a game \xff", 16);
  {
    ReportQueue q(file, CountingKeys{});
    q.add(withReplay(1, game));
    q.add(score("com.korvani.lumHD", 2));
    testing::internal::CaptureStdout();
    q.add(withReplay(3, std::string(ReportQueue::kLargestReplay + 1, 'x')));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("goes without it"), std::string::npos);
    EXPECT_TRUE(q.reports()[2].replay.empty()) << "too large for the service: not kept";
  }
  EXPECT_EQ(platform::readTextFile(replays / "key10000.hxr"), game);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(replays), {}), 1) << "one file, for the one kept";
  EXPECT_EQ(platform::readTextFile(file)->find("HXRP"), std::string::npos) << "the queue file holds no replay";

  {
    ReportQueue again(file, CountingKeys{});  // a restart
    ASSERT_EQ(again.reports().size(), 3u);
    EXPECT_EQ(again.reports()[0].replay, game);
    again.remove("key10000");
    EXPECT_FALSE(std::filesystem::exists(replays / "key10000.hxr")) << "delivered: its replay goes too";

    // Bounded: with the most waiting, each new one costs the oldest its replay, with a line.
    testing::internal::CaptureStdout();
    for (std::size_t i = 0; i <= ReportQueue::kMaxReplays; ++i) again.add(withReplay(100 + double(i), game));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("replays wait to be sent"), std::string::npos);
    const auto& all = again.reports();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const QueuedReport& r) { return !r.replay.empty(); }),
              static_cast<long>(ReportQueue::kMaxReplays));
    EXPECT_TRUE(all[2].replay.empty()) << "the oldest (100) lost its replay";
    EXPECT_FALSE(all.back().replay.empty()) << "the newest kept its own";
    EXPECT_EQ(static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(replays), {})),
              ReportQueue::kMaxReplays);
  }

  // A file gone meanwhile, and one nobody names (a kill between the two writes).
  std::filesystem::remove(replays / "key10004.hxr");
  std::ofstream(replays / "stray.hxr") << "left over";
  testing::internal::CaptureStdout();
  ReportQueue third(file, CountingKeys{});
  EXPECT_NE(testing::internal::GetCapturedStdout().find("is gone"), std::string::npos);
  const auto& all = third.reports();
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const QueuedReport& r) { return !r.replay.empty(); }),
            static_cast<long>(ReportQueue::kMaxReplays) - 1);
  EXPECT_FALSE(std::filesystem::exists(replays / "stray.hxr"));
}

// A child queues reports as fast as it can and says after each which key it queued; it is
// killed at some moment of its writing. The file it leaves holds every report it had
// confirmed (and those it queued after), each once, and nothing torn.
TEST(ReportQueue, AKillAtAnyMomentLosesNoQueuedReportAndDoublesNone) {
  for (int killAfter : {1, 7, 40, 150}) {
    SCOPED_TRACE(killAfter);
    TemporaryFolder folder;
    const auto file = folder.path() / ReportQueue::kFileName;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      ReportQueue q(file);
      for (int i = 0;; ++i) {
        q.add(score("com.korvani.lumHD", i));
        q.add(progress("hexlumeHD.gamma", i % 101));
        std::string line = q.reports()[q.reports().size() - 2].key + "\n";
        if (::write(pipeEnds[1], line.data(), line.size()) < 0) ::_exit(1);
      }
    }
    ::close(pipeEnds[1]);
    std::vector<std::string> confirmed;
    FILE* in = ::fdopen(pipeEnds[0], "r");
    char key[128];
    while (static_cast<int>(confirmed.size()) < killAfter && std::fgets(key, sizeof key, in))
      confirmed.emplace_back(key, std::strlen(key) - 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::fclose(in);

    testing::internal::CaptureStdout();
    ReportQueue after(file);
    testing::internal::GetCapturedStdout();
    std::set<std::string> keys;
    std::size_t scores = 0;
    for (const QueuedReport& r : after.reports()) {
      EXPECT_TRUE(keys.insert(r.key).second) << "twice: " << r.key;
      scores += r.kind == Kind::score;
    }
    for (const std::string& k : confirmed) EXPECT_TRUE(keys.count(k)) << "lost: " << k;
    EXPECT_GE(scores, confirmed.size());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / (std::string(ReportQueue::kFileName) + ".damaged")));
  }
}

}  // namespace
