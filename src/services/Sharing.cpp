#include "services/Sharing.h"

#include <iostream>

#include "state/Links.h"

namespace hexlume {

void postTwitter(platform::Platform& platform, const std::string& message) {
  platform.posting().composeTweet(message, links::kMakerStorePage, [](platform::PostResult result) {
    if (result == platform::PostResult::cancelled)
      std::cout << "User cancelled" << std::endl;
    else
      std::cout << "Thanks for the tweet!" << std::endl;
  });
}

void postFacebook(platform::Platform& platform, const std::string& message) {
  platform.posting().socialLogin(links::kSocialAppId, [&platform, message](bool loggedIn) {
    if (!loggedIn) return;
    platform::FeedPost post;
    post.name = message;
    post.caption = "Go to the AppStore";
    post.description = "Hexlume for iOS by Korvani";
    post.link = links::kMakerStorePage;
    post.picture = links::kLogoImage;
    platform.posting().showFeedDialog(post, [](const std::string& response) { std::cout << response << std::endl; });
  });
}

}  // namespace hexlume
