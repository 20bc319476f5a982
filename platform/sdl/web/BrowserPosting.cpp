#include "platform/sdl/web/BrowserPosting.h"

#include <emscripten.h>

#include <iostream>
#include <utility>

namespace platform::sdl::web {

namespace {

// Hands the text and address to the share sheet; false where the browser has none. The sheet
// answers later, once the player has picked an app or closed it: like a share page opened on
// the desktop, the hand-over is what counts as sent.
EM_JS(int, openShareSheet, (const char* text, const char* url), {
  var data = { title: 'Hexlume', text: UTF8ToString(text) };
  var address = UTF8ToString(url);
  if (address) data.url = address;
  if (!navigator.share || (navigator.canShare && !navigator.canShare(data))) return 0;
  navigator.share(data).catch(function(error) { console.log('Share sheet: ' + error.name); });
  return 1;
});

}  // namespace

BrowserPosting::BrowserPosting(std::function<bool(const std::string&)> openURL) : sharePages_(std::move(openURL)) {}

void BrowserPosting::composeTweet(const std::string& text, const std::string& url,
                                  std::function<void(PostResult)> onClosed) {
  if (!openShareSheet(text.c_str(), url.c_str())) return sharePages_.composeTweet(text, url, std::move(onClosed));
  std::cout << "Posting: the share sheet opened" << std::endl;
  if (onClosed) onClosed(PostResult::sent);
}

void BrowserPosting::socialLogin(const std::string& appId, std::function<void(bool)> onLogin) {
  sharePages_.socialLogin(appId, std::move(onLogin));
}

void BrowserPosting::showFeedDialog(const FeedPost& post, std::function<void(const std::string&)> onResponse) {
  if (!openShareSheet(post.name.c_str(), post.link.c_str()))
    return sharePages_.showFeedDialog(post, std::move(onResponse));
  std::cout << "Posting: the share sheet opened" << std::endl;
  if (onResponse) onResponse("shared");
}

void BrowserPosting::composeMail(const MailMessage& mail) { sharePages_.composeMail(mail); }

}  // namespace platform::sdl::web
