#include "VerificationWorkers.h"

#include <cstdio>
#include <exception>

namespace hexlume::server {

VerificationWorkers::VerificationWorkers(Storage& storage, ScoreVerifier& verifier, int threads, std::size_t queueLimit)
    : storage_(storage), verifier_(verifier), queueLimit_(queueLimit) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

VerificationWorkers::~VerificationWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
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
  idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

void VerificationWorkers::work() {
  for (;;) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    ++busy_;
    lock.unlock();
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
