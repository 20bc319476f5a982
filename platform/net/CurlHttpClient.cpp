/*
 * Runs HTTP requests on one worker thread and hands the answers back to the thread that asks for
 * them. A Transfer moves from waiting_ to running_ to answered_, and whoever holds it owns it. The
 * mutex guards the two outer queues, the waker and the stop flag; running_ belongs to the worker
 * alone until it is joined. Handlers run only inside deliverAnswers(), never on the worker.
 */
#include "platform/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace platform::net {

struct CurlHttpClient::Transfer {
  HttpRequest request;
  AnswerHandler onAnswer;
  HttpAnswer answer;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool tooLong = false;

  // curl does not copy the header list, so the list must outlive the easy handle that points to
  // it.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

namespace {

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<CurlHttpClient::Transfer*>(user);
  std::size_t n = size * count;
  // Checked before appending, so the body never grows past the limit; an answer of exactly
  // kLongestAnswer bytes still passes.
  if (t->answer.body.size() + n > CurlHttpClient::kLongestAnswer) {
    t->tooLong = true;
    return 0;  // curl ends the transfer: a service does not send this much
  }
  t->answer.body.append(data, n);
  return n;
}

// curl passes one header line at a time, without a closing zero, so every read is bounded by n.
// "Retry-After: 120\r\n" gives 120, as from_chars stops at the \r. The date form of the header
// does not parse and leaves the field as it was.
std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<CurlHttpClient::Transfer*>(user);
  std::size_t n = size * count;
  static constexpr char kRetryAfter[] = "retry-after:";
  constexpr std::size_t kLength = sizeof kRetryAfter - 1;
  if (n > kLength && strncasecmp(data, kRetryAfter, kLength) == 0) {
    const char* p = data + kLength;
    const char* end = data + n;
    while (p < end && *p == ' ') ++p;
    long seconds = 0;
    if (std::from_chars(p, end, seconds).ec == std::errc() && seconds > 0) t->answer.retryAfterSeconds = seconds;
  }
  return n;
}

// curl_global_init once for the process, before the first worker starts.
void initialiseCurlOnce() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

}  // namespace

CurlHttpClient::CurlHttpClient(std::string baseAddress) : base_(std::move(baseAddress)) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
  initialiseCurlOnce();
  multi_ = curl_multi_init();
  // Started last, because run() uses multi_ at once.
  worker_ = std::thread([this] { run(); });
}

// Once the worker is joined, this thread may touch running_. Requests not yet delivered are
// dropped without a call to their handlers.
CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  worker_.join();
  // Each easy handle must leave the multi handle before it is cleaned up, and the multi handle
  // goes last.
  for (auto& t : running_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
  running_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlHttpClient::send(HttpRequest request, AnswerHandler onAnswer) {
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  t->onAnswer = std::move(onAnswer);
  // Changed without the lock, so send() and deliverAnswers() must be called from the same thread.
  ++outstanding_;
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(t));
  }
  // A wakeup sent while the worker is not polling makes its next poll return at once, so a request
  // queued just before the poll does not wait out the 1000 ms.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlHttpClient::setAnswerWaker(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void CurlHttpClient::deliverAnswers() {
  std::deque<std::unique_ptr<Transfer>> ready;
  {
    std::lock_guard lock(mutex_);
    // Swapped out so that the handlers run without the lock and may call send() themselves.
    // Answers that arrive meanwhile wait for the next call.
    ready.swap(answered_);
  }
  for (auto& t : ready) {
    --outstanding_;
    if (t->onAnswer) t->onAnswer(t->answer);
  }
}

void CurlHttpClient::startWaiting() {
  std::deque<std::unique_ptr<Transfer>> starting;
  {
    std::lock_guard lock(mutex_);
    starting.swap(waiting_);
  }
  for (auto& t : starting) {
    CURL* easy = curl_easy_init();
    t->easy = easy;
    std::string url = base_ + t->request.path;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Without this curl may use signals for timeouts, which does not work with several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, kTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t->request.method.c_str());
    if (t->request.method == "GET") curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    if (!t->request.body.empty() || t->request.method == "POST" || t->request.method == "PUT") {
      // The size must be set before COPYPOSTFIELDS, which copies that many bytes; otherwise the
      // copy would end at the first zero byte.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->request.body.size()));
      curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, t->request.body.c_str());
      t->headers = curl_slist_append(t->headers, "Content-Type: application/json");
    }
    t->headers = curl_slist_append(t->headers, "Accept: application/json");
    if (!t->request.authorization.empty())
      t->headers = curl_slist_append(t->headers, ("Authorization: " + t->request.authorization).c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
    // The raw pointer stays good when t moves into running_: only the unique_ptr moves, not the
    // Transfer.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    running_.push_back(std::move(t));
  }
}

void CurlHttpClient::finish(void* easy, long curlResult) {
  auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& t) { return t->easy == easy; });
  if (it == running_.end()) return;
  std::unique_ptr<Transfer> t = std::move(*it);
  running_.erase(it);
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
  long status = 0;
  // Status 0 stands for no answer at all. An HTTP error such as 404 is still CURLE_OK here and
  // keeps its own status and body.
  if (curlResult == CURLE_OK) curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
  // A cut-off answer is no answer: the request is tried again later.
  t->answer.status = t->tooLong ? 0 : static_cast<int>(status);
  if (t->answer.status == 0) t->answer.body.clear();
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    answered_.push_back(std::move(t));
    // Copied under the lock but called outside it, so the waker may call back into the client
    // without a deadlock. It runs on the worker thread.
    wake = wake_;
  }
  if (wake) wake();
}

void CurlHttpClient::run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    startWaiting();
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    // finish() removes the handle, which makes the message invalid; both fields are read before
    // the call and the message is not used after it.
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
      if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
    // Sleeps until a socket moves, a timeout of curl's falls due, or send() wakes it.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
}

}  // namespace platform::net
