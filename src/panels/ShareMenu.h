#pragma once
// The share menu: a small panel above whichever scene calls it, with FACEBOOK, TWITTER and MAIL
// and a close cross. Each entry hands a text naming the score and the mode to one of the
// platform's posting facilities. The caller learns that the menu closed by the leaving notice
// it gave; GameFlags.overlayIsActive turns false with it.
#include <memory>
#include <string>

#include "panels/ClosingNotices.h"
#include "state/DeviceLayout.h"
#include "state/GameFlags.h"
#include "state/Links.h"
#include "platform/Lifetime.h"
#include "platform/Platform.h"

namespace hexlume {

class ShareMenu {
 public:
  ShareMenu(platform::Platform& platform, const DeviceLayout& device, GameFlags& flags);
  ShareMenu(const ShareMenu&) = delete;
  ShareMenu& operator=(const ShareMenu&) = delete;

  // Builds the menu once, hidden, in the panel layer above every scene.
  void build();
  // Opens the menu for the score of a game of the mode ("classic" or "arcade"); sets
  // GameFlags.overlayIsActive. The leaving notice tells of this opening's close.
  void show(long long score, const std::string& modeWord, ClosingNotices notices = {});
  // Closes the menu: it stops taking touches at once, tells the leaving notice and fades out
  // over 200 ms; clears GameFlags.overlayIsActive.
  void hide();
  bool isOpen() const { return open_; }
  const std::shared_ptr<platform::Group>& group() const { return group_; }

  // The three texts, for the score and mode word given.
  static std::string facebookMessage(long long score, const std::string& modeWord);
  static std::string twitterMessage(long long score, const std::string& modeWord, const std::string& storePage);
  // The banner in the mail links gamePage: the maker's store page, or the browser build's page.
  static std::string mailBody(long long score, const std::string& gamePage = links::kMakerStorePage);
  static constexpr const char* kMailSubject = "My Hexlume High Score";

 private:
  std::shared_ptr<platform::Text> entry(const std::string& text, double y, const std::string& name,
                                        void (ShareMenu::*action)());
  void flash(const std::shared_ptr<platform::Text>& label);
  void shareFacebook();
  void shareTwitter();
  void shareMail();

  platform::Platform& p_;
  const DeviceLayout& device_;
  GameFlags& flags_;
  std::shared_ptr<platform::Group> group_;
  platform::Tween fade_;
  long long score_ = 0;
  std::string modeWord_;
  std::string editionStorePage_;
  bool open_ = false;
  ClosingNotices notices_;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
