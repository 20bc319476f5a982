/*
 * Turns each request into an emscripten fetch and hands its answer back later, on the caller's
 * terms. send() moves the request and its handler into a heap record that travels as the fetch's
 * user data; fetchEnded() takes that record back, builds the answer and queues it in the client's
 * box. Handlers run only from deliverAnswers(), so the owner has to keep calling it for answers to
 * arrive.
 */
#include "platform/sdl/web/FetchHttpClient.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <charconv>
#include <cstring>
#include <vector>

#include "platform/sdl/web/PageLoop.h"

namespace platform::sdl::web {

namespace {

// What one fetch keeps until the browser has answered it.
struct InFlight {
  std::weak_ptr<FetchHttpClient::Box> box;
  HttpClient::AnswerHandler onAnswer;
  HttpRequest request;  // the strings the fetch's attributes point into
  std::vector<const char*> headers;
};

// Walks the raw header block line by line, matching the name in any case. "Retry-After: 120" gives
// 120; a date, zero or negative value, or a block over 64 KB, gives 0.
double retryAfterOf(emscripten_fetch_t* fetch) {
  std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
  if (length == 0 || length > 64 * 1024) return 0;
  std::string all(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, all.data(), all.size());
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(at, end - at);
    at = end + 1;
    static constexpr char kName[] = "retry-after:";
    if (line.size() > sizeof kName - 1 && strncasecmp(line.c_str(), kName, sizeof kName - 1) == 0) {
      const char* p = line.c_str() + sizeof kName - 1;
      while (*p == ' ') ++p;
      long seconds = 0;
      if (std::from_chars(p, line.c_str() + line.size(), seconds).ec == std::errc() && seconds > 0) return seconds;
    }
  }
  return 0;
}

// Serves success and failure alike. A body over kLongestAnswer leaves the answer as
// default-constructed, with no status copied.
void fetchEnded(emscripten_fetch_t* fetch) {
  std::unique_ptr<InFlight> flight(static_cast<InFlight*>(fetch->userData));
  HttpAnswer answer;
  if (fetch->numBytes <= FetchHttpClient::kLongestAnswer) {
    answer.status = fetch->status;
    if (fetch->data) answer.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    answer.retryAfterSeconds = retryAfterOf(fetch);
  }
  // The body and headers were copied out above, since closing frees the fetch's memory.
  emscripten_fetch_close(fetch);
  // Once the client is gone the lock fails, and the handler is dropped without being called.
  if (auto box = flight->box.lock()) box->answered.push_back({std::move(answer), std::move(flight->onAnswer)});
  wakePageLoop();  // a sleeping page delivers it in its next frame
}

}  // namespace

std::string pageOrigin() {
  char* origin = emscripten_run_script_string("location.origin");
  return origin ? origin : "";
}

FetchHttpClient::FetchHttpClient(std::string baseAddress) : base_(std::move(baseAddress)) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

FetchHttpClient::~FetchHttpClient() = default;

void FetchHttpClient::send(HttpRequest request, AnswerHandler onAnswer) {
  auto flight = std::make_unique<InFlight>();
  flight->box = box_;
  flight->onAnswer = std::move(onAnswer);
  flight->request = std::move(request);
  const HttpRequest& r = flight->request;
  flight->headers = {"Accept", "application/json"};
  if (!r.body.empty()) flight->headers.insert(flight->headers.end(), {"Content-Type", "application/json"});
  if (!r.authorization.empty()) flight->headers.insert(flight->headers.end(), {"Authorization", r.authorization.c_str()});
  // Names and values alternate, and the null ends the list.
  flight->headers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, r.method.c_str(), sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = kTimeoutMs;
  attr.requestHeaders = flight->headers.data();
  if (!r.body.empty()) {
    attr.requestData = r.body.data();
    attr.requestDataSize = r.body.size();
  }
  attr.onsuccess = fetchEnded;
  attr.onerror = fetchEnded;
  attr.userData = flight.get();
  const std::string url = base_ + r.path;
  ++outstanding_;
  // Ownership passes before the call, so the record has one owner whenever the callback runs; r
  // and attr still point into it.
  flight.release();  // fetchEnded takes it back
  emscripten_fetch(&attr, url.c_str());
}

void FetchHttpClient::deliverAnswers() {
  std::deque<Answered> ready;
  // Swapping first means a handler may call send() without disturbing this loop; answers queued
  // meanwhile wait for the next call.
  ready.swap(box_->answered);
  for (Answered& a : ready) {
    // Counted down at delivery, not when the fetch ends, and before the handler looks.
    --outstanding_;
    if (a.onAnswer) a.onAnswer(a.answer);
  }
}

}  // namespace platform::sdl::web
