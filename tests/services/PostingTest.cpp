// Share addresses of the desktop and the recording double of posting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/RecordingPosting.h"
#include "platform/sdl/DesktopPosting.h"

namespace {

using namespace platform;

struct EncodeCase {
  std::string text;
  std::string encoded;
};

// Encoding works on bytes, not characters: the two UTF-8 bytes of é become %C3%A9. A space becomes
// %20 rather than a plus sign, and a percent sign is itself escaped, so 100% gives 100%25.
TEST(PostingAddresses, PercentEncodingKeepsOnlyUnreservedCharacters) {
  const EncodeCase cases[] = {
      {"abcXYZ019-._~", "abcXYZ019-._~"},
      {"I scored 120 pts", "I%20scored%20120%20pts"},
      {"#Hexlume @Korvani!", "%23Hexlume%20%40Korvani%21"},
      {"a&b=c?d/e+f:g", "a%26b%3Dc%3Fd%2Fe%2Bf%3Ag"},
      {"100%", "100%25"},
      {"line\nbreak", "line%0Abreak"},
      {"caf\xC3\xA9", "caf%C3%A9"},
      {"", ""},
  };
  // The streamed text names the failing row, since the loop shares one expectation.
  for (const EncodeCase& c : cases) EXPECT_EQ(percentEncode(c.text), c.encoded) << c.text;
}

// Holds #, @, ?, = and &, which would end or split a query parameter if they went in unescaped.
const std::string tweet =
    "I scored 120 pts in #Hexlume classic mode by @Korvani! https://example.com/app?id=1&x=2";

// With an empty link the url parameter is left out altogether, not sent empty.
TEST(PostingAddresses, TweetAddressCarriesTextAndLink) {
  EXPECT_EQ(tweetAddress(tweet, "https://example.com/maker"),
            "https://twitter.com/intent/tweet?text=" + percentEncode(tweet) +
                "&url=https%3A%2F%2Fexample.com%2Fmaker");
  EXPECT_EQ(tweetAddress("hi", ""), "https://twitter.com/intent/tweet?text=hi");
}

TEST(PostingAddresses, FeedDialogAddressCarriesEveryField) {
  // The double space before "in" must survive as %20%20, and the empty description adds no
  // parameter.
  FeedPost post{.name = "I just scored 120 points playing Hexlume by Korvani  in arcade mode",
                .link = "https://example.com/store?a=1&b=2",
                .picture = "https://example.com/logo.png",
                .caption = "Go to the AppStore",
                .description = ""};
  // The link goes in twice, as link and as redirect_uri. Its own & is written %26, so b=2 stays
  // part of the link instead of becoming a parameter of the dialog.
  EXPECT_EQ(feedDialogAddress("4711", post),
            "https://www.facebook.com/dialog/feed?app_id=4711&display=page"
            "&name=I%20just%20scored%20120%20points%20playing%20Hexlume%20by%20Korvani%20%20in%20"
            "arcade%20mode"
            "&caption=Go%20to%20the%20AppStore"
            "&link=https%3A%2F%2Fexample.com%2Fstore%3Fa%3D1%26b%3D2"
            "&picture=https%3A%2F%2Fexample.com%2Flogo.png"
            "&redirect_uri=https%3A%2F%2Fexample.com%2Fstore%3Fa%3D1%26b%3D2");
}

// The body is turned into text first and percent-encoded afterwards: <br> becomes a newline and
// then %0A, &amp; becomes & and then %26, and the center tags vanish. With isHtml off the same
// tags are encoded as they stand.
TEST(PostingAddresses, MailAddressTurnsAnHtmlBodyIntoText) {
  MailMessage mail{.subject = "My Hexlume High Score",
                   .body = "<br><center>I just scored:<br>120 &amp; more</center>",
                   .isHtml = true};
  EXPECT_EQ(mailAddress(mail),
            "mailto:?subject=My%20Hexlume%20High%20Score&body=%0AI%20just%20scored%3A%0A120%20%26%20more");
  mail.isHtml = false;
  EXPECT_EQ(mailAddress(mail), "mailto:?subject=My%20Hexlume%20High%20Score&body=" +
                                   percentEncode(mail.body));
}

struct HtmlCase {
  std::string html;
  std::string text;
};

TEST(PostingAddresses, HtmlBecomesReadableText) {
  // Runs of whitespace fold to one space. A link's address follows its text in parentheses, an
  // image gives its alt text, and an anchor without href gives only its text. An unknown entity or
  // a bare & stays as written, while an unclosed tag is dropped.
  const HtmlCase cases[] = {
      {"one<br>two<BR/>three<br />", "one\ntwo\nthree\n"},
      {"<font color=\"#993399\"><b>120  P O I N T S </b></font>", "120 P O I N T S "},
      {"by <a href=\"https://example.com\">Korvani</a>!", "by Korvani (https://example.com)!"},
      {"<a href='https://store'><img src='banner.png' alt='Hexlume'></a>", "Hexlume (https://store)"},
      {"<a name=top>anchor</a>", "anchor"},
      {"&amp;&lt;&gt;&quot;&#65;&nbsp;&bogus; & x", "&<>\"A &bogus; & x"},
      {"  folded\n\n  source  ", " folded source "},
      {"<p>para</p>next", "para\nnext"},
      {"cut <b", "cut "},
      {"</a></a>stray", "stray"},
  };
  for (const HtmlCase& c : cases) EXPECT_EQ(htmlToPlainText(c.html), c.text) << c.html;
}

class DesktopPostingTest : public testing::Test {
 protected:
  std::vector<std::string> opened;
  bool browserWorks = true;
  // Stands in for the browser. It notes the address before it answers, so failed attempts are in
  // opened too, and it reads browserWorks at each call, so a test can change the outcome midway.
  DesktopPosting posting{[this](const std::string& url) {
    opened.push_back(url);
    return browserWorks;
  }};
};

TEST_F(DesktopPostingTest, ATweetOpensItsShareAddress) {
  std::vector<PostResult> results;
  posting.composeTweet(tweet, "", [&](PostResult r) { results.push_back(r); });
  browserWorks = false;
  posting.composeTweet(tweet, "", [&](PostResult r) { results.push_back(r); });
  // Two equal addresses: the refused attempt differs from the first only in its result.
  EXPECT_EQ(opened, std::vector<std::string>(2, tweetAddress(tweet, "")));
  EXPECT_EQ(results, (std::vector<PostResult>{PostResult::sent, PostResult::cancelled}));
}

TEST_F(DesktopPostingTest, TheFeedDialogUsesTheApplicationIdOfTheLogin) {
  FeedPost post{.name = "score", .link = "https://example.com"};
  bool loggedIn = false;
  std::string response;
  // The login has to come first, because showFeedDialog is given no application id of its own. It
  // opens no address itself, hence the single entry below.
  posting.socialLogin("4711", [&](bool ok) { loggedIn = ok; });
  posting.showFeedDialog(post, [&](const std::string& r) { response = r; });
  EXPECT_TRUE(loggedIn);
  // Asserted, because the next lines index opened[0].
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], feedDialogAddress("4711", post));
  EXPECT_EQ(response, "opened " + opened[0]);
}

TEST_F(DesktopPostingTest, AMailThatCannotOpenSaysSo) {
  browserWorks = false;
  // composeMail takes no callback here, so the console is where the failure shows. Capturing must
  // begin before the call.
  testing::internal::CaptureStdout();
  posting.composeMail({.subject = "s", .body = "b"});
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(opened, std::vector<std::string>{"mailto:?subject=s&body=b"});
  EXPECT_NE(console.find("could not be opened"), std::string::npos);
}

TEST(RecordingPosting, RecordsEveryFieldAndAnswersAsScripted) {
  RecordingPosting posting;
  std::vector<std::string> heard;
  posting.setListener([&](const PostCall& call) { heard.push_back(call.op); });
  posting.setTweetResult(PostResult::cancelled);
  posting.setSocialLoginAnswer(false);

  // Starts as the opposite of the scripted answer, as loggedIn does below, so a callback that
  // never runs fails the test.
  PostResult tweetResult = PostResult::sent;
  posting.composeTweet(tweet, "https://example.com", [&](PostResult r) { tweetResult = r; });
  bool loggedIn = true;
  posting.socialLogin("4711", [&](bool ok) { loggedIn = ok; });
  // Needs to be set only before the dialog is shown, not before the earlier calls.
  posting.setFeedResponse("cancelled");
  std::string response;
  posting.showFeedDialog({.name = "n", .caption = "c", .description = "d"},
                         [&](const std::string& r) { response = r; });
  posting.composeMail({.subject = "My Hexlume High Score", .body = "<b>120</b>", .isHtml = true});

  EXPECT_EQ(tweetResult, PostResult::cancelled);
  EXPECT_FALSE(loggedIn);
  EXPECT_EQ(response, "cancelled");
  EXPECT_EQ(heard, (std::vector<std::string>{"composeTweet", "socialLogin", "showFeedDialog",
                                             "composeMail"}));
  // Calls are kept in the order they were made, so the indices match the names in heard.
  const auto& calls = posting.calls();
  EXPECT_EQ(calls[0].field("text"), tweet);
  EXPECT_EQ(calls[0].field("url"), "https://example.com");
  EXPECT_EQ(calls[1].field("appId"), "4711");
  EXPECT_EQ(calls[2].field("caption"), "c");
  EXPECT_EQ(calls[2].field("description"), "d");
  // The recording keeps the HTML body untouched, unlike the desktop's mail address, and stores the
  // flag as the text "true".
  EXPECT_EQ(calls[3].field("body"), "<b>120</b>");
  EXPECT_EQ(calls[3].field("isHtml"), "true");
  EXPECT_EQ(posting.callsOf("composeMail").size(), 1u);
}

}  // namespace
