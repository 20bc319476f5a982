#include <gtest/gtest.h>

#include <sstream>

#include "Fixture.h"
#include "platform/headless/ScriptRunner.h"

using namespace platform;

TEST_F(HeadlessTest, AlertTakesEveryTouchUntilAButtonIsPressed) {
  auto below = rect(512, 384, 1024, 768, "below", p.topLayer().get());  // a panel above the scenes
  listen(below, true);
  std::vector<int> pressed;
  p.native().showAlert("Q U I T", "Do you want to leave?", {"NO", "YES"}, [&](int b) { pressed.push_back(b); });
  ASSERT_TRUE(p.native().alertOpen());
  EXPECT_EQ(p.native().alertButtons(), (std::vector<std::string>{"NO", "YES"}));
  app.touch(20, 20);
  EXPECT_TRUE(log.empty());
  auto yes = app.find("alertButton2");
  ASSERT_TRUE(yes);
  Bounds b = yes->contentBounds();
  app.touch((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  EXPECT_EQ(pressed, (std::vector<int>{2}));
  EXPECT_FALSE(p.native().alertOpen());
  EXPECT_EQ(app.find("alert"), nullptr);
  app.touch(20, 20);
  EXPECT_FALSE(log.empty());
}

TEST_F(HeadlessTest, AlertHoldsTheKeysReturnPressesItsLastButton) {
  int backs = 0;
  p.setKeyListener([&](Key) { return ++backs, true; });
  int pressed = 0;
  p.native().showAlert("Game Center", "not available", {"A", "B", "C"}, [&](int b) { pressed = b; });
  app.key(Key::back);
  EXPECT_EQ(backs, 0);
  EXPECT_TRUE(p.native().alertOpen());
  app.key(Key::enter);
  EXPECT_EQ(pressed, 3);
  app.key(Key::back);
  EXPECT_EQ(backs, 1);
}

TEST_F(HeadlessTest, TextFieldReportsEachStepOfAnEntry) {
  auto field = p.native().newTextField(512, 300, 400, 50);
  std::vector<std::string> events;
  field->onEvent = [&](const TextFieldEvent& e) {
    events.push_back(std::string(textPhaseName(e.phase)) + ":" + e.text + ":" + e.newCharacters);
  };
  app.touch(512, 300);  // a touch on the field gives it the keyboard
  EXPECT_TRUE(p.native().wantsTextInput());
  p.queueText("Jo");
  p.queueText("\xC3\xA9");  // é, two bytes
  app.frame();
  app.key(Key::backspace);  // takes the whole é
  app.key(Key::enter);
  p.native().setKeyboardFocus(nullptr);
  EXPECT_FALSE(p.native().wantsTextInput());
  EXPECT_EQ(events, (std::vector<std::string>{"began::", "editing:Jo:Jo", "editing:Jo\xC3\xA9:\xC3\xA9", "editing:Jo:",
                                              "submitted:Jo:", "ended:Jo:"}));
  p.queueText("x");  // no field has the keyboard: nothing changes
  app.frame();
  EXPECT_EQ(field->text(), "Jo");
}

TEST_F(HeadlessTest, ASystemKeyboardsEditsReachTheFieldWhole) {
  // A browser page's input element sends its whole text and caret after every change.
  struct Case {
    const char* before;
    std::size_t maxBytes;
    const char* text;
    std::size_t caret;
    const char* shown;
    std::size_t shownCaret;
    const char* notice;  // the editing notice's new characters; nullptr: no notice
  } cases[] = {
      {"", 0, "ANN", 3, "ANN", 3, "ANN"},
      {"ANN", 0, "ANNA", 4, "ANNA", 4, "A"},
      {"ANNA", 0, "ANA", 2, "ANA", 2, ""},                          // a deletion in the middle
      {"ANA", 0, "AXNA", 2, "AXNA", 2, "X"},                        // typed at a caret in the middle
      {"ANN", 0, "ANN", 1, "ANN", 1, nullptr},                      // only the caret moved
      {"JO", 0, "JO\xC3\xA9", 9, "JO\xC3\xA9", 4, "\xC3\xA9"},    // a caret past the end stops there
      {"\xC3\xA9", 0, "\xC3\xA9\xC3\xA0", 3, "\xC3\xA9\xC3\xA0", 2, "\xC3\xA0"},  // nor in a character
      {"ABCDEFGHIJ", 12, "ABCDEFGHIJ\xE2\x82\xAC", 13, "ABCDEFGHIJ", 10, nullptr},  // the euro sign does not fit
      {"ABCDEFGHIJ", 12, "ABCDEFGHIJKLM", 13, "ABCDEFGHIJKL", 12, "KL"},
      {"ABC", 12, "", 0, "", 0, ""},
  };
  for (const auto& c : cases) {
    auto field = p.native().newTextField(512, 300, 400, 50);
    field->setMaxBytes(c.maxBytes);
    field->setText(c.before);
    p.native().setKeyboardFocus(field);
    std::vector<std::string> notices;
    field->onEvent = [&](const TextFieldEvent& e) {
      if (e.phase == TextFieldEvent::editing) notices.push_back(e.newCharacters);
    };
    p.queueTextEdit(c.text, c.caret);
    app.frame();
    EXPECT_EQ(field->text(), c.shown) << c.before << " -> " << c.text;
    EXPECT_EQ(field->caret(), c.shownCaret) << c.before << " -> " << c.text;
    EXPECT_EQ(notices, c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{})
        << c.before << " -> " << c.text;
    p.native().setKeyboardFocus(nullptr);
    field->removeSelf();
  }
}

TEST_F(HeadlessTest, TypingGoesInAtTheCaretUpToTheLimit) {
  auto field = p.native().newTextField(512, 300, 400, 50);
  field->setMaxBytes(5);
  p.native().setKeyboardFocus(field);
  auto caretX = [&] { return app.find("textFieldCaret")->contentBounds().xMin; };
  p.queueText("ACE");
  app.frame();
  const double atEnd = caretX();
  p.queueTextEdit("ACE", 1);  // the player puts the caret after the A
  app.frame();
  EXPECT_LT(caretX(), atEnd);
  p.queueText("B");
  app.frame();
  EXPECT_EQ(field->text(), "ABCE");
  EXPECT_EQ(field->caret(), 2u);
  p.queueText("\xC3\xA9");  // two bytes where one is left: dropped whole
  app.frame();
  EXPECT_EQ(field->text(), "ABCE");
  app.key(Key::backspace);  // the character before the caret
  EXPECT_EQ(field->text(), "ACE");
  EXPECT_EQ(field->caret(), 1u);
  field->setText("QRSTUVW");  // a program's text is cut to the limit too, once the limit is set
  field->setMaxBytes(4);
  EXPECT_EQ(field->text(), "QRST");
}

TEST_F(HeadlessTest, AQueuedKeyTellsWhetherTheGameTookIt) {
  // A browser page's back button leaves the page only when the game had nothing to go back from.
  bool takes = false;
  p.setKeyListener([&](Key) { return takes; });
  std::vector<bool> answers;
  auto answer = [&](bool taken) { answers.push_back(taken); };
  p.queueKey(Key::back, answer);
  app.frame();
  takes = true;
  p.queueKey(Key::back, answer);
  app.frame();
  takes = false;
  p.native().showAlert("Q", "?", {"OK"}, nullptr);  // an open alert holds the key
  p.queueKey(Key::back, answer);
  app.frame();
  EXPECT_EQ(answers, (std::vector<bool>{false, true, true}));
}

TEST(Utf8, CutNeverSplitsACharacter) {
  struct Case {
    const char* text;
    std::size_t max;
    const char* expected;
  } cases[] = {
      {"ABCDEFGHIJKLMN", 12, "ABCDEFGHIJKL"},
      {"ABCDEFGHIJK\xC3\x84", 12, "ABCDEFGHIJK"},   // Ä would straddle the 12th byte
      {"ABCDEFGHIJ\xC3\x84", 12, "ABCDEFGHIJ\xC3\x84"},
      {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 7, "\xE2\x82\xAC\xE2\x82\xAC"},  // three-byte euro signs
      {"\xF0\x9F\x98\x80", 3, ""},
      {"", 12, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cutUtf8(c.text, c.max), c.expected) << c.text;
}

// Bytes that are not UTF-8 text never reach a field: a name in a record file and the dump's JSON
// must stay text.
TEST(Utf8, ValidityTellsTextFromStrayBytes) {
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"PLAYER", true},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", true},
      {"\xf4\x8f\xbf\xbf", true},            // U+10FFFF, the last character
      {"\xff", false},                          // never a byte of UTF-8
      {"ab\x80", false},                        // a continuation byte with no lead
      {"ab\xe2\x82", false},                    // cut short
      {"\xc0\xaf", false},                      // "/" in an overlong form
      {"\xe0\x80\xaf", false},                  // the same in three bytes
      {"\xed\xa0\x80", false},                  // a UTF-16 surrogate
      {"\xf4\x90\x80\x80", false},              // past U+10FFFF
      {"\xc3\x28", false},                      // a lead followed by a plain byte
  };
  for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
}

TEST_F(HeadlessTest, AFieldDropsTypedBytesThatAreNotTextWithOneLine) {
  auto field = p.native().newTextField(512, 300, 400, 50);
  field->setText("ZOE");
  p.native().setKeyboardFocus(field);
  testing::internal::CaptureStdout();
  p.queueText("\xff\xfe,\n");
  app.frame();
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(field->text(), "ZOE");
  EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
  p.queueText("\xc3\xa9");
  app.frame();
  EXPECT_EQ(field->text(), "ZOE\xc3\xa9");
}

TEST_F(HeadlessTest, OnlyWebAndMailAddressesAreOpened) {
  struct Case {
    const char* url;
    bool opens;
  } cases[] = {
      {"http://example.com", true},      {"https://example.com/a?b=c", true}, {"HTTPS://EXAMPLE.COM", true},
      {"mailto:info@example.com", true}, {"file:///etc/passwd", false},       {"javascript:alert(1)", false},
      {"ftp://example.com", false},      {"http:example.com", false},         {"https://", false},
      {"https://a.com/x y", false},      {"https://a.com/\n", false},         {"", false},
  };
  for (const auto& c : cases) {
    app.openedURLs.clear();
    testing::internal::CaptureStdout();
    bool opened = p.openURL(c.url);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(opened, c.opens) << c.url;
    EXPECT_EQ(app.openedURLs.size(), c.opens ? 1u : 0u) << c.url;
    EXPECT_EQ(out.find("refused") != std::string::npos, !c.opens) << c.url;
  }
}

TEST_F(HeadlessTest, ScriptAnswersAlertsTypesAndTraces) {
  std::vector<std::string> trace;
  app.setTrace([&](const std::string& line) { trace.push_back(line); });
  int pressed = 0;
  std::string submitted;
  p.native().showAlert("Name", "Your name?", {"Cancel", "OK"}, [&](int b) {
    pressed = b;
    auto field = p.native().newTextField(512, 300, 300, 40);
    field->onEvent = [&](const TextFieldEvent& e) {
      if (e.phase == TextFieldEvent::submitted) submitted = e.text;
    };
    p.native().setKeyboardFocus(field);
  });
  std::istringstream in("wait 100\nalert 2\ntype Ann Lee\nsubmit\nalert 1\n");
  std::ostringstream out, err;
  platform::headless::ScriptRunner runner(app, out, err);
  EXPECT_EQ(runner.run(in), 2);  // the last line finds no alert
  EXPECT_NE(err.str().find("script line 5: no alert is open"), std::string::npos) << err.str();
  EXPECT_EQ(pressed, 2);
  EXPECT_EQ(submitted, "Ann Lee");
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(trace[0], "{\"time\":0.000,\"kind\":\"alert\",\"op\":\"show\",\"title\":\"Name\",\"message\":\"Your name?\"}");
  EXPECT_NE(trace[1].find("\"kind\":\"alert\",\"op\":\"press\",\"title\":\"Name\",\"button\":2"), std::string::npos);
  EXPECT_NE(trace.back().find("\"kind\":\"textField\",\"op\":\"submitted\",\"text\":\"Ann Lee\""), std::string::npos);
}

TEST_F(HeadlessTest, ScriptAlertButtonsOutsideTheAlertAreBadLines) {
  // Far beyond int, negative, between buttons: none may press anything.
  for (const char* button : {"18446744073709551616", "1e300", "-1", "0", "3", "1.5"}) {
    SCOPED_TRACE(button);
    platform::headless::HeadlessPlatform fresh{platform::headless::withScreenshots({"ipad", 1, "", HEXLUME_ASSET_DIR})};
    int pressed = 0;
    fresh.platform().native().showAlert("Quit", "Sure?", {"NO", "YES"}, [&](int b) { pressed = b; });
    std::istringstream in(std::string("alert ") + button + "\n");
    std::ostringstream out, err;
    EXPECT_EQ(platform::headless::ScriptRunner(fresh, out, err).run(in), 2);
    EXPECT_NE(err.str().find("script line 1: the alert \"Quit\" has no button \""), std::string::npos) << err.str();
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(fresh.platform().native().alertOpen());
  }
}

TEST_F(HeadlessTest, ScriptClearErasesTheTypedText) {
  std::string submitted = "<none>";
  auto field = p.native().newTextField(512, 300, 300, 40);
  field->setText("PLAYER");
  field->onEvent = [&](const TextFieldEvent& e) {
    if (e.phase == TextFieldEvent::submitted) submitted = e.text;
  };
  p.native().setKeyboardFocus(field);
  std::ostringstream out, err;
  platform::headless::ScriptRunner runner(app, out, err);
  ASSERT_TRUE(runner.runLine("type jos\xc3\xa9", 1));
  ASSERT_TRUE(runner.runLine("clear", 2));
  EXPECT_EQ(field->text(), "");
  ASSERT_TRUE(runner.runLine("type Ann", 3));
  ASSERT_TRUE(runner.runLine("submit", 4));
  EXPECT_EQ(submitted, "Ann");
  p.native().setKeyboardFocus(nullptr);
  EXPECT_TRUE(runner.runLine("clear", 5)) << "without a field, clear only lets a frame pass";
  EXPECT_EQ(field->text(), "Ann");
}

TEST_F(HeadlessTest, SystemEventsReachTheirListenersInOrder) {
  std::vector<SystemEvent> seen;
  p.addSystemListener([&](SystemEvent e) { seen.push_back(e); });
  app.suspend();
  app.resume();
  p.queueSystem(SystemEvent::applicationExit);
  app.frame();
  EXPECT_EQ(seen, (std::vector<SystemEvent>{SystemEvent::applicationSuspend, SystemEvent::applicationResume,
                                            SystemEvent::applicationExit}));
}
