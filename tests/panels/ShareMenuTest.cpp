/*
 * Opens a share menu in a headless game, taps its entries and compares the posting calls recorded
 * by the platform with the expected texts. ShownShareMenu::open() passes a score and a mode to
 * show() and waits for the fade, tap() touches a named entry, and posts() returns what was sent,
 * in order. The menu raises and clears flags.overlayIsActive itself, and closing fades the group
 * out while touches on its entries are already ignored. Tests that need particular answers from
 * the posting facilities set them before the tap.
 */
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "state/Links.h"
#include "panels/ShareMenu.h"

using namespace hexlume;

// A game with its share menu built but not yet shown. The game is declared first because the menu
// is constructed from its platform, device and flags, and must be destroyed before them.
struct ShownShareMenu {
  Game g;
  ShareMenu share;
  explicit ShownShareMenu(const std::string& device = "ipad", const std::string& pageAddress = {})
      : g(device, {}, false, {}, pageAddress), share(g.game->platform(), g.game->device, g.game->flags) {
    share.build();
  }

  // Unlike the pause menu's fixture this sets no flag, because show() raises overlayIsActive
  // itself. The 250 ms let the fade-in finish.
  void open(long long score = 12345, const std::string& mode = "classic") {
    share.show(score, mode);
    g.app.advance(250);
  }
  std::shared_ptr<platform::DisplayObject> part(const std::string& name) { return findIn(share.group(), name); }
  void tap(const std::string& name) {
    // The name must exist in the group, since the result of part() is dereferenced unchecked.
    platform::Point p = centreOf(*part(name));
    tapAt(p.x, p.y);
  }
  void tapAt(double x, double y) {
    g.app.touch(x, y);
    g.app.frame();
    g.app.frame();
  }
  // The record is never cleared here, so a test that taps several times sees the earlier posts
  // too.
  const std::vector<platform::PostCall>& posts() { return g.app.posting().calls(); }
};

namespace {

// The score 12345 is written into the text and has to match the default score of open().
const std::string kMailBody =
    std::string("<br><center><font face=\"Courier New, Courier, monospace\"> I just scored: <br><br>") +
    "<font color=\"#993399\" size=\"+2\"><b>12345  P O I N T S </b></font><br><br>playing <b>" +
    "<font color=\"#ff0000\">H </font><font color=\"#cc33cc\">E </font><font color=\"#6600cc\">X </font>" +
    "<font color=\"#3333ff\">L </font><font color=\"#00cccc\">U </font><font color=\"#33ff33\">M </font>" +
    "<font color=\"#ffcc00\">E </font></b> by <a href=\"" + links::kMakerSite + "\">Korvani</a><br>" +
    "Try to beat that!<br><br><br><a href=\"" + links::kMakerStorePage + "\"><img src=\"" + links::kBannerImage +
    "\" alt=\"Hexlume\"></a><br><br><br><br>Visit " + links::kMakerSiteName + " - " + links::kMakerSite +
    "</font></center>";

}  // namespace

TEST(ShareMenuTest, EachChannelGetsItsTextByteForByteAndTheMenuCloses) {
  using Fields = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* button;
    std::vector<platform::PostCall> calls;
    const char* console;
  };
  // Texts are compared exactly, so oddities such as the two spaces before "in classic mode" belong
  // to the expected value. For Facebook the order counts as well: the login comes first, then the
  // dialog.
  const std::vector<Case> cases = {
      {"twitterButton",
       {{"composeTweet",
         Fields{{"text", std::string("I scored 12345 pts in #Hexlume classic mode by @Korvani! ") + links::kHDStorePage},
                {"url", links::kMakerStorePage}}}},
       "Thanks for the tweet!"},
      {"facebookButton",
       {{"socialLogin", Fields{{"appId", links::kSocialAppId}}},
        {"showFeedDialog",
         Fields{{"name", "I just scored 12345 points playing Hexlume by Korvani  in classic mode - Try to beat that!"},
                {"link", links::kMakerStorePage},
                {"picture", links::kLogoImage},
                {"caption", "Go to the AppStore"},
                {"description", "Hexlume for iOS by Korvani"}}}},
       "posted"},
      {"mailButton",
       {{"composeMail", Fields{{"subject", "My Hexlume High Score"}, {"body", kMailBody}, {"isHtml", "true"}}}},
       "SEND BY MAIL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ShownShareMenu m;
    m.open();
    EXPECT_TRUE(m.g.game->flags.overlayIsActive);
    // Capturing starts before the tap, because the message is printed during the frames that tap()
    // runs.
    testing::internal::CaptureStdout();
    m.tap(c.button);
    std::string console = testing::internal::GetCapturedStdout();
    // Stops here on a wrong count, so that the loop below cannot index past the recorded calls.
    ASSERT_EQ(m.posts().size(), c.calls.size());
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      EXPECT_EQ(m.posts()[i].op, c.calls[i].op);
      EXPECT_EQ(m.posts()[i].fields, c.calls[i].fields);
    }
    EXPECT_NE(console.find(c.console), std::string::npos) << console;
    EXPECT_FALSE(m.share.isOpen());
    EXPECT_FALSE(m.g.game->flags.overlayIsActive);
    m.g.app.advance(250);
    EXPECT_FALSE(m.share.group()->isVisible);
    // The fade-out ends with the group hidden but its alpha back at 1, so that the next opening
    // does not start from a transparent menu.
    EXPECT_DOUBLE_EQ(m.share.group()->alpha, 1);
  }
}

TEST(ShareMenuTest, InABrowserPageEveryChannelSendsOthersToThePageNotToAStore) {
  const std::string page = "https://play.example/hexlume/";
  struct Case {
    const char* button;
    const char* op;
    std::vector<std::pair<std::string, std::string>> fields;
  };
  const std::vector<Case> cases = {
      {"twitterButton", "composeTweet",
       {{"text", "I scored 12345 pts in #Hexlume classic mode by @Korvani! " + page}, {"url", page}}},
      {"facebookButton", "showFeedDialog",
       {{"link", page}, {"caption", "Play it in your browser"}, {"description", "Hexlume by Korvani"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ShownShareMenu m("iphone-tall", page);
    m.open();
    m.tap(c.button);
    // The last post is the one to look at: Facebook records its login before the dialog. An empty
    // record has to stop the test first, as back() needs an element.
    ASSERT_FALSE(m.posts().empty());
    const platform::PostCall& post = m.posts().back();
    EXPECT_EQ(post.op, c.op);
    // Only the listed fields are compared, those in which the page replaces the store.
    for (const auto& [key, value] : c.fields) EXPECT_EQ(post.field(key), value) << key;
  }
  ShownShareMenu m("iphone-tall", page);
  m.open();
  m.tap("mailButton");
  ASSERT_EQ(m.posts().size(), 1u);
  const std::string body = m.posts()[0].field("body");
  EXPECT_NE(body.find("<a href=\"" + page + "\">"), std::string::npos) << body;
  EXPECT_EQ(body.find("itunes"), std::string::npos) << body;
}

TEST(ShareMenuTest, ScoreModeAndEditionPageGoIntoTheTexts) {
  struct Case {
    const char* device;
    long long score;
    const char* mode;
    std::string tweet;
  };
  // The device decides which store page the tweet links to, and the scores cover zero and a long
  // number, which is written without separators.
  for (const Case& c : {Case{"iphone-tall", 0, "arcade", std::string("I scored 0 pts in #Hexlume arcade mode by @Korvani! ") + links::kPhoneStorePage},
                        Case{"ipad", 1234567, "arcade", std::string("I scored 1234567 pts in #Hexlume arcade mode by @Korvani! ") + links::kHDStorePage}}) {
    SCOPED_TRACE(c.device);
    ShownShareMenu m(c.device);
    m.open(c.score, c.mode);
    m.tap("twitterButton");
    ASSERT_EQ(m.posts().size(), 1u);
    EXPECT_EQ(m.posts()[0].field("text"), c.tweet);
  }
  // These text builders are static, so they can be checked without a menu or a game.
  EXPECT_EQ(ShareMenu::facebookMessage(0, "arcade"),
            "I just scored 0 points playing Hexlume by Korvani  in arcade mode - Try to beat that!");
  EXPECT_NE(ShareMenu::mailBody(0).find("<b>0  P O I N T S </b>"), std::string::npos);
}

TEST(ShareMenuTest, OutsideClosesWithoutPostingThePanelSwallowsAndTheFadeTakesNoTouch) {
  ShownShareMenu m;
  m.open();
  // on the panel between two entries: nothing happens
  platform::Point twitter = centreOf(*m.part("twitterButton"));
  // The offset from the button's centre lands on the panel's own surface, which has to take the
  // touch without closing.
  m.tapAt(twitter.x + 190, twitter.y + 50);
  EXPECT_TRUE(m.share.isOpen());
  EXPECT_TRUE(m.posts().empty());
  // around the panel: closed, nothing posted
  m.tapAt(m.g.p().screen().minVisibleX + 20, 20);
  EXPECT_FALSE(m.share.isOpen());
  EXPECT_FALSE(m.g.game->flags.overlayIsActive);
  // during the fade-out an entry does nothing
  m.tapAt(twitter.x, twitter.y);
  // tapAt() runs only two frames, so the fade begun by the previous tap is still going on when
  // this one arrives at the old position of the button.
  EXPECT_TRUE(m.posts().empty());
  EXPECT_FALSE(m.g.game->flags.overlayIsActive);

  ShownShareMenu cross;
  cross.open();
  cross.tap("shareCloseButton");
  EXPECT_FALSE(cross.share.isOpen());
  EXPECT_TRUE(cross.posts().empty());
}

TEST(ShareMenuTest, AnswersOfThePostingFacilitiesOnlyReachTheConsole) {
  ShownShareMenu m;
  // The platform's answers are prepared before the tap, because the menu asks for them while
  // handling it.
  m.g.app.posting().setTweetResult(platform::PostResult::cancelled);
  m.g.app.posting().setSocialLoginAnswer(false);
  m.open();
  testing::internal::CaptureStdout();
  m.tap("twitterButton");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("User cancelled"), std::string::npos);
  // Lets the fade-out end, so that the second opening starts from a fully closed menu.
  m.g.app.advance(300);
  m.open();
  m.tap("facebookButton");
  EXPECT_EQ(m.g.app.posting().callsOf("socialLogin").size(), 1u);
  EXPECT_TRUE(m.g.app.posting().callsOf("showFeedDialog").empty()) << "no dialog without a login";
  // A refused login still closes the menu, just as a successful post does.
  EXPECT_FALSE(m.share.isOpen());
}

TEST(ShareMenuTest, ReopenedWhileFadingOutItStaysOpen) {
  ShownShareMenu m;
  m.open();
  m.share.hide();
  m.g.app.advance(100);
  m.open();
  // Runs well past the time at which the first fade-out would have ended; had its completion
  // survived the reopening, the group would be hidden by now.
  m.g.app.advance(300);
  EXPECT_TRUE(m.share.group()->isVisible);
  EXPECT_DOUBLE_EQ(m.share.group()->alpha, 1);
  m.tap("mailButton");
  EXPECT_EQ(m.posts().size(), 1u);
}

TEST(ShareMenuTest, HidingAClosedMenuOnlyClearsTheFlag) {
  ShownShareMenu m;
  m.g.game->flags.overlayIsActive = true;
  // Here hide() clears the overlay flag even though the menu was never open, whereas a second
  // hide() of the pause menu leaves the flag alone.
  m.share.hide();
  EXPECT_FALSE(m.g.game->flags.overlayIsActive);
  m.g.app.advance(300);
  EXPECT_FALSE(m.share.group()->isVisible);
  m.open();
  EXPECT_TRUE(m.share.group()->isVisible);
}

TEST(ShareMenuScreens, LooksRight) {
  for (const char* device : {"ipad", "iphone-tall"}) {
    ShownShareMenu m(device);
    m.open();
    EXPECT_TRUE(m.g.app.screenshot(screenshotPath(std::string("share-") + device)));
  }
}

TEST(ShareMenuTest, TellsTheOpenerOfItsCloseOnce) {
  ShownShareMenu m;
  int leaving = 0;
  m.share.show(12345, "classic", {.leaving = [&] { ++leaving; }, .gone = {}});
  m.g.app.advance(250);
  EXPECT_EQ(leaving, 0);
  m.tap("shareCloseButton");
  EXPECT_EQ(leaving, 1);
  // The notice belongs to the close, not to the call: a repeated hide() must not tell the opener
  // again.
  m.share.hide();  // a caller hides it again, closed already
  m.g.app.advance(300);
  EXPECT_EQ(leaving, 1);
}
