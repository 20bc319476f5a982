#pragma once
// The reports on their way to the game service, kept in a file beside the records so that
// none is lost when the game is closed, killed or offline. Each report carries its own
// idempotency key from the moment it is queued: sending it twice (a retry after a lost answer,
// or after a kill between the server's answer and the removal here) counts once on the server.
//
// A score may carry the replay of its game, so that the server can check it. Replays are kept
// beside the queue, one file each in "service-replays" named by the report's key, not in the
// queue file: the queue is written whole at every change, and a few kilobytes of replay for
// each of hundreds of waiting scores would make every write a long one. The queue keeps its
// own copy rather than pointing at the kept games, which change under it (the last game is
// every new game, a table's place leaves with its entry). The copies are bounded: the newest
// kMaxReplays scores keep theirs, an older one is sent without it (and stays unverified).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct QueuedReport {
  enum class Kind { score, achievement, alias };
  Kind kind = Kind::score;
  std::string name{};    // score category, achievement id, or the alias itself
  double value = 0;      // score, or percent complete
  std::string key{};     // idempotency key; given by the queue when empty
  std::string replay{};  // a score's replay file, as written; empty when it has none
  bool operator==(const QueuedReport&) const = default;
};

class ReportQueue {
 public:
  inline static const char* const kFileName = "service-queue.json";
  // However long the game stays offline: scores beyond this drop the lowest of their board,
  // with a console line, since a board shows the best.
  static constexpr std::size_t kMaxScores = 500;
  static constexpr std::size_t kMaxReplays = 16;
  // The largest replay the game service takes; a larger one is not sent.
  static constexpr std::size_t kLargestReplay = 64 * 1024;
  inline static const char* const kReplayFolder = "service-replays";

  // Loads what an earlier run left; a damaged file is set aside with a console line (never
  // read again, never overwritten) and the queue starts empty.
  explicit ReportQueue(std::filesystem::path file, std::function<std::string()> newKey = {});

  // Queues a report and writes the file before it returns. A progress report of an
  // achievement already waiting merges with it, keeping the better percent under a new key;
  // a new alias replaces the one waiting.
  void add(QueuedReport report);
  // The server took the report with this key (or refused it for good): it goes.
  void remove(const std::string& key);

  const std::vector<QueuedReport>& reports() const { return reports_; }
  bool empty() const { return reports_.empty(); }
  // The alias waiting to be sent, if any.
  const QueuedReport* pendingAlias() const;

  // 24 random letters and digits.
  static std::string randomKey();

 private:
  void load();
  void save() const;
  void dropLowestScoreOf(const std::string& category);
  std::filesystem::path replayFile(const QueuedReport& report) const;
  void loadReplay(QueuedReport& report);
  void keepReplay(QueuedReport& report);
  void forgetReplay(QueuedReport& report);
  void removeUnlistedReplays() const;

  std::filesystem::path file_;
  std::function<std::string()> newKey_;
  std::vector<QueuedReport> reports_;
};

}  // namespace platform
