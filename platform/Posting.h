#pragma once
// Sharing a result: the tweet composer, the social network's login with its feed dialog and
// the mail composer. Answers come back through callbacks on the frame loop's thread.
#include <functional>
#include <string>

namespace platform {

enum class PostResult { sent, cancelled };

// The feed dialog's fields, as the social network names them.
struct FeedPost {
  std::string name{};  // the headline of the post: the game puts its message here
  std::string link{};
  std::string picture{};
  std::string caption{};
  std::string description{};
};

// The player picks the recipient in the composer.
struct MailMessage {
  std::string subject{};
  std::string body{};
  bool isHtml = false;
};

class Posting {
 public:
  virtual ~Posting() = default;

  // url may be empty; onClosed tells whether the player sent or cancelled.
  virtual void composeTweet(const std::string& text, const std::string& url,
                            std::function<void(PostResult)> onClosed) = 0;
  // Logs into the social network with its application id; onLogin(true) once logged in.
  virtual void socialLogin(const std::string& appId, std::function<void(bool loggedIn)> onLogin) = 0;
  // After a successful login. onResponse gets the dialog's answer as text.
  virtual void showFeedDialog(const FeedPost& post,
                              std::function<void(const std::string& response)> onResponse) = 0;
  virtual void composeMail(const MailMessage& mail) = 0;
};

}  // namespace platform
