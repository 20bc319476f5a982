#pragma once
// Posting on the desktop: each composer becomes a share page or a mailto: address opened in
// the system browser or mail program. Every parameter is percent-encoded.
#include <functional>
#include <string>
#include <string_view>

#include "platform/Posting.h"

namespace platform {

// RFC 3986: letters, digits and "-._~" stay, every other byte of the UTF-8 text is %XX.
std::string percentEncode(std::string_view text);

std::string tweetAddress(const std::string& text, const std::string& url);
std::string feedDialogAddress(const std::string& appId, const FeedPost& post);
std::string mailAddress(const MailMessage& mail);

// A mailto: body is plain text to every mail program: an HTML body becomes readable text
// (line breaks kept, tags dropped, a link's address written after its text, entities decoded).
std::string htmlToPlainText(std::string_view html);

class DesktopPosting : public Posting {
 public:
  // openURL is the platform's: it opens the address and says whether it could.
  explicit DesktopPosting(std::function<bool(const std::string&)> openURL);

  void composeTweet(const std::string& text, const std::string& url,
                    std::function<void(PostResult)> onClosed) override;
  void socialLogin(const std::string& appId, std::function<void(bool loggedIn)> onLogin) override;
  void showFeedDialog(const FeedPost& post,
                      std::function<void(const std::string& response)> onResponse) override;
  void composeMail(const MailMessage& mail) override;

 private:
  std::function<bool(const std::string&)> openURL_;
  std::string appId_;
};

}  // namespace platform
