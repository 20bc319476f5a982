#pragma once
// HTTP for the desktop and the headless game: libcurl's multi interface on a worker thread of
// its own. send() only hands the request over; the answers wait in a box until the frame loop
// collects them with deliverAnswers(), so the frame never waits for the network.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/HttpClient.h"

namespace platform::net {

class CurlHttpClient : public HttpClient {
 public:
  // baseAddress: "http://127.0.0.1:8080" (a trailing slash is dropped). Only http and https.
  explicit CurlHttpClient(std::string baseAddress);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  void send(HttpRequest request, AnswerHandler onAnswer) override;
  void deliverAnswers() override;
  int outstanding() const override { return outstanding_; }
  void setAnswerWaker(std::function<void()> wake) override;

  static constexpr long kConnectTimeoutMs = 5000, kTimeoutMs = 15000;
  static constexpr std::size_t kLongestAnswer = 256 * 1024;

  // One request on its way, with what has come back of its answer (curl's callbacks fill it).
  struct Transfer;

 private:
  void run();
  void startWaiting();
  void finish(void* easy, long curlResult);

  std::string base_;
  void* multi_ = nullptr;  // CURLM, owned by the worker once it runs
  std::mutex mutex_;
  std::deque<std::unique_ptr<Transfer>> waiting_;   // handed over, not yet started
  std::vector<std::unique_ptr<Transfer>> running_;  // the worker's own
  std::deque<std::unique_ptr<Transfer>> answered_;  // for the frame loop
  std::function<void()> wake_;  // the worker calls it for each answer it boxed
  bool stopping_ = false;
  int outstanding_ = 0;  // the frame loop's count: sent and not yet delivered
  std::thread worker_;
};

}  // namespace platform::net
