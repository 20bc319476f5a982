#pragma once
// Where the game points players: the maker's pages, the store pages of both editions, the
// images shown with a shared score, and the social network's identifier for this game. They
// are fixed in the build and kept here, in one place, so that a changed address is one edit.
#include <string>

#include "state/DeviceClass.h"

namespace hexlume::links {


inline constexpr const char* kMakerStorePage = "https://itunes.apple.com/us/artist/korvani/id381046523";
inline constexpr const char* kPhoneStorePage = "https://itunes.apple.com/us/app/hexlume/id527363041";
inline constexpr const char* kHDStorePage = "https://itunes.apple.com/us/app/hexlume-hd/id527361865";
inline constexpr const char* kMakerSiteName = "Korvani Games";
inline constexpr const char* kMakerSite = "http://www.korvani.com";
inline constexpr const char* kLogoImage = "http://www.korvani.com/hexlume/hexlume-logo.png";
inline constexpr const char* kBannerImage = "http://www.korvani.com/hexlume/hexlume-banner.png";
// The social network's application identifier, used for its login.
inline constexpr const char* kSocialAppId = "284935731577843";

// The about panel's five rows, each page by its short address: host and path without the
// scheme and without "www.". The dialog shows the short address as it is.
inline constexpr const char* kAboutWebsite = "korvani.com";
inline constexpr const char* kAboutTwitterHandle = "korvani";
inline constexpr const char* kAboutTwitter = "twitter.com/korvani";
inline constexpr const char* kAboutYoutube = "youtube.com/korvanigames";
inline constexpr const char* kAboutFacebook = "facebook.com/korvanigames";
inline constexpr const char* kAboutSupport = "korvani.com/support";

// The page behind a short address. Always over https: the pages are the maker's own and the
// player leaves the game for them.
inline std::string pageOf(const std::string& shortAddress) { return "https://www." + shortAddress; }

// The store page of the edition in use: the phone edition on phones of the iPhone classes, the
// HD edition everywhere else.
inline std::string editionStorePage(DeviceClass deviceClass) {
  return isIPhone(deviceClass) ? kPhoneStorePage : kHDStorePage;
}

// Where a shared score sends others: in the browser build its own page (pageAddress, empty in
// a native build), else the given store page.
inline std::string gamePage(const std::string& pageAddress, const std::string& storePage) {
  return pageAddress.empty() ? storePage : pageAddress;
}

}  // namespace hexlume::links
