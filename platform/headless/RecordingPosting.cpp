/*
 * Logs each posting call as an op with named fields, then answers it from the results set
 * beforehand. The answer comes inside the call itself, so a caller's handler has run before
 * composeTweet, socialLogin or showFeedDialog returns; a mail has no answer.
 */
#include "platform/headless/RecordingPosting.h"

namespace platform {

std::string PostCall::field(const std::string& name) const {
  // With duplicate names the first field wins.
  for (const auto& [key, value] : fields)
    if (key == name) return value;
  return {};
}

void RecordingPosting::record(PostCall call) {
  // Logging comes before the answer, so posts made by a handler appear after the one that
  // triggered them.
  calls_.add(std::move(call));
  if (listener_) listener_(calls_.latest());
}

std::vector<PostCall> RecordingPosting::callsOf(const std::string& op) const {
  return calls_.of(op);
}

void RecordingPosting::composeTweet(const std::string& text, const std::string& url,
                                    std::function<void(PostResult)> onClosed) {
  record({"composeTweet", {{"text", text}, {"url", url}}});
  if (onClosed) onClosed(tweetResult_);
}

void RecordingPosting::socialLogin(const std::string& appId, std::function<void(bool)> onLogin) {
  record({"socialLogin", {{"appId", appId}}});
  if (onLogin) onLogin(socialLoginAnswer_);
}

void RecordingPosting::showFeedDialog(const FeedPost& post,
                                      std::function<void(const std::string&)> onResponse) {
  record({"showFeedDialog",
          {{"name", post.name},
           {"link", post.link},
           {"picture", post.picture},
           {"caption", post.caption},
           {"description", post.description}}});
  if (onResponse) onResponse(feedResponse_);
}

void RecordingPosting::composeMail(const MailMessage& mail) {
  record({"composeMail",
          {{"subject", mail.subject}, {"body", mail.body}, {"isHtml", mail.isHtml ? "true" : "false"}}});
}

}  // namespace platform
