#pragma once
// Posting for tests and automation: every composer call is written down with its fields,
// and the test chooses how the player answers (sent or cancelled, login or not).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/RecentCalls.h"
#include "platform/Posting.h"

namespace platform {

struct PostCall {
  std::string op;  // composeTweet, socialLogin, showFeedDialog, composeMail
  std::vector<std::pair<std::string, std::string>> fields;  // in the order they were given

  // The field's value, empty when the call has no such field.
  std::string field(const std::string& name) const;
};

class RecordingPosting : public Posting {
 public:
  void setTweetResult(PostResult result) { tweetResult_ = result; }
  void setSocialLoginAnswer(bool loggedIn) { socialLoginAnswer_ = loggedIn; }
  void setFeedResponse(std::string response) { feedResponse_ = std::move(response); }

  // The latest calls (at least the last 250), and how many of a kind were ever made.
  const std::vector<PostCall>& calls() const { return calls_.all(); }
  long countOf(const std::string& op) const { return calls_.count(op); }
  std::vector<PostCall> callsOf(const std::string& op) const;
  void setListener(std::function<void(const PostCall&)> listener) { listener_ = std::move(listener); }

  void composeTweet(const std::string& text, const std::string& url,
                    std::function<void(PostResult)> onClosed) override;
  void socialLogin(const std::string& appId, std::function<void(bool loggedIn)> onLogin) override;
  void showFeedDialog(const FeedPost& post,
                      std::function<void(const std::string& response)> onResponse) override;
  void composeMail(const MailMessage& mail) override;

 private:
  void record(PostCall call);

  PostResult tweetResult_ = PostResult::sent;
  bool socialLoginAnswer_ = true;
  std::string feedResponse_ = "posted";
  // A game posts now and then (a score, a mail): a few hundred posts are plenty.
  headless::RecentCalls<PostCall, 250> calls_;
  std::function<void(const PostCall&)> listener_;
};

}  // namespace platform
