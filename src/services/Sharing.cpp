/*
 * Composes a post from the caller's message and a link to the game, and hands it to the platform's
 * posting service. The answers arrive in callbacks, which print to the console.
 */
#include "services/Sharing.h"

#include <iostream>

#include "state/Links.h"

namespace hexlume {

void postTwitter(platform::Platform& platform, const std::string& message) {
  const std::string link = links::gamePage(platform.device().pageAddress, links::kMakerStorePage);
  platform.posting().composeTweet(message, link, [](platform::PostResult result) {
    if (result == platform::PostResult::cancelled)
      std::cout << "User cancelled" << std::endl;
    else
      std::cout << "Thanks for the tweet!" << std::endl;
  });
}

void postFacebook(platform::Platform& platform, const std::string& message) {
  // The message is captured by copy, because the answer may come after this call has returned and
  // the caller's string is gone. The platform is captured by reference and must still exist then.
  platform.posting().socialLogin(links::kSocialAppId, [&platform, message](bool loggedIn) {
    if (!loggedIn) return;
    platform::FeedPost post;
    post.name = message;
    // A player in a browser sends others to the page they play on, not to a store.
    const std::string& page = platform.device().pageAddress;
    post.caption = page.empty() ? "Go to the AppStore" : "Play it in your browser";
    post.description = page.empty() ? "Hexlume for iOS by Korvani" : "Hexlume by Korvani";
    post.link = links::gamePage(page, links::kMakerStorePage);
    post.picture = links::kLogoImage;
    platform.posting().showFeedDialog(post, [](const std::string& response) { std::cout << response << std::endl; });
  });
}

}  // namespace hexlume
