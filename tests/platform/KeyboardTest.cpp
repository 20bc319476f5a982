#include <gtest/gtest.h>

#include <sstream>

#include "TileBoard.h"
#include "platform/headless/ScriptRunner.h"

using namespace platform;
namespace sc = platform::scancode;

namespace {

struct KeyboardTest : TileBoardTest {
  static constexpr TileBoardLayout kLayout{.left = 300, .top = 250, .stepX = 100, .stepY = 90, .size = 80, .nextBoardX = 0};
  // Each tile logs where a touch reached it, and lets it pass.
  TileTouched logged() {
    return [this](const std::string& tile, const TouchEvent& e) {
      log.push_back(tile + ":" + phaseName(e.phase) + "@" + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)));
      return false;
    };
  }
  void board(const std::string& prefix = "tile") { showBoard({prefix}, kLayout, logged()); }
  std::shared_ptr<Rect> button(double x, double y, const std::string& name, KeyRole role = KeyRole::button,
                               Group* parent = nullptr) {
    auto r = rect(x, y, 120, 60, name, parent);
    r->keyRole = role;
    listen(r, true);
    return r;
  }
  std::string focused() {
    auto f = p.keyboard().focused();
    return f ? f->name : "";
  }
  bool focusOn(const std::string& name) {
    for (int i = 0; i < 10 && focused() != name; ++i) app.keys({scancode::tab});
    return focused() == name;
  }
};

}  // namespace

TEST(KeyboardLayout, TheTileKeysHaveTheBoardsShape) {
  auto keys = [](const char* letters) {
    std::vector<int> tiles;
    for (const char* c = letters; *c; ++c) tiles.push_back(tileKeyFor(sc::letter(*c))->tile);
    return tiles;
  };
  EXPECT_EQ(keys("werty"), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(keys("asdfgh"), (std::vector<int>{6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(keys("zxcvb"), (std::vector<int>{12, 13, 14, 15, 16}));
  for (char c : std::string("wasdhzb")) EXPECT_EQ(tileKeyFor(sc::letter(c))->player, 1) << c;
  // The second player: the same shape one row up, right of the first.
  struct Case {
    int code, tile;
  } second[] = {{sc::digit1 + 7, 1}, {sc::equals, 5}, {sc::letter('u'), 6}, {sc::rightBracket, 11},
                {sc::letter('j'), 12}, {sc::apostrophe, 16}};
  for (auto c : second) {
    ASSERT_TRUE(tileKeyFor(c.code)) << c.code;
    EXPECT_EQ(tileKeyFor(c.code)->player, 2);
    EXPECT_EQ(tileKeyFor(c.code)->tile, c.tile);
  }
  for (int free : {sc::letter('q'), sc::letter('n'), sc::space, sc::returnKey, sc::escape})
    EXPECT_FALSE(tileKeyFor(free)) << free;
}

TEST_F(KeyboardTest, KeysInOneFrameTapTheirTilesInThatFrameAsFingersDo) {
  board();
  app.keys({sc::letter('w'), sc::letter('s'), sc::letter('b')});
  EXPECT_EQ(log, (std::vector<std::string>{"tile1:began@300,250", "tile7:began@350,340", "tile16:began@700,430",
                                           "tile1:ended@300,250", "tile7:ended@350,340", "tile16:ended@700,430"}));
  log.clear();
  // Held down, the finger stays on the tile until the key comes up.
  app.keyDown(sc::letter('h'));
  app.frame();
  EXPECT_EQ(log, (std::vector<std::string>{"tile11:began@750,340"}));
  app.keyUp(sc::letter('h'));
  EXPECT_EQ(log.back(), "tile11:ended@750,340");
  // Keys of a board that is not there do nothing.
  log.clear();
  app.keys({sc::letter('u'), sc::letter('q')});
  EXPECT_TRUE(log.empty());
}

TEST_F(KeyboardTest, EachVersusPlayerHasABlockOfKeysAndHiddenTilesHaveNone) {
  board("p1tile");
  app.keys({sc::letter('w')});
  EXPECT_EQ(log.front(), "p1tile1:began@300,250");
  p.scenes().registerScene("second", [this] {
    return std::make_unique<TileBoardScene>(std::vector<std::string>{"p2tile"}, kLayout, logged());
  });
  p.scenes().gotoScene("second");
  app.frame();
  log.clear();
  app.keys({sc::letter('o'), sc::letter('w')});
  EXPECT_EQ(log, (std::vector<std::string>{"p2tile8:began@450,340", "p2tile8:ended@450,340"}));
  log.clear();
  app.find("p2tile8")->isVisible = false;
  app.keys({sc::letter('o')});
  EXPECT_TRUE(log.empty());
}

TEST_F(KeyboardTest, ArrowsAndTabWalkTheReachableButtonsAndReturnPressesTheRingsOne) {
  auto top = button(512, 200, "top");
  auto left = button(300, 400, "left");
  auto right = button(700, 400, "right");
  auto bottom = button(512, 600, "bottom");
  rect(512, 384, 50, 50, "plain");  // no key role: never focused
  EXPECT_FALSE(p.keyboard().ringShown());
  app.keys({sc::down});  // the first key only shows the ring, on the first in reading order
  EXPECT_EQ(focused(), "top");
  ASSERT_TRUE(app.find("focusRing"));
  EXPECT_TRUE(app.find("focusRing")->isVisible);
  struct Step {
    int key;
    bool shift;
    const char* to;
  } steps[] = {{sc::down, false, "bottom"}, {sc::left, false, "left"}, {sc::right, false, "right"},
               {sc::right, false, "right"},  {sc::up, false, "top"},    {sc::tab, false, "left"},
               {sc::tab, false, "right"},    {sc::tab, false, "bottom"}, {sc::tab, false, "top"},
               {sc::tab, true, "bottom"}};
  for (auto s : steps) {
    app.keys({s.key}, {s.shift, false});
    EXPECT_EQ(focused(), s.to) << "key " << s.key;
  }
  Bounds ring = app.find("focusRing")->contentBounds(), b = bottom->contentBounds();
  EXPECT_LT(ring.xMin, b.xMin);
  EXPECT_GT(ring.xMax, b.xMax);
  log.clear();
  app.keyDown(sc::returnKey);
  app.keyUp(sc::returnKey);
  EXPECT_EQ(log, (std::vector<std::string>{"bottom:began:1040", "bottom:ended:1040"}));
  // The mouse takes over: the ring goes.
  app.touch(10, 10);
  EXPECT_FALSE(p.keyboard().ringShown());
  EXPECT_FALSE(app.find("focusRing")->isVisible);
}

TEST_F(KeyboardTest, ButtonsUnderAModalPanelAreOutOfReach) {
  button(512, 200, "menuButton");
  auto panel = p.display().newGroup(&p.stage());
  auto cover = rect(512, 384, 1024, 768, "cover", panel.get());
  listen(cover, true);
  button(512, 500, "panelButton", KeyRole::button, panel.get());
  std::vector<std::string> names;
  for (auto& b : p.keyboard().reachableButtons()) names.push_back(b->name);
  EXPECT_EQ(names, std::vector<std::string>{"panelButton"});
  // A marked label without a listener is pressed through its own panel's sheet.
  auto label = rect(100, 100, 40, 40, "label", panel.get());
  label->keyRole = KeyRole::button;
  ASSERT_TRUE(focusOn("label"));
  log.clear();
  app.keys({sc::returnKey});
  EXPECT_EQ(log, (std::vector<std::string>{"cover:began:1040", "cover:ended:1040"}));
}

TEST_F(KeyboardTest, ReturnWithoutARingPressesTheDefaultButtonElseTheMiddle) {
  auto middle = rect(512, 384, 200, 200, "middle");
  listen(middle, false);
  app.keys({sc::space});
  EXPECT_EQ(log, (std::vector<std::string>{"middle:began:1044", "middle:ended:1044"}));
  log.clear();
  auto start = button(512, 100, "start", KeyRole::defaultButton);
  app.keys({sc::returnKey});
  EXPECT_EQ(log, (std::vector<std::string>{"start:began:1040", "start:ended:1040"}));
  EXPECT_EQ(focused(), "start");  // shown from then on, for the arrows to go on from
}

// The game gives Escape its meaning (back, or pause in a game): the keyboard never presses a
// button for it, whatever lies on screen.
TEST_F(KeyboardTest, EscapePAndTheBackKeyAreToldToTheGameAndTouchNothing) {
  std::vector<Key> heard;
  p.setKeyListener([&](Key k) { return heard.push_back(k), true; });
  auto panel = p.display().newGroup(&p.stage());
  button(110, 700, "panelBack", KeyRole::button, panel.get());
  int backs = 0;
  panel->onBack = [&] { return ++backs, true; };
  app.keys({sc::escape});
  app.keys({sc::letter('p')});
  app.keys({sc::acBack});
  EXPECT_EQ(heard, (std::vector<Key>{Key::escape, Key::pause, Key::back}));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(backs, 0) << "the game decides whether a key is the back action";
}

// Scenes that log what the back action asks of them, and say whether they took it.
struct BackScene : Scene {
  std::vector<std::string>* log;
  bool takes, first;
  BackScene(std::vector<std::string>* l, bool t, bool f = false) : log(l), takes(t), first(f) {}
  bool backPressed() override {
    log->push_back(sceneName);
    return takes;
  }
  bool backReachesSceneFirst() const override { return first; }
};

TEST_F(KeyboardTest, TheBackActionAsksTheFrontMostShownPanelThenTheOverlayThenTheScene) {
  auto& scenes = p.scenes();
  scenes.registerScene("below", [this] { return std::make_unique<BackScene>(&log, true); });
  scenes.registerScene("over", [this] { return std::make_unique<BackScene>(&log, false); });
  scenes.registerScene("game", [this] { return std::make_unique<BackScene>(&log, true, true); });
  scenes.gotoScene("below");
  scenes.showOverlay("over");
  app.advance(600);
  auto panelAt = [&](const std::string& name, bool takes) {
    auto g = p.display().newGroup(p.topLayer().get());
    g->onBack = [this, name, takes] { return log.push_back(name), takes; };
    return g;
  };
  auto back = panelAt("back", true);
  auto front = panelAt("front", false);  // shown in front, but has nothing to go back from
  auto inner = p.display().newGroup(front.get());
  inner->onBack = [this] { return log.push_back("inner"), true; };
  inner->isVisible = false;
  EXPECT_TRUE(p.goBack());
  EXPECT_EQ(log, (std::vector<std::string>{"front", "back"}));
  log.clear();
  back->alpha = 0;  // faded out: gone as far as the player can tell
  EXPECT_TRUE(p.goBack());
  EXPECT_EQ(log, (std::vector<std::string>{"front", "over", "below"}));
  log.clear();
  EXPECT_FALSE(p.goBackInFront()) << "nothing in front took it";
  EXPECT_EQ(log, (std::vector<std::string>{"front", "over"}));
  log.clear();
  // A change under way holds the action, rather than start a second one.
  scenes.hideOverlay();
  scenes.gotoScene("game", SceneEffect::fade);
  EXPECT_TRUE(p.goBack());
  EXPECT_TRUE(log.empty());
  // A scene that takes the action first is asked before the panels over it.
  app.advance(600);
  EXPECT_TRUE(p.goBack());
  EXPECT_EQ(log, std::vector<std::string>{"game"});
}

TEST_F(KeyboardTest, TheBackActionOnADialogAnswersNoAndADialogWithoutNoStaysOpen) {
  std::vector<int> answers;
  p.native().showAlert("Quit", "Really?", {"YES", "NO"}, [&](int b) { answers.push_back(b); });
  EXPECT_TRUE(p.goBack());
  p.native().showAlert("Info", "Read this", {"A", "B"}, [&](int b) { answers.push_back(b); });
  EXPECT_TRUE(p.goBack());
  EXPECT_EQ(answers, std::vector<int>{2});
  EXPECT_TRUE(p.native().alertOpen()) << "no button says no";
}

TEST_F(KeyboardTest, ADialogHoldsTheKeysEscapeSaysNoAndReturnItsLastButton) {
  std::vector<int> answers;
  std::vector<Key> heard;
  p.setKeyListener([&](Key k) { return heard.push_back(k), true; });
  auto ask = [&] { p.native().showAlert("Quit", "Really?", {"YES", "NO"}, [&](int b) { answers.push_back(b); }); };
  ask();
  app.keys({sc::escape});
  ask();
  app.keys({sc::returnKey});
  ask();
  app.keys({sc::tab});  // the ring starts on the first button
  app.keys({sc::space});
  EXPECT_EQ(answers, (std::vector<int>{2, 2, 1}));
  EXPECT_TRUE(heard.empty());
  ask();
  app.keys({sc::letter('p'), sc::letter('w')});  // neither pauses nor taps beneath
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(p.native().alertOpen());
}

TEST_F(KeyboardTest, ATextFieldTakesTheTypingAndEscapeCancelsIt) {
  board();
  std::vector<std::string> notices;
  auto field = p.native().newTextField(512, 600, 300, 50);
  field->onEvent = [&](const TextFieldEvent& e) { notices.push_back(textPhaseName(e.phase)); };
  p.native().setKeyboardFocus(field);
  app.keys({sc::letter('w'), sc::space, sc::letter('p')});  // the letters come as text input
  EXPECT_TRUE(log.empty());
  p.queueText("AB");
  app.keys({sc::backspace});
  EXPECT_EQ(field->text(), "A");
  app.keys({sc::escape});
  EXPECT_FALSE(field->hasFocus());
  EXPECT_EQ(notices, (std::vector<std::string>{"began", "editing", "editing", "cancelled", "ended"}));
  app.keys({sc::letter('w')});
  EXPECT_EQ(log.front(), "tile1:began@300,250");
}

TEST_F(KeyboardTest, ScriptsPressKeysBySdlNames) {
  board();
  std::ostringstream out, err;
  headless::ScriptRunner runner(app, out, err);
  std::istringstream script("keys W shift+tab e\nkeydown keypad_enter\nkeyup Keypad_Enter\nkeydown z\n");
  EXPECT_EQ(runner.run(script), 0) << err.str();
  EXPECT_EQ(log, (std::vector<std::string>{"tile1:began@300,250", "tile2:began@400,250", "tile1:ended@300,250",
                                           "tile2:ended@400,250", "tile12:began@300,430"}));
  const RefusedLine bad[] = {{"keys", "\"keys\" takes key names"},
             {"keys w nosuchkey", "unknown key \"nosuchkey\""},
             {"keydown a b", "\"keydown\" takes one key name"},
             {"keyup", "\"keyup\" takes key names"}};
  expectRefused(bad);
}

// A button at the screen's edge (a side panel's "BACK", the last help slide's arrow, the pause
// button in a corner) gets a ring that stays on the screen, shade and all.
TEST_F(KeyboardTest, TheRingStaysInsideTheVisibleAreaAtEveryEdge) {
  const ScreenMetrics& s = p.screen();
  struct Case {
    const char* name;
    double x, y;
  } cases[] = {{"left", s.minVisibleX + 20, 384}, {"right", s.maxVisibleX - 20, 384}, {"top", 512, s.minVisibleY + 10},
               {"bottom", 512, s.maxVisibleY - 10}, {"corner", s.maxVisibleX - 30, s.maxVisibleY - 15}};
  for (const Case& c : cases) {
    auto b = button(c.x, c.y, c.name);
    ASSERT_TRUE(focusOn(c.name)) << c.name;
    auto shade = std::dynamic_pointer_cast<RoundedRect>(app.find("focusRingShade"));
    ASSERT_TRUE(shade);
    Bounds ring = shade->contentBounds();
    double half = shade->strokeWidth / 2;
    EXPECT_GE(ring.xMin - half, s.minVisibleX) << c.name;
    EXPECT_LE(ring.xMax + half, s.maxVisibleX) << c.name;
    EXPECT_GE(ring.yMin - half, s.minVisibleY) << c.name;
    EXPECT_LE(ring.yMax + half, s.maxVisibleY) << c.name;
    // Still around the part of the button that shows, less the shade's width at the edge.
    Bounds button = b->contentBounds();
    EXPECT_LE(ring.xMin, std::max(button.xMin, s.minVisibleX + half)) << c.name;
    EXPECT_GE(ring.xMax, std::min(button.xMax, s.maxVisibleX - half)) << c.name;
    EXPECT_LE(ring.yMin, std::max(button.yMin, s.minVisibleY + half)) << c.name;
    EXPECT_GE(ring.yMax, std::min(button.yMax, s.maxVisibleY - half)) << c.name;
    b->removeSelf();
  }
}

// An options screen in miniature: a column of entries over a row of switches, with a tall back
// strip at the left edge whose middle lies level with the column's lower entries.
TEST_F(KeyboardTest, TabFollowsTheScreenWithTheWayBackLastAndDownEntersARowAtItsStart) {
  auto strip = rect(60, 460, 40, 220, "back");
  strip->keyRole = KeyRole::button;
  listen(strip, true);
  for (auto [name, y] : {std::pair{"help", 180}, {"about", 330}, {"palette", 480}}) {
    auto entry = rect(512, y, 300, 60, name);
    entry->keyRole = KeyRole::button;
    listen(entry, true);
  }
  button(420, 620, "music");
  button(600, 620, "sound");
  std::vector<std::string> order;
  for (auto& b : p.keyboard().reachableButtons()) order.push_back(b->name);
  EXPECT_EQ(order, (std::vector<std::string>{"help", "about", "palette", "music", "sound", "back"}));
  struct Step {
    int key;
    const char* to;
  } steps[] = {{sc::down, "about"}, {sc::down, "palette"},
               {sc::down, "music"},  // both switches lie under it: the first, not the one a little nearer
               {sc::right, "sound"}, {sc::tab, "back"},    {sc::tab, "help"}};
  ASSERT_TRUE(focusOn("help"));
  for (auto s : steps) {
    app.keys({s.key});
    EXPECT_EQ(focused(), s.to) << "key " << s.key;
  }
}

// A touch zone draws nothing: a ring round the whole zone would lie over the labels beside a
// small icon. It goes round what shows inside the zone instead.
TEST_F(KeyboardTest, TheRingHugsWhatATouchZoneShowsNotTheZone) {
  auto group = p.display().newGroup(&p.stage());
  auto icon = rect(500, 300, 30, 30, "icon", group.get());
  auto neighbour = rect(420, 300, 60, 20, "label", group.get());  // partly inside the zone
  auto zone = rect(500, 300, 100, 100, "zone", group.get());
  zone->isTouchZone = true;
  zone->keyRole = KeyRole::button;
  listen(zone, true);
  auto plain = button(500, 600, "plain");
  auto ringOn = [&](const std::string& name) {
    EXPECT_TRUE(focusOn(name));
    return app.find("focusRing")->contentBounds();
  };
  Bounds ring = ringOn("zone"), shown = icon->contentBounds();
  EXPECT_LT(ring.xMin, shown.xMin);
  EXPECT_GT(ring.xMax, shown.xMax);
  EXPECT_GT(ring.xMin, neighbour->contentBounds().xMax - 10);  // clear of the label
  EXPECT_LT(ring.width(), zone->contentBounds().width());
  // A zone that shows nothing inside it keeps a ring round itself, and so does any button.
  icon->isVisible = false;
  app.frame();
  EXPECT_GT(app.find("focusRing")->contentBounds().width(), zone->contentBounds().width());
  ring = ringOn("plain");
  EXPECT_GT(ring.width(), plain->contentBounds().width());
}
