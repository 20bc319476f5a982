#pragma once
// HTTP for the browser build: the browser's own fetch through emscripten_fetch. Its answers
// come in between frames on the page's one thread; they wait in a box until the frame loop
// collects them with deliverAnswers(), as on the desktop.
#include <deque>
#include <memory>
#include <string>

#include "platform/HttpClient.h"

namespace platform::sdl::web {

// The page's own origin ("https://example.org"): where the page came from is its service.
std::string pageOrigin();

class FetchHttpClient : public HttpClient {
 public:
  explicit FetchHttpClient(std::string baseAddress);
  ~FetchHttpClient() override;

  void send(HttpRequest request, AnswerHandler onAnswer) override;
  void deliverAnswers() override;
  int outstanding() const override { return outstanding_; }

  static constexpr unsigned kTimeoutMs = 15000;
  static constexpr std::size_t kLongestAnswer = 256 * 1024;

  struct Answered {
    HttpAnswer answer;
    AnswerHandler onAnswer;
  };
  // Shared with the fetches under way, which may end after this client has gone.
  struct Box {
    std::deque<Answered> answered;
  };

 private:
  std::string base_;
  std::shared_ptr<Box> box_ = std::make_shared<Box>();
  int outstanding_ = 0;
};

}  // namespace platform::sdl::web
