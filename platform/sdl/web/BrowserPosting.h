#pragma once
// Sharing from a browser page: where the browser has the system's share sheet (the Web Share
// API), a score goes through it to whichever app the player picks; elsewhere the share pages
// open in a new tab, as on the desktop. Mail is a mailto: address either way.
#include <functional>
#include <string>

#include "platform/sdl/DesktopPosting.h"

namespace platform::sdl::web {

class BrowserPosting : public Posting {
 public:
  explicit BrowserPosting(std::function<bool(const std::string&)> openURL);

  void composeTweet(const std::string& text, const std::string& url,
                    std::function<void(PostResult)> onClosed) override;
  void socialLogin(const std::string& appId, std::function<void(bool loggedIn)> onLogin) override;
  void showFeedDialog(const FeedPost& post,
                      std::function<void(const std::string& response)> onResponse) override;
  void composeMail(const MailMessage& mail) override;

 private:
  DesktopPosting sharePages_;
};

}  // namespace platform::sdl::web
