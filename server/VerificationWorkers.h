// Threads that hand stored scores with replays to a ScoreVerifier and store its verdict. The
// queue is bounded: when it is full a score is left unverified rather than holding up the
// answer to the player. A score still queued when the server stops stays pending, and the
// claim on it is let go, so that the next server to start checks it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ScoreVerifier.h"
#include "Storage.h"

namespace hexlume::server {

class VerificationWorkers {
 public:
  VerificationWorkers(Storage& storage, ScoreVerifier& verifier, int threads, std::size_t queueLimit);
  ~VerificationWorkers();
  VerificationWorkers(const VerificationWorkers&) = delete;
  VerificationWorkers& operator=(const VerificationWorkers&) = delete;

  struct Job {
    std::int64_t scoreId;
    std::string category;
    std::int64_t value;
    std::string replay;
  };
  // false when the queue is full (the score stays unverified).
  bool enqueue(Job job);
  // Takes up the checks that stopped servers left pending, a batch at a time whenever the queue
  // has run empty, until none is left: at a start, so that no score stays pending for ever.
  void resumeUnfinished();
  // Blocks until every queued job has its verdict stored and no unfinished check is left to
  // take up (for tests and an orderly stop).
  void drain();

 private:
  void work();
  void claimBatch(std::unique_lock<std::mutex>& lock);
  void store(const Job& job, Verdict verdict);

  Storage& storage_;
  ScoreVerifier& verifier_;
  std::size_t queueLimit_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> queue_;
  int busy_ = 0;
  bool resuming_ = false;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace hexlume::server
