/*
 * Runs replay checks on a fixed set of threads that share one queue. Jobs come in through enqueue,
 * or in batches that a thread claims from storage when the queue is empty and resuming_ is set;
 * work takes them out and store writes the verdict. mutex_ guards the queue, the flags and busy_,
 * and is let go during checks and claims, so that a slow replay holds up neither enqueue nor the
 * other threads.
 */
#include "VerificationWorkers.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>

namespace hexlume::server {

VerificationWorkers::VerificationWorkers(Storage& storage, ScoreVerifier& verifier, int threads, std::size_t queueLimit)
    : storage_(storage), verifier_(verifier), queueLimit_(queueLimit) {
  // The threads use the mutex, the queue and the flags at once, so they start in the body, when
  // every member is built.
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

VerificationWorkers::~VerificationWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
  // After the joins no worker touches queue_, so it is read without the lock; a batch claimed
  // during the stop is in it too.
  std::vector<std::int64_t> unchecked;
  for (const Job& job : queue_) unchecked.push_back(job.scoreId);
  if (unchecked.empty()) return;
  try {
    storage_.releaseChecks(unchecked);
  } catch (const std::exception& e) {
    // Their claims are taken as abandoned after a while instead.
    std::fprintf(stderr, "hexlume-server: %zu checks left for later could not be let go: %s\n", unchecked.size(),
                 e.what());
  }
}

void VerificationWorkers::resumeUnfinished() {
  {
    std::lock_guard lock(mutex_);
    resuming_ = true;
  }
  wake_.notify_one();
}

bool VerificationWorkers::enqueue(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= queueLimit_) return false;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void VerificationWorkers::drain() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0 && !resuming_; });
}

// Claims the next unfinished checks into the empty queue; the lock is let go meanwhile. The batch
// leaves half the queue to new submissions.
void VerificationWorkers::claimBatch(std::unique_lock<std::mutex>& lock) {
  // resuming_ goes down before the lock is let go, so that no second thread claims as well; busy_
  // goes up so that drain does not take the empty queue for the end.
  resuming_ = false;
  ++busy_;
  lock.unlock();
  std::vector<PendingCheck> batch;
  try {
    // With a limit of 256 this asks for 128: 128 back means another round, 127 ends it. A throw
    // leaves the batch empty, which ends the rounds too.
    batch = storage_.claimPendingChecks(static_cast<std::int64_t>(std::time(nullptr)),
                                        static_cast<int>(std::max<std::size_t>(1, queueLimit_ / 2)));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hexlume-server: the unfinished checks could not be taken up: %s\n", e.what());
  }
  lock.lock();
  for (PendingCheck& check : batch)
    queue_.push_back({check.scoreId, std::move(check.category), check.value, std::move(check.replay)});
  // A full batch may have more behind it; an empty or short one was the last.
  resuming_ = batch.size() == std::max<std::size_t>(1, queueLimit_ / 2);
  --busy_;
  wake_.notify_all();
  idle_.notify_all();
}

void VerificationWorkers::work() {
  for (;;) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty() || resuming_; });
    if (stopping_) return;
    if (queue_.empty()) {
      claimBatch(lock);
      continue;
    }
    Job job = std::move(queue_.front());
    queue_.pop_front();
    ++busy_;
    lock.unlock();
    // An exception leaving a thread would end the process; caught here, it still lets busy_ come
    // down, which drain waits for.
    try {
      store(job, verifier_.verify(job.category, job.value, job.replay));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "hexlume-server: the check of score %lld failed: %s\n", static_cast<long long>(job.scoreId),
                   e.what());
    }
    lock.lock();
    --busy_;
    idle_.notify_all();
  }
}

void VerificationWorkers::store(const Job& job, Verdict verdict) {
  switch (verdict) {
    case Verdict::verified: return storage_.setVerification(job.scoreId, Verification::verified);
    case Verdict::unverified: return storage_.setVerification(job.scoreId, Verification::unverified);
    case Verdict::refused:
      storage_.setVerification(job.scoreId, Verification::refused);
      std::fprintf(stderr, "hexlume-server: score %lld refused by its replay and taken off the boards\n",
                   static_cast<long long>(job.scoreId));
      return;
  }
}

}  // namespace hexlume::server
