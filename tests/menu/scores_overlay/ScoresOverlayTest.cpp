// The scores overlay opened from the main menu: the two tables, the name button, the
// leaderboard button, "B A C K" and the menu's return.
#include <gtest/gtest.h>

#include "common/HighscoresProbe.h"
#include "menu/scores_overlay/OverlayFixture.h"
#include "common/SceneState.h"

using namespace overlay;
using Cells = std::vector<std::string>;

namespace {

// Tests that loop over these start a new game for each device, so no state passes from one to the
// next.
const char* const kDevices[] = {"ipad", "iphone-tall", "iphone", "android"};

// Classic places 1 to 8, then Arcade places 1 to 8; the tables hold ten places each.
const std::string kStoredRecord =
    "playerName\nABCDEFGHIJKL,PLAYER\n"
    "highscores\nLOVELACEBYRON,48210,ZOË,12500,ADA,12500,GRACE,1000,ALAN,999,LINUS,100,SEVENTH,50,EIGHTH,40,"
    "NINTH,30,TENTH,20\n"
    "highscores2\nKATHERINE,1234567,EDSGER,7000,DONALD,600,BARBARA,0,KEN,0,DENNIS,0,SEVENTH,0,EIGHTH,0,"
    "NINTH,0,TENTH,0\n"
    "vars\ntilesTotal,0\n";

// Without a stored record the tables show the default places, from 1,000 down in steps of 100. The
// record holds ten places but the overlay draws six, so row 7 must give no cells. An absent table
// would give none either; the six rows checked before rule that out.
TEST(ScoresOverlay, FirstStartShowsSixEmptyPlacesInBothTables) {
  for (const char* device : kDevices) {
    SCOPED_TRACE(device);
    Overlay o(device);
    o.open();
    const char* scores[] = {"1,000", "900", "800", "700", "600", "500"};
    for (const char* table : {"classicTable", "arcadeTable"}) {
      SCOPED_TRACE(table);
      for (int place = 1; place <= 6; ++place)
        EXPECT_EQ(o.row(table, place), (Cells{std::to_string(place), "EMPTY", scores[place - 1]}));
      EXPECT_TRUE(o.row(table, 7).empty());
    }
    EXPECT_EQ(o.text("scoresNameText"), "PLAYER");
  }
}

// The cut is for display and counts letters: LOVELACEBYRON shows as LOVELACE and KATHERINE as
// KATHERIN, while ZOË stays whole. Separators start at four digits, so 999 has none and 1234567
// has two. The equal scores of ZOË and ADA keep their stored order.
TEST(ScoresOverlay, StoredPlacesShowNamesCutToEightAndScoresWithSeparators) {
  Overlay o("ipad", {}, documentsWith("hexlume-scores-stored", kStoredRecord));
  o.open();
  const Cells classic[] = {{"1", "LOVELACE", "48,210"}, {"2", "ZOË", "12,500"}, {"3", "ADA", "12,500"},
                           {"4", "GRACE", "1,000"},     {"5", "ALAN", "999"},    {"6", "LINUS", "100"}};
  const Cells arcade[] = {{"1", "KATHERIN", "1,234,567"}, {"2", "EDSGER", "7,000"}, {"3", "DONALD", "600"},
                          {"4", "BARBARA", "0"},          {"5", "KEN", "0"},        {"6", "DENNIS", "0"}};
  for (int place = 1; place <= 6; ++place) {
    EXPECT_EQ(o.row("classicTable", place), classic[place - 1]);
    EXPECT_EQ(o.row("arcadeTable", place), arcade[place - 1]);
  }
  // SEVENTH is stored in both tables, so finding it anywhere would mean that a seventh row was
  // drawn.
  EXPECT_FALSE(o.g.app.findText("SEVENTH"));
  // The button shows the whole name, the tables only their first eight letters.
  EXPECT_EQ(o.text("scoresNameText"), "ABCDEFGHIJKL");
}

// The table is erased after the record was loaded and before the overlay opens, so the defaults
// must be filled in when the tables are built. Classic is left in place and shows its own sixth
// score.
TEST(ScoresOverlay, ATableMissingFromTheRecordShowsTheDefaultPlaces) {
  Overlay o;
  o.g.game->records.game.erase("highscores2");
  o.open();
  EXPECT_EQ(o.row("arcadeTable", 1), (Cells{"1", "EMPTY", "1,000"}));
  EXPECT_EQ(o.row("classicTable", 6), (Cells{"6", "EMPTY", "500"}));
}

// Each device gets a documents folder of its own, because the test saves a new name into the
// record file.
TEST(ScoresOverlay, TheNameButtonOpensTheEntryOnceAndTheNewNameShowsAtOnce) {
  for (const char* device : {"ipad", "iphone-tall"}) {
    SCOPED_TRACE(device);
    Overlay o(device, {}, documentsWith(std::string("hexlume-scores-name-") + device, kStoredRecord));
    o.open();
    o.tap("scoresNameButton");
    ASSERT_TRUE(hexlume::HighscoresProbe::nameEntryOpen(o.g.game->highscores));
    auto field = std::dynamic_pointer_cast<platform::TextField>(o.g.app.find("nameField"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "ABCDEFGHIJKL");
    // The entry's dimmer covers the button, and the handler itself refuses a second entry.
    o.touchMiddle(o.piece("scoresNameButton"));
    o.g.app.frame();
    // Calling the handler directly goes past the dimmer, which would otherwise take the touch. It
    // still reports the touch as handled, and the counts below show that no second entry was
    // built.
    EXPECT_TRUE(o.g.game->highscores.nameButtonTouched({.phase = platform::TouchPhase::began}));
    EXPECT_EQ(o.g.app.findAll("nameEntry").size(), 1u);
    EXPECT_EQ(o.g.app.findAll("nameField").size(), 1u);

    // typeName sends one backspace per byte of the old name, then the text and return. The new
    // name is upper-cased and, at exactly 12 characters, fits uncut.
    o.typeName("grace hopper");
    o.g.app.frame();
    EXPECT_FALSE(hexlume::HighscoresProbe::nameEntryOpen(o.g.game->highscores));
    EXPECT_EQ(o.text("scoresNameText"), "GRACE HOPPER");
    // Loading the file again proves that the name was saved and not only changed in memory.
    EXPECT_EQ(o.g.game->files.load("game19.dat").at("playerName")[0].text(), "GRACE HOPPER");
    // The names already in the tables stay as they were loaded: cut to the 12 bytes of a name.
    EXPECT_EQ(o.row("classicTable", 1), (Cells{"1", "LOVELACE", "48,210"}));
    // The stored name has 13 letters, so the load drops its final N; the table's cut to eight
    // hides that difference.
    EXPECT_EQ(o.g.game->files.load("game19.dat").at("highscores")[0].text(), "LOVELACEBYRO");
    // The overlay still answers.
    o.tap("scoresBackButton");
    // The flag clears at the touch itself, before the overlay has finished sliding out.
    EXPECT_FALSE(o.g.game->flags.overlayIsActive);
  }
}

// A device and login with the outcome expected from a touch on the leaderboard button; in the
// cases below exactly one of the two outcomes is true.
struct BoardsCase {
  const char* device;
  std::optional<std::string> login;
  bool alert;   // the player is told to log in
  bool viewer;  // the week's leaderboards open
};

// The login decides between the alert and the viewer, and the same touch must never give both.
// Both branches end with the scores overlay still open, which the shared checks at the end
// confirm.
TEST(ScoresOverlay, TheLeaderboardButtonOpensTheViewerOrAsksForALogin) {
  const BoardsCase cases[] = {
      {"ipad", std::nullopt, true, false},
      {"iphone-tall", std::nullopt, true, false},
      {"ipad", std::string("Ada"), false, true},
      {"iphone-tall", std::string("Ada"), false, true},
  };
  const std::string message = "You must be logged in to Game Center to view leaderboards and achievements.";
  for (const BoardsCase& c : cases) {
    SCOPED_TRACE(std::string(c.device) + (c.login ? " logged in" : " logged out"));
    Overlay o(c.device, c.login);
    o.open();
    EXPECT_EQ(o.text("leaderboardText"), "G A M E  C E N T E R");
    o.tap("leaderboardButton");
    // Counts the requests since the game started, so the number grows by one with each opening and
    // never falls when the viewer closes.
    EXPECT_EQ(o.g.p().native().alertOpen(), c.alert);
    // The viewer asks the service for the week's Classic board as it opens.
    auto viewers = [&] { return o.g.app.gameService().callsOf("requestLeaderboard").size(); };
    EXPECT_EQ(viewers(), c.viewer ? 1u : 0u);
    EXPECT_EQ(o.g.game->leaderboardViewer.isOpen(), c.viewer);
    if (c.alert) {
      EXPECT_EQ(o.g.p().native().alertTitle(), "Game Center");
      EXPECT_TRUE(o.g.app.findText(message));
      EXPECT_EQ(o.g.p().native().alertButtons(), (Cells{"OK"}));
      // Alert buttons are counted from 1, so this presses OK.
      o.g.p().native().pressAlertButton(1);
      EXPECT_FALSE(o.g.p().native().alertOpen());
    } else {
      EXPECT_EQ(o.g.app.gameService().callsOf("requestLeaderboard")[0].scope, "week");
      // Gives the viewer time to come in before its back strip is looked for and its card is
      // touched.
      o.g.app.advance(600);
      EXPECT_TRUE(o.g.shown("viewerBackStrip"));
      o.g.app.touch(512, 464);  // on the viewer's card: the button beneath it takes nothing
      o.g.app.frame();
      // Still one request: had the touch reached the leaderboard button beneath, there would be a
      // second.
      EXPECT_EQ(viewers(), 1u);
      o.g.app.key(platform::Key::back);  // the back key closes the viewer, not the scores
      o.g.app.advance(600);
      EXPECT_FALSE(o.g.game->leaderboardViewer.isOpen());
      EXPECT_FALSE(o.g.shown("viewerBackStrip"));
      // The button has to work again after a close, so the running count goes to 2.
      o.tap("leaderboardButton");
      EXPECT_EQ(viewers(), 2u);
      // Closed by a direct call this time, not by the back key. It sounds a tone as well, which
      // makes three with the one from the menu.
      o.g.game->leaderboardViewer.close();
      o.g.app.advance(600);
    }
    // The touch went no further: the overlay stays open and its tables are still shown.
    EXPECT_EQ(o.g.p().scenes().overlayName(), "popScores");
    EXPECT_TRUE(o.g.game->flags.overlayIsActive);
    // The menu's own, and the viewer's as it closed twice.
    EXPECT_EQ(o.tapTones(), c.viewer ? 3 : 1);
  }
}

// On Android the button is still built but kept hidden, so the piece can be found and measured
// while it is not shown.
TEST(ScoresOverlay, AndroidHasNoLeaderboardButton) {
  Overlay o("android");
  o.open();
  auto button = o.piece("leaderboardButton");
  ASSERT_TRUE(button);
  EXPECT_FALSE(o.g.shown("leaderboardButton"));
  EXPECT_FALSE(o.g.shown("leaderboardText"));
  // tap would fail here because it requires a shown piece; touchMiddle touches the place where the
  // hidden button lies.
  o.touchMiddle(button);
  o.g.app.frame();
  EXPECT_FALSE(o.g.p().native().alertOpen());
  EXPECT_TRUE(o.g.app.gameService().callsOf("requestLeaderboard").empty());
  EXPECT_TRUE(o.g.shown("scoresNameButton"));
}

TEST(ScoresOverlay, BackFlashesTonesSlidesLeftAndTheMenuSlidesBack) {
  for (const char* device : kDevices) {
    SCOPED_TRACE(device);
    Overlay o(device);
    // Taken before the overlay opens, because opening it slides the menu aside.
    const double menuAtRest = o.g.app.find("menuGroup")->x;
    o.open();
    ASSERT_TRUE(o.g.game->flags.overlayIsActive);
    const int tones = o.tapTones();
    // Held for the checks below: the shared pointer keeps the text readable while the overlay goes
    // away.
    auto backText = o.piece("scoresBackText");
    o.tap("scoresBackButton");
    EXPECT_FALSE(o.g.game->flags.overlayIsActive);
    EXPECT_EQ(o.tapTones(), tones + 1);
    EXPECT_LT(backText->alpha, 0.5) << "flashes";
    // The overlay counts as closed at once, although its view goes on sliding for kSlideMs.
    EXPECT_TRUE(o.g.p().scenes().overlayName().empty());
    // Halfway through the slide, 200 of 400 ms, the view must have moved left and the text must
    // not have faded out entirely.
    o.g.app.advance(kSlideMs / 2);
    EXPECT_LT(o.view()->x, 0) << "slides out to the left";
    EXPECT_GT(backText->alpha, 0.2);
    // Together with the first half this makes 450 ms, just past the end of the slide.
    o.g.app.advance(kSlideMs / 2 + 50);
    EXPECT_FALSE(o.view()->isVisible);
    // Once it has left, its pieces are gone: the next showing builds them afresh.
    EXPECT_FALSE(o.g.app.find("classicTable"));
    EXPECT_FALSE(o.g.app.find("scoresNameButton"));
    // The menu has its own way back; only after that is its position equal to the one at rest and
    // its lock released.
    o.g.app.advance(600);
    EXPECT_DOUBLE_EQ(o.g.app.find("menuGroup")->x, menuAtRest);
    EXPECT_FALSE(sceneState(o.g.app, "menuLocked"));
  }
}

// Both touches land on the back button, 40 units above and below its middle. Only the first may
// act: a second close would add another tone.
TEST(ScoresOverlay, TwoFingersOnBackCloseItOnce) {
  Overlay o;
  o.open();
  const int tones = o.tapTones();
  platform::Bounds b = o.piece("scoresBackButton")->contentBounds();
  const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  o.g.app.touches({{x, y - 40}, {x, y + 40}});
  o.g.app.advance(kSlideMs + 600);
  EXPECT_EQ(o.tapTones(), tones + 1);
  EXPECT_FALSE(o.g.game->flags.overlayIsActive);
  EXPECT_DOUBLE_EQ(o.g.app.find("menuGroup")->x, 0);
}

// The scores are recorded while the overlay is closed, so the second showing must read the tables
// anew. 5000 beats the top default of 1000 and takes place 1. 750 falls between 800 and 700 and
// takes place 4, which moves 700 to place 5 and 600 to place 6.
TEST(ScoresOverlay, OpenedAgainItShowsTheTablesOfThatMoment) {
  Overlay o;
  o.open();
  o.tap("scoresBackButton");
  o.g.app.advance(kSlideMs + 600);
  o.g.game->highscores.recordScore("highscores", 5000);
  o.g.game->highscores.recordScore("highscores2", 750);
  o.open();
  EXPECT_EQ(o.row("classicTable", 1), (Cells{"1", "PLAYER", "5,000"}));
  EXPECT_EQ(o.row("arcadeTable", 4), (Cells{"4", "PLAYER", "750"}));
  EXPECT_EQ(o.row("arcadeTable", 6), (Cells{"6", "EMPTY", "600"}));
  // One of each: the pieces of the first showing must be gone, or the lookups by name could find
  // the old ones.
  EXPECT_EQ(o.g.app.findAll("classicTable").size(), 1u);
  EXPECT_EQ(o.g.app.findAll("scoresBackButton").size(), 1u);
  EXPECT_TRUE(o.g.game->flags.overlayIsActive);
}

// One key press does one thing: the first closes the overlay without a question, and the second,
// once the menu is back, asks to quit.
TEST(ScoresOverlay, TheBackKeyClosesTheOverlayBeforeTheMenuAsksToQuit) {
  Overlay o;
  o.open();
  o.g.app.key(platform::Key::back);
  EXPECT_FALSE(o.g.p().native().alertOpen());
  EXPECT_FALSE(o.g.game->flags.overlayIsActive);
  o.g.app.advance(kSlideMs + 600);
  EXPECT_EQ(o.g.p().scenes().overlayName(), "");
  o.g.app.key(platform::Key::back);
  ASSERT_TRUE(o.g.p().native().alertOpen());
  EXPECT_EQ(o.g.p().native().alertTitle(), "Quit Hexlume");
}

TEST(ScoresOverlay, EveryPieceFitsTheVisibleAreaWithoutOverlapping) {
  for (const char* device : kDevices) {
    SCOPED_TRACE(device);
    Overlay o(device);
    o.open();
    const platform::ScreenMetrics& s = o.g.p().screen();
    // Needs a piece of that name to exist, shown or not; the leaderboard button hidden on Android
    // is therefore measured too.
    auto box = [&](const std::string& name) { return o.piece(name)->contentBounds(); };
    // The comparisons are strict, so boxes that only share an edge do not overlap: 0 to 100 and
    // 100 to 200 are apart.
    auto overlaps = [](platform::Bounds a, platform::Bounds b) {
      return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
    };
    const char* pieces[] = {"classicTitle", "arcadeTitle",      "playerCaption",     "scoreCaption",
                            "classicTable", "arcadeTable",      "scoresBackText",    "scoresBackButton",
                            "scoresNameButton", "scoresNameText", "leaderboardButton", "leaderboardText",
                            "classicRule",  "arcadeRule"};
    for (const char* name : pieces) {
      SCOPED_TRACE(name);
      platform::Bounds b = box(name);
      EXPECT_GE(b.xMin, s.minVisibleX);
      EXPECT_LE(b.xMax, s.maxVisibleX);
      EXPECT_GE(b.yMin, s.minVisibleY);
      EXPECT_LE(b.yMax, s.maxVisibleY);
    }
    // Android shows no game-service button: the name button has the row to itself.
    if (o.piece("leaderboardButton")->isVisible) {
      EXPECT_FALSE(overlaps(box("scoresNameButton"), box("leaderboardButton")));
    }
    EXPECT_FALSE(overlaps(box("classicTitle"), box("classicTable")));
    EXPECT_FALSE(overlaps(box("arcadeTitle"), box("arcadeTable")));
    EXPECT_FALSE(overlaps(box("arcadeTable"), box("scoresNameButton")));
    EXPECT_FALSE(overlaps(box("arcadeTable"), box("leaderboardButton")));
    // No score reaches into the back zone, where a touch would close the overlay.
    for (auto& cell : o.g.app.findAll("gridCell3"))
      EXPECT_FALSE(overlaps(cell->contentBounds(), box("scoresBackButton")));
    // The Classic section lies above the Arcade one; the back text lies in its touch zone.
    EXPECT_LT(box("classicTitle").yMax, box("arcadeRule").yMin);
    // y grows downwards, so a smaller yMax means that a piece ends above the next one.
    EXPECT_LT(box("arcadeRule").yMax, box("arcadeTitle").yMin);
    platform::Bounds back = box("scoresBackText"), zone = box("scoresBackButton");
    // Sharing an edge with the zone is allowed here; reaching beyond it is not, since a touch on
    // that part of the word would miss.
    EXPECT_TRUE(back.xMin >= zone.xMin && back.xMax <= zone.xMax && back.yMin >= zone.yMin && back.yMax <= zone.yMax);
    // Each label sits on its button.
    for (auto [label, button] : {std::pair{"scoresNameText", "scoresNameButton"}, {"leaderboardText", "leaderboardButton"}}) {
      platform::Bounds l = box(label), b = box(button);
      EXPECT_TRUE(l.xMin >= b.xMin && l.xMax <= b.xMax && l.yMin >= b.yMin && l.yMax <= b.yMax) << label;
    }
  }
}

}  // namespace
