#pragma once
// The game service's way to its server: requests go out at once and their answers come back
// only through deliverAnswers(), which the frame loop calls, so every callback runs on the
// frame loop's thread and no request ever waits there.
#include <functional>
#include <string>

namespace platform {

struct HttpRequest {
  std::string method;         // GET, POST, PUT, DELETE
  std::string path;           // from the service address on: "/v1/scores"
  std::string body;           // JSON, or empty
  std::string authorization;  // the whole header value, or empty
};

struct HttpAnswer {
  int status = 0;  // 0: no answer at all (no connection, a timeout, the service address wrong)
  std::string body;
  double retryAfterSeconds = 0;  // the server's Retry-After, when it gave one
};

class HttpClient {
 public:
  using AnswerHandler = std::function<void(const HttpAnswer&)>;
  virtual ~HttpClient() = default;
  virtual void send(HttpRequest request, AnswerHandler onAnswer) = 0;
  // Runs the handlers of the answers that arrived since the last call.
  virtual void deliverAnswers() = 0;
  // Requests sent whose answers have not been delivered yet.
  virtual int outstanding() const = 0;
  // Called on the thread an answer arrived on, once it waits for deliverAnswers(): a frame
  // loop asleep until something is due wakes for it. A client whose answers arrive on the
  // frame loop's own thread needs none. Set before the first send.
  virtual void setAnswerWaker(std::function<void()>) {}
};

}  // namespace platform
