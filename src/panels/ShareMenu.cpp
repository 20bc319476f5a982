/*
 * Builds a modal panel once and reuses it to post a score, with the texts made fresh for each
 * post. show() stores the score, mode word and notices, and opens the panel. A touch on an entry
 * then flashes its label, hands the text to the platform and ends in hide(), where the cross, the
 * back action and a touch outside also lead. The open_ flag gates every listener, so from the
 * moment hide() clears it the fading panel can neither post nor close twice.
 */
#include "panels/ShareMenu.h"

#include <iostream>
#include <utility>


#include "state/Links.h"
#include "ui/Labels.h"
#include "services/Sharing.h"
#include "sprites/Sprites.h"

namespace hexlume {

using platform::Easing;
using platform::TouchEvent;
using platform::TouchPhase;

namespace {

constexpr double kCentreX = 512, kCentreY = 384;
constexpr double kPanelWidth = 450, kPanelHeight = 519.618;
// With the centre at 384 the middle entry lies at y 404, its neighbours at 304 and 504, and the
// cross one pitch higher still at 204.
constexpr double kContentShift = 20;  // the entries sit a little low on the panel image
constexpr double kEntryPitch = 100;
constexpr double kFadeMs = 200;

// The addresses are settings: whatever they hold, they must not change the mail's markup.
std::string htmlEscaped(const std::string& text) {
  // Each input character is looked at once, so the ampersands written here are not escaped again.
  // Text that already holds an entity does get a second escape. Bytes of multi-byte UTF-8
  // characters pass through unchanged.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

// Platform, device and flags are kept as references and must outlive the menu. Nothing is drawn
// until build().
ShareMenu::ShareMenu(platform::Platform& platform, const DeviceLayout& device, GameFlags& flags)
    : p_(platform), device_(device), flags_(flags) {}

std::string ShareMenu::facebookMessage(long long score, const std::string& modeWord) {
  return "I just scored " + std::to_string(score) + " points playing Hexlume by Korvani  in " + modeWord +
         " mode - Try to beat that!";
}

std::string ShareMenu::twitterMessage(long long score, const std::string& modeWord, const std::string& storePage) {
  return "I scored " + std::to_string(score) + " pts in #Hexlume " + modeWord + " mode by @Korvani! " + storePage;
}

std::string ShareMenu::mailBody(long long score, const std::string& gamePage) {
  // One colour per letter of the word below, used by the same index: H takes #ff0000 and the final
  // E #ffcc00. A longer word needs more colours, or the loop reads past the array.
  static const char* const kLetterColours[7] = {"#ff0000", "#cc33cc", "#6600cc", "#3333ff",
                                                "#00cccc", "#33ff33", "#ffcc00"};
  // Escaped once here because it serves both as a link target inside quotes and as visible text at
  // the end.
  const std::string site = htmlEscaped(links::kMakerSite);
  std::string body = "<br><center><font face=\"Courier New, Courier, monospace\">";
  body += " I just scored: <br><br>";
  body += "<font color=\"#993399\" size=\"+2\"><b>" + std::to_string(score) + "  P O I N T S </b></font>";
  body += "<br><br>playing <b>";
  const std::string word = "HEXLUME";
  for (std::size_t i = 0; i < word.size(); ++i)
    body += std::string("<font color=\"") + kLetterColours[i] + "\">" + word[i] + " </font>";
  body += "</b>";
  body += " by <a href=\"" + site + "\">Korvani</a><br>Try to beat that!<br><br><br>";
  body += "<a href=\"" + htmlEscaped(gamePage) + "\"><img src=\"" + htmlEscaped(links::kBannerImage) +
          "\" alt=\"Hexlume\"></a><br><br><br><br>";
  body += "Visit " + htmlEscaped(links::kMakerSiteName) + " - " + site;
  body += "</font></center>";
  return body;
}

void ShareMenu::build() {
  // show() may also build, so a second call must keep the existing group rather than stack another
  // one on the layer.
  if (group_) return;
  // Settled once for the device class and used by the Twitter text; the mail looks up its own
  // page, with a different fallback.
  editionStorePage_ = links::gamePage(p_.device().pageAddress, links::editionStorePage(device_.deviceClass));
  auto sheet = sprites::loadSheet(p_);
  platform::Display& d = p_.display();
  const platform::ScreenMetrics& screen = p_.screen();
  group_ = d.newGroup(p_.topLayer().get());
  group_->name = "shareMenu";
  group_->isVisible = false;
  // Also while it fades out: a quick second tap must not reach the game-over screen.
  group_->isModal = true;

  // A touch anywhere around the panel closes the menu without posting.
  auto outside = sprites::frameImage(p_, group_.get(), sheet, "btnHitzone", screen.visibleWidth(), screen.visibleHeight());
  // Sized and centred from the visible bounds, not the canvas centre, so it covers the whole
  // screen even where those bounds lie unevenly around the canvas.
  outside->name = "shareOutside";
  outside->x = (screen.minVisibleX + screen.maxVisibleX) / 2;
  outside->y = (screen.minVisibleY + screen.maxVisibleY) / 2;
  outside->addTouchListener(life_([this](const TouchEvent& e) {
    if (!open_) return false;
    if (e.phase == TouchPhase::began) hide();
    return true;
  }));

  auto panel = d.newImageRect(group_.get(), "img/share-bg.png", kPanelWidth, kPanelHeight);
  panel->name = "shareBackground";
  panel->x = kCentreX;
  panel->y = kCentreY;
  // Between the entries the panel takes the touch and does nothing.
  panel->addTouchListener(life_([this](const TouchEvent&) { return open_; }));

  const double lineWidth = device_.isPhoneClass() ? 2 : 1;
  const double top = kCentreY + kContentShift - 2 * kEntryPitch;  // the cross
  // The bars run 28.3 units each way from the centre, about x 483.7 to 540.3; the sign flips the
  // slope, which makes the two diagonals.
  const double arm = 40 * 0.7071067811865476;                      // half of 80 units at 45 degrees
  for (double sign : {1.0, -1.0}) {
    auto bar = d.newLine(group_.get(), {kCentreX - arm, top - sign * arm}, {kCentreX + arm, top + sign * arm});
    bar->name = "shareCross";
    bar->strokeWidth = lineWidth;
    bar->setFillColor(0, 0, 0);
  }
  auto close = sprites::frameImage(p_, group_.get(), sheet, "btnHitzone", 100, 100);
  close->name = "shareCloseButton";
  close->keyRole = platform::KeyRole::button;
  // Returns false while closed, so the menu claims the back action only when it has something to
  // close.
  group_->onBack = life_([this] {
    if (!open_) return false;
    hide();
    return true;
  });
  close->x = kCentreX;
  close->y = top;
  close->addTouchListener(life_([this](const TouchEvent& e) {
    if (!open_) return false;
    if (e.phase == TouchPhase::began) hide();
    return true;
  }));

  entry("F A C E B O O K", kCentreY + kContentShift - kEntryPitch, "facebook", &ShareMenu::shareFacebook);
  entry("T W I T T E R", kCentreY + kContentShift, "twitter", &ShareMenu::shareTwitter);
  entry("M A I L", kCentreY + kContentShift + kEntryPitch, "mail", &ShareMenu::shareMail);
  // The rules lie halfway between entries, at y 354 and 454, in the 20-unit gaps that the 80-high
  // touch zones leave at a pitch of 100.
  for (double y : {kCentreY + kContentShift - kEntryPitch / 2, kCentreY + kContentShift + kEntryPitch / 2}) {
    auto rule = d.newLine(group_.get(), {kCentreX - 40, y}, {kCentreX + 40, y});
    rule->name = "shareSeparator";
    rule->strokeWidth = lineWidth;
    rule->setFillColor(0, 0, 0);
  }
}

std::shared_ptr<platform::Text> ShareMenu::entry(const std::string& text, double y, const std::string& name,
                                                void (ShareMenu::*action)()) {
  auto sheet = sprites::loadSheet(p_);
  auto label = p_.display().newText(group_.get(), text, kCentreX, y, kLightFont, 40);
  label->name = name + "Label";
  label->setFillColor(0, 0, 0);
  auto zone = sprites::frameImage(p_, group_.get(), sheet, "btnHitzone", 400, 80);
  zone->name = name + "Button";
  zone->keyRole = platform::KeyRole::button;
  zone->x = kCentreX;
  zone->y = y;
  // Acts on the first contact only. The action closes the menu, so open_ is already false when the
  // finger lifts.
  zone->addTouchListener(life_([this, label, action](const TouchEvent& e) {
    if (!open_) return false;
    if (e.phase == TouchPhase::began) {
      flash(label);
      (this->*action)();
    }
    return true;
  }));
  return label;
}

void ShareMenu::flash(const std::shared_ptr<platform::Text>& label) {
  flashLabel(p_.transition(), label);
}

void ShareMenu::shareFacebook() {
  // Posting comes before hide(), so the leaving notice is told only after the text has been handed
  // over. The other two entries keep the same order.
  postFacebook(p_, facebookMessage(score_, modeWord_));
  hide();
}

void ShareMenu::shareTwitter() {
  postTwitter(p_, twitterMessage(score_, modeWord_, editionStorePage_));
  hide();
}

void ShareMenu::shareMail() {
  std::cout << "SEND BY MAIL" << std::endl;
  platform::MailMessage mail;
  mail.subject = kMailSubject;
  mail.body = mailBody(score_, links::gamePage(p_.device().pageAddress, links::kMakerStorePage));
  // mailBody() returns markup, so the message has to be marked as HTML.
  mail.isHtml = true;
  p_.posting().composeMail(mail);
  hide();
}

void ShareMenu::show(long long score, const std::string& modeWord, ClosingNotices notices) {
  if (!group_) {
    std::cout << "popShare: showShareMenu before createShareMenu, building the menu now" << std::endl;
    build();
  }
  score_ = score;
  modeWord_ = modeWord;
  // Replaces the notices of any earlier opening, so hide() tells only the latest caller.
  notices_ = std::move(notices);
  // A fade-out still running from the last close would hide the menu just opened.
  fade_.cancel();
  open_ = true;
  group_->isVisible = true;
  // The fade-in starts from 0 each time, as a finished fade-out leaves alpha at 1 and a cancelled
  // one somewhere between.
  group_->alpha = 0;
  group_->toFront();
  fade_ = p_.transition().to(group_, {.alpha = 1.0}, {.time = kFadeMs, .easing = Easing::outExpo});
  flags_.overlayIsActive = true;
}

void ShareMenu::hide() {
  // The callers hide the menu before they open the pause menu, whether it is open or not: the
  // flag is theirs to set again. A menu that is not open has nothing to fade.
  flags_.overlayIsActive = false;
  // Also covers a call before build(), when there is no group yet. A repeated call tells no second
  // notice.
  if (!open_ || !group_) return;
  // Cleared before the notice is told, so a hide() called from within it stops at the check above.
  open_ = false;
  notices_.leaving();
  fade_.cancel();
  // The group stays visible, and so modal, until the fade ends; only then is it hidden.
  fade_ = p_.transition().to(group_, {.alpha = 0.0}, {.time = kFadeMs, .easing = Easing::outExpo, .onComplete = life_([this] {
                               group_->alpha = 1;
                               group_->isVisible = false;
                             })});
}

}  // namespace hexlume
