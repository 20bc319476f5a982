// The name entry: the field over a dimmer, what is stored when it closes, and the name panel of
// the game-over screens.
#include <gtest/gtest.h>

#include "common/HighscoresProbe.h"
#include "records/ScoresFixture.h"

using namespace hexlume;
using platform::headless::HeadlessPlatform;

namespace {

// Clears the field as a player would, then types and presses return.
void retype(Scores& s, const std::string& text) {
  // The cast gives null when the field is missing or of another type. The assertion then leaves
  // only this helper, and the calling test goes on.
  auto field = std::dynamic_pointer_cast<platform::TextField>(s.app.find("nameField"));
  ASSERT_TRUE(field);
  // One backspace for each byte, which is at least one for each character; the extra ones meet an
  // empty field. The keys are only queued here, so the text does not shrink while the loop counts.
  for (std::size_t i = 0; i < field->text().size(); ++i) s.p().queueKey(platform::Key::backspace);
  s.type(text);
}

// Both texts are UTF-8, and the limit of twelve applies to bytes, so accented and Japanese letters
// use it up faster.
struct TypedName {
  const char* typed;
  const char* stored;
};

// Accented Latin, Cyrillic and Greek letters get capitals too. The ß stays as it is and does not
// become SS, and characters without capitals pass through unchanged.
const TypedName kNames[] = {
    {"abcdefghijklmnop", "ABCDEFGHIJKL"},  // sixteen letters: the first twelve
    {"Ada Lovelace", "ADA LOVELACE"},
    {"josé", "JOSÉ"},
    {"ééééééé", "ÉÉÉÉÉÉ"},                  // 14 bytes: six whole characters
    {"abcdefghijké", "ABCDEFGHIJK"},       // the 12th byte would split the é: it goes whole
    {"日本語の名前", "日本語の"},           // three bytes each
    {"ab日本語の", "AB日本語"},             // 14 bytes: the last character does not fit
    {"😀abcdefghijk", "😀ABCDEFGH"},        // four bytes and eight letters
    {"straße", "STRAßE"},
    {"łódź", "ŁÓDŹ"},
    {"мария", "МАРИЯ"},
    {"ελένη", "ΕΛΈΝΗ"},
    {"r2-d2!", "R2-D2!"},
    {"a,b", "AB"},                          // the record file's separator
    {"", ""},                               // an empty name is accepted
};

TEST(NameEntry, TheTypedNameIsStoredInCapitalsCutToTwelveBytesOfWholeCharacters) {
  for (const TypedName& n : kNames) {
    SCOPED_TRACE(n.typed);
    Scores s;
    // Opens with the stored name, as the game does, so each case also has to get rid of an old
    // name first.
    s.highscores->enterName(512, 384, s.highscores->playerName());
    retype(s, n.typed);
    EXPECT_FALSE(hexlume::HighscoresProbe::nameEntryOpen(*s.highscores));
    EXPECT_EQ(s.highscores->playerName(), n.stored);
    // size() counts bytes, the same measure as the limit.
    EXPECT_LE(s.highscores->playerName().size(), 12u);
    Record saved = s.saved();
    ASSERT_EQ(saved.at("playerName").size(), 2u);
    EXPECT_EQ(saved.at("playerName")[0].text(), n.stored);
    // Only the first slot takes the typed name; the second keeps PLAYER, even after an empty name
    // was accepted.
    EXPECT_EQ(saved.at("playerName")[1].text(), "PLAYER");
    EXPECT_EQ(saved.at("highscores").size(), 20u);
  }
}

TEST(NameEntry, OpensOverADimmerWithTheStartingTextAndTheKeyboard) {
  Scores s;
  s.highscores->enterName(512, 384, "PLAYER");
  EXPECT_TRUE(hexlume::HighscoresProbe::nameEntryOpen(*s.highscores));
  auto field = std::dynamic_pointer_cast<platform::TextField>(s.app.find("nameField"));
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), "PLAYER");
  EXPECT_TRUE(field->hasFocus());
  EXPECT_TRUE(s.p().native().wantsTextInput());

  auto dimmer = s.app.find("nameDimmer");
  ASSERT_TRUE(dimmer);
  // The alpha of 180 out of 255 darkens the screen beneath without hiding it.
  EXPECT_EQ(dimmer->fill, platform::Color::rgb255(0, 0, 0, 180));
  platform::Bounds area = dimmer->contentBounds();
  // The dimmer must reach the edges of the visible area, because it also keeps touches from what
  // lies under it.
  EXPECT_DOUBLE_EQ(area.xMin, s.p().screen().minVisibleX);
  EXPECT_DOUBLE_EQ(area.xMax, s.p().screen().maxVisibleX);
  EXPECT_DOUBLE_EQ(area.yMin, s.p().screen().minVisibleY);
  EXPECT_DOUBLE_EQ(area.yMax, s.p().screen().maxVisibleY);
  // The entry belongs to the top layer, not to the scene that asked for it.
  EXPECT_EQ(s.app.find("nameEntry")->parent(), s.p().topLayer());
}

TEST(NameEntry, TheFieldSitsWhereEachDeviceClassPutsIt) {
  struct Case {
    const char* device;
    platform::Bounds box;
  };
  // For the phones the width is 500 * 1.5 = 750, so the box runs from 512 - 375 = 137 to 887. The
  // height is 90 * 1.5 = 135, centred on 210, which gives 142.5 to 277.5. The tablet's box is 500
  // x 100 and is not centred on 512.
  const Case cases[] = {
      {"ipad", {267, 304, 767, 404, false}},
      // 500 x 90 enlarged 1.5, centred across the screen and 210 below its top edge.
      {"iphone-tall", {137, 142.5, 887, 277.5, false}},
      {"iphone", {137, 142.5, 887, 277.5, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    Scores s(c.device);
    s.highscores->enterName(512, 384, "");
    platform::Bounds box = s.app.find("textFieldBox")->contentBounds();
    // The enlarged box is computed in floating point, so the edges are compared with a small
    // tolerance.
    EXPECT_NEAR(box.xMin, c.box.xMin, 1e-9);
    EXPECT_NEAR(box.yMin, c.box.yMin, 1e-9);
    EXPECT_NEAR(box.xMax, c.box.xMax, 1e-9);
    EXPECT_NEAR(box.yMax, c.box.yMax, 1e-9);
  }
}

// Every device tells what the field is for and how much of the name's length is used, keeps
// typing to that length, and takes the name from a button as well as from Return.
TEST(NameEntry, ShowsItsCaptionAndTheLengthUsedAndTakesTheNameFromItsButton) {
  for (const char* device : {"ipad", "iphone-tall", "android"}) {
    SCOPED_TRACE(device);
    Scores s(device);
    s.highscores->enterName(512, 384, "ADA");
    EXPECT_TRUE(s.shown("nameEntryCaption"));
    auto room = std::dynamic_pointer_cast<platform::Text>(s.app.find("nameEntryRoom"));
    ASSERT_TRUE(room);
    // Counts the length used by the starting text, before anything is typed.
    EXPECT_EQ(room->text(), "3 / 12");
    s.p().queueKey(platform::Key::backspace);  // the old name goes at once: it opens selected
    // Seventeen letters, five more than fit. The field itself has to stop at twelve, so the player
    // does not see letters that would be cut on closing.
    s.p().queueText("abcdefghijklmnopq");
    s.app.frame();
    EXPECT_EQ(s.p().native().focusedField()->text(), "abcdefghijkl") << "no more typed than is kept";
    EXPECT_EQ(room->text(), "12 / 12");
    // A caret of the text's height, not of the box's.
    const platform::Bounds caret = s.app.find("textFieldCaret")->contentBounds();
    const platform::Bounds text = s.app.find("textFieldText")->contentBounds();
    // Allows the caret a fifth more than the height of the text.
    EXPECT_LE(caret.yMax - caret.yMin, 1.2 * (text.yMax - text.yMin));
    // The button must close and store just as Return does; no key is pressed here.
    s.tap("nameEntryOk");
    EXPECT_FALSE(hexlume::HighscoresProbe::nameEntryOpen(*s.highscores));
    EXPECT_EQ(s.saved().at("playerName")[0].text(), "ABCDEFGHIJKL");
  }
}

// A desktop player edits the old name with the keyboard: it opens selected, so that typing
// replaces it; the caret keys move through it by whole characters; Escape keeps the old name.
TEST(NameEntry, TheKeyboardEditsTheOldNameAndEscapeKeepsIt) {
  namespace sc = platform::scancode;
  // One action of the player: a key press when key is set, otherwise text to type.
  struct Step {
    int key;           // a scancode, or 0 to type the text
    const char* text;
  };
  const Step typeZZ{0, "zz"}, typeX{0, "x"};
  const Step left{sc::left, ""}, right{sc::right, ""}, home{sc::home, ""}, end{sc::end, ""};
  const Step backspace{sc::backspace, ""}, escape{sc::escape, ""}, enter{sc::returnKey, ""};
  // The old name is JOSÉ, whose last letter takes two bytes. A caret moving by bytes would stop
  // inside it: End, Left and x must give JOSXÉ, and one backspace at the end must leave JOS. On
  // the selected name the first Left or Right only drops the selection, so Left then x gives
  // XJOSÉ.
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* stored;
  } cases[] = {
      {"typing replaces the selected name", {typeZZ, enter}, "ZZ"},
      {"Escape after typing keeps the old name", {typeZZ, escape}, "JOSÉ"},
      {"Escape at once keeps it too", {escape}, "JOSÉ"},
      {"Backspace clears the selection", {backspace, typeX, enter}, "X"},
      {"Left ends the selection at the start", {left, typeX, enter}, "XJOSÉ"},
      {"Right ends it at the end", {right, typeX, enter}, "JOSÉX"},
      {"Left steps over a whole character", {end, left, typeX, enter}, "JOSXÉ"},
      {"Home, then Right", {home, right, typeX, enter}, "JXOSÉ"},
      {"Right stops at the end", {right, right, typeX, enter}, "JOSÉX"},
      {"Left stops at the start", {home, left, typeX, enter}, "XJOSÉ"},
      {"Backspace after a caret key deletes one character", {left, end, backspace, enter}, "JOS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scores s;
    // Set in the record before the entry opens, so this is the name that Escape has to bring back.
    s.game->records.game["playerName"][0] = "JOSÉ";
    // 5000 beats the default 1000, so the finished game is at place 1 and its name in slot 0. It
    // is recorded before the entry opens, so its row must take on the name entered afterwards.
    s.highscores->recordFinishedGame("highscores", 5000);
    s.highscores->enterName(512, 384, s.highscores->playerName());
    for (const Step& step : c.steps) {
      // None of the scancodes used here is 0, so 0 can stand for typing.
      if (step.key) s.app.keys({step.key});
      else s.p().queueText(step.text), s.app.frame();
    }
    // Each case ends with Return or Escape, and either one must close the entry.
    EXPECT_FALSE(hexlume::HighscoresProbe::nameEntryOpen(*s.highscores));
    EXPECT_EQ(s.highscores->playerName(), c.stored);
    Record saved = s.saved();
    EXPECT_EQ(saved.at("playerName")[0].text(), c.stored);
    EXPECT_EQ(saved.at("highscores")[0].text(), c.stored) << "the finished game is kept under the name";
  }
}

TEST(NameEntry, ClosesOnceWhateverEndsIt) {
  Scores s;
  s.highscores->enterName(512, 384, "old");
  // Storing a name prints a playerName line, so the captured output shows how often it happened.
  testing::internal::CaptureStdout();
  // Another field taking the keyboard ends the editing; return then goes to that field.
  auto other = s.p().native().newTextField(100, 100, 50, 20);
  // Losing the keyboard ends the entry just as Return would. The Return queued next and the later
  // loss of focus must not end it a second time.
  s.p().native().setKeyboardFocus(other);
  EXPECT_TRUE(other->hasFocus()) << "the entry does not take the keyboard from the field that has it";
  s.p().queueKey(platform::Key::enter);
  s.app.frame();
  s.p().native().setKeyboardFocus(nullptr);
  std::string console = testing::internal::GetCapturedStdout();

  EXPECT_FALSE(hexlume::HighscoresProbe::nameEntryOpen(*s.highscores));
  // The untouched starting text is stored as well, in capitals like a typed name.
  EXPECT_EQ(s.highscores->playerName(), "OLD");
  EXPECT_FALSE(s.app.find("nameEntry"));
  EXPECT_FALSE(s.app.find("nameField"));
  std::size_t stored = 0;
  // Each search starts one past the last match, so the loop ends with the number of playerName
  // lines.
  for (std::size_t at = console.find("playerName: "); at != std::string::npos; at = console.find("playerName: ", at + 1))
    ++stored;
  EXPECT_EQ(stored, 1u) << console;
}

TEST(NameEntry, NothingBeneathTheDimmerReactsAndASecondEntryDoesNotOpen) {
  Scores s;
  int beneath = 0;
  // Created before the entry and in the same layer, so the dimmer comes to lie over it.
  auto button = s.p().display().newRect(s.p().topLayer().get(), 100, 700, 200, 60);
  button->addTouchListener([&](const platform::TouchEvent& e) {
    // Adds 1 only for the beginning of a touch, so the end of the same touch does not count twice.
    beneath += e.phase == platform::TouchPhase::began;
    return true;
  });

  platform::TouchEvent began{.phase = platform::TouchPhase::began, .x = 100, .y = 700};
  // The handler is called directly, since no panel is built in this test. It opens the entry with
  // the stored name.
  EXPECT_TRUE(s.highscores->nameButtonTouched(began));
  EXPECT_EQ(std::dynamic_pointer_cast<platform::TextField>(s.app.find("nameField"))->text(), "PLAYER");
  s.app.touch(100, 700);
  s.app.frame();
  EXPECT_EQ(beneath, 0);

  // While the entry is open the handler still reports the touch as handled but opens nothing.
  // Calling enterName directly is ignored too, so there is still one field and one entry.
  EXPECT_TRUE(s.highscores->nameButtonTouched(began));
  s.highscores->enterName(512, 384, "x");
  EXPECT_EQ(s.app.findAll("nameField").size(), 1u);
  EXPECT_EQ(s.app.findAll("nameEntry").size(), 1u);

  // Typing ends with return, which removes the entry and its dimmer, so the next touch reaches the
  // button.
  s.type("z");
  s.app.touch(100, 700);
  s.app.frame();
  EXPECT_EQ(beneath, 1) << "the dimmer left with the entry";
  EXPECT_EQ(s.highscores->playerName(), "Z") << "typed over the selected name";

  // Only a touch that begins opens it.
  platform::TouchEvent ended{.phase = platform::TouchPhase::ended, .x = 100, .y = 700};
  // The entry is closed by now, so it is the phase of the touch that keeps it from opening and not
  // an entry already there.
  s.highscores->nameButtonTouched(ended);
  EXPECT_FALSE(hexlume::HighscoresProbe::nameEntryOpen(*s.highscores));
}

TEST(NamePanel, ShowsTheStoredNameAndFollowsTheEntry) {
  for (const char* device : {"ipad", "iphone-tall"}) {
    SCOPED_TRACE(device);
    Scores s(device);
    // Set in lower case to tell the two uses apart: the panel shows the name in capitals, while
    // the field opens with it as stored.
    s.game->records.game["playerName"][0] = "bob";
    auto scene = s.p().display().newGroup(s.p().sceneLayer().get());
    // The panel starts hidden; its parts are built already but appear only after show().
    NamePanel panel(s.p(), *s.highscores, scene.get());
    EXPECT_FALSE(s.shown("namePanel")) << "hidden during play";
    panel.show();
    s.app.frame();
    ASSERT_TRUE(s.shown("nameButton"));

    const platform::ScreenMetrics& screen = s.p().screen();
    // Positions follow the visible edges, so they hold on screens of different shapes. The axis
    // lies 200 in from the right edge, and the button spans 150 to each side of it and is 60 high.
    const double axis = screen.maxVisibleX - 200, top = screen.minVisibleY + 32.5;
    platform::Bounds button = s.app.find("nameButton")->contentBounds();
    EXPECT_DOUBLE_EQ(button.xMin, axis - 150);
    EXPECT_DOUBLE_EQ(button.xMax, axis + 150);
    EXPECT_DOUBLE_EQ(button.yMin, top + 10);
    EXPECT_DOUBLE_EQ(button.yMax, top + 70);
    auto name = std::dynamic_pointer_cast<platform::Text>(s.app.find("nameText"));
    EXPECT_EQ(name->text(), "BOB");
    EXPECT_DOUBLE_EQ(name->x, axis);
    EXPECT_DOUBLE_EQ(name->y, top + 45);
    auto caption = std::dynamic_pointer_cast<platform::Text>(s.app.find("nameCaption"));
    EXPECT_EQ(caption->text(), "E N T E R  Y O U R  N A M E");
    EXPECT_DOUBLE_EQ(caption->y, top + 85);

    s.tap("nameButton");
    ASSERT_TRUE(hexlume::HighscoresProbe::nameEntryOpen(*s.highscores));
    EXPECT_EQ(std::dynamic_pointer_cast<platform::TextField>(s.app.find("nameField"))->text(), "bob");
    retype(s, "zoë");
    s.app.frame();
    // name is the text object found before the entry opened, so the panel updates it in place and
    // does not build a new one.
    EXPECT_EQ(name->text(), "ZOË");
    EXPECT_EQ(s.saved().at("playerName")[0].text(), "ZOË");

    panel.hide();
    EXPECT_FALSE(s.shown("namePanel"));
    // Hiding must also stop the touches, because the button would otherwise still open the entry
    // during play.
    s.tap("nameButton");
    EXPECT_FALSE(hexlume::HighscoresProbe::nameEntryOpen(*s.highscores)) << "a hidden panel does not react";
  }
}

}  // namespace
