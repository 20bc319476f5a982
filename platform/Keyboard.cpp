#include "platform/Keyboard.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/Platform.h"

namespace platform {

namespace {

// Key fingers never meet the mouse (0) or a touch screen's fingers (from 1).
constexpr int kKeyFingerBase = 1000;
constexpr double kRingPadding = 5;  // close enough not to reach the neighbours

// The board's rows of 5, 6 and 5 on three keyboard rows of the same shape: each outer key sits
// between two keys of the middle row, as the tiles do. Player two takes the same shape one row
// up, right of player one, so that two people share one keyboard.
struct TileRow {
  int player;
  int firstTile;
  std::vector<int> codes;
};
const std::vector<TileRow>& tileRows() {
  using namespace scancode;
  static const std::vector<TileRow> rows = {
      {1, 1, {letter('w'), letter('e'), letter('r'), letter('t'), letter('y')}},
      {1, 6, {letter('a'), letter('s'), letter('d'), letter('f'), letter('g'), letter('h')}},
      {1, 12, {letter('z'), letter('x'), letter('c'), letter('v'), letter('b')}},
      {2, 1, {digit1 + 7, digit1 + 8, digit0, minus, equals}},
      {2, 6, {letter('u'), letter('i'), letter('o'), letter('p'), leftBracket, rightBracket}},
      {2, 12, {letter('j'), letter('k'), letter('l'), semicolon, apostrophe}},
  };
  return rows;
}

bool visibleAlongAncestry(const DisplayObject& object) {
  if (object.removed()) return false;
  for (const DisplayObject* o = &object; o;) {
    if (!o->isVisible) return false;
    auto p = o->parent();
    o = p.get();
  }
  return true;
}

// Front to back, as touches meet them: the children of a group, last drawn first, before it.
void walkFrontToBack(const std::shared_ptr<DisplayObject>& object,
                     const std::function<void(const std::shared_ptr<DisplayObject>&)>& visit) {
  if (!object->isVisible || object->removed()) return;
  if (auto* g = dynamic_cast<Group*>(object.get())) {
    const auto children = g->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) walkFrontToBack(*it, visit);
  }
  visit(object);
}

bool isInside(const DisplayObject& object, const Group* group) {
  for (auto p = object.parent(); p; p = p->parent())
    if (p.get() == group) return true;
  return false;
}

// The front-most object of that name that is not hidden.
std::shared_ptr<DisplayObject> findIn(const std::shared_ptr<Group>& root, const std::string& name) {
  std::shared_ptr<DisplayObject> found;
  walkFrontToBack(root, [&](const std::shared_ptr<DisplayObject>& o) {
    if (!found && o->name == name && visibleAlongAncestry(*o)) found = o;
  });
  return found;
}

Point centreOf(const Bounds& b) { return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2}; }

bool isReturn(int code) {
  return code == scancode::returnKey || code == scancode::keypadEnter || code == scancode::space;
}

}  // namespace

std::optional<TileKey> tileKeyFor(int code) {
  for (const TileRow& row : tileRows())
    for (std::size_t i = 0; i < row.codes.size(); ++i)
      if (row.codes[i] == code) return TileKey{row.player, row.firstTile + static_cast<int>(i)};
  return std::nullopt;
}

Keyboard::Keyboard(Platform& platform) : platform_(platform) {}

Keyboard::~Keyboard() = default;

std::shared_ptr<DisplayObject> Keyboard::focused() const {
  auto f = focus_.lock();
  return f && !f->removed() ? f : nullptr;
}

void Keyboard::keyDown(int code, KeyModifiers modifiers, bool repeat) {
  NativeUI& ui = platform_.native();
  if (code == scancode::backspace) return ui.backspace();  // held down, it keeps deleting
  if (repeat) return;
  if (heldTaps_.count(code)) keyUp(code);  // a release that never came

  // A text field with the keyboard takes the typing: Return confirms, Escape (and a phone's back
  // key) cancels, the caret keys move through the text.
  if (ui.wantsTextInput() && !ui.alertOpen()) return editingKey(code);
  switch (code) {
    // Under an open dialog both are its back action, which answers no; else the game decides
    // what Escape means in its scene.
    case scancode::acBack:
    case scancode::escape:
      if (ui.alertOpen()) {
        ui.pressCancel();
        return;
      }
      platform_.tellKey(code == scancode::acBack ? Key::back : Key::escape);
      return;
    case scancode::tab:
    case scancode::up:
    case scancode::down:
    case scancode::left:
    case scancode::right: return moveFocus(code, modifiers.shift);
    default: break;
  }
  if (isReturn(code)) {
    if (ui.alertOpen() && !ringShown()) return ui.pressReturn();
    return beginTap(code, pressPoint());
  }
  if (ui.alertOpen()) return;
  if (auto key = tileKeyFor(code); key && tapTile(code, *key)) return;
  if (code == scancode::letter('p')) platform_.tellKey(Key::pause);
}

void Keyboard::editingKey(int code) {
  NativeUI& ui = platform_.native();
  using Move = NativeUI::CaretMove;
  switch (code) {
    case scancode::returnKey:
    case scancode::keypadEnter: return ui.submit();
    case scancode::escape:
    case scancode::acBack: return ui.cancelEditing();
    case scancode::left: return ui.moveCaret(Move::left);
    case scancode::right: return ui.moveCaret(Move::right);
    case scancode::home: return ui.moveCaret(Move::home);
    case scancode::end: return ui.moveCaret(Move::end);
    default: return;  // the letters come as text input
  }
}

void Keyboard::keyUp(int code) {
  auto held = heldTaps_.find(code);
  if (held == heldTaps_.end()) return;
  Point at = held->second;
  heldTaps_.erase(held);
  platform_.touchNow(TouchPhase::ended, kKeyFingerBase + code, at.x, at.y);
}

void Keyboard::pointerUsed() { hideRing(); }

std::optional<Point> Keyboard::reachablePoint(const std::shared_ptr<DisplayObject>& object) const {
  if (!object || platform_.scenes().isChanging() || !object->receivesTouches()) return std::nullopt;
  Bounds b = object->contentBounds();
  if (b.empty) return std::nullopt;
  Point p = centreOf(b);
  if (!platform_.screen().visible().contains(p)) return std::nullopt;
  auto targets = platform_.touchTargetsAt(p);
  if (targets.empty()) return std::nullopt;
  if (targets.front() == object) return p;
  // A marked label with no listener of its own is pressed through what lies beneath it in its
  // own panel.
  if (!object->hasTouchListeners() && object->hits(p) && isInside(*targets.front(), object->parent().get())) return p;
  return std::nullopt;
}

std::vector<Keyboard::PlacedButton> Keyboard::inReadingOrder() const {
  std::vector<PlacedButton> placed;
  walkFrontToBack(platform_.stage().shared_from_this(), [&](const std::shared_ptr<DisplayObject>& o) {
    if (o->keyRole != KeyRole::none && reachablePoint(o)) placed.push_back({o, centreOf(o->contentBounds()), 0});
  });
  // Rows from the top (centres less than 30 units apart in height share a row), left to right
  // within a row.
  std::stable_sort(placed.begin(), placed.end(), [](const auto& l, const auto& r) { return l.centre.y < r.centre.y; });
  for (std::size_t i = 1; i < placed.size(); ++i)
    placed[i].row = placed[i - 1].row + (placed[i].centre.y - placed[i - 1].centre.y > 30 ? 1 : 0);
  std::stable_sort(placed.begin(), placed.end(), [](const auto& l, const auto& r) {
    return l.row != r.row ? l.row < r.row : l.centre.x < r.centre.x;
  });
  return placed;
}

std::vector<std::shared_ptr<DisplayObject>> Keyboard::reachableButtons() const {
  auto placed = inReadingOrder();
  // A strip turned upright at the screen's side (a side panel's "BACK") comes last: by its
  // middle it would fall in among the rows beside it.
  const Bounds visible = platform_.screen().visible();
  std::stable_partition(placed.begin(), placed.end(), [&](const auto& b) {
    Bounds shown = shownPart(*b.button);
    const double side = visible.width() / 5;
    const bool atSide = b.centre.x < visible.xMin + side || b.centre.x > visible.xMax - side;
    return !(atSide && shown.height() > shown.width());
  });
  std::vector<std::shared_ptr<DisplayObject>> out;
  for (auto& b : placed) out.push_back(b.button);
  return out;
}

void Keyboard::moveFocus(int code, bool backwards) {
  auto buttons = reachableButtons();
  if (buttons.empty()) return hideRing();
  auto current = focused();
  auto at = std::find(buttons.begin(), buttons.end(), current);
  if (at == buttons.end()) {
    // The first key shows where the ring starts: the default button, else the first in reading
    // order.
    auto preferred = std::find_if(buttons.begin(), buttons.end(),
                                  [](const auto& b) { return b->keyRole == KeyRole::defaultButton; });
    return showRing(preferred != buttons.end() ? *preferred : buttons.front());
  }
  if (code == scancode::tab) {
    auto n = static_cast<long>(buttons.size());
    long i = (at - buttons.begin() + (backwards ? n - 1 : 1)) % n;
    return showRing(buttons[static_cast<std::size_t>(i)]);
  }
  if (auto below = straightAcross(current, code)) return showRing(below);
  Point dir = code == scancode::up     ? Point{0, -1}
              : code == scancode::down ? Point{0, 1}
              : code == scancode::left ? Point{-1, 0}
                                       : Point{1, 0};
  Point from = centreOf(current->contentBounds());
  std::shared_ptr<DisplayObject> best;
  double bestScore = 0;
  for (const auto& b : buttons) {
    if (b == current) continue;
    Point c = centreOf(b->contentBounds());
    double dx = c.x - from.x, dy = c.y - from.y;
    double along = dx * dir.x + dy * dir.y;
    if (along <= 1) continue;
    // Straight ahead beats near but off to the side.
    double score = along + 2 * std::abs(dx * dir.y - dy * dir.x);
    if (!best || score < bestScore) best = b, bestScore = score;
  }
  if (best) showRing(best);
}

std::shared_ptr<DisplayObject> Keyboard::straightAcross(const std::shared_ptr<DisplayObject>& current, int code) const {
  if (code != scancode::up && code != scancode::down) return nullptr;
  const auto placed = inReadingOrder();
  auto here = std::find_if(placed.begin(), placed.end(), [&](const auto& b) { return b.button == current; });
  if (here == placed.end()) return nullptr;
  const Bounds span = current->contentBounds();
  // Up or Down from a column into a row of several (the pause menu's MENU over its two
  // switches) lands where reading would go on: on the first of the nearest row that lies under
  // the button, not on whichever of them happens to sit a little closer to its middle.
  std::shared_ptr<DisplayObject> best;
  int bestRow = 0;
  for (const auto& b : placed) {
    const bool ahead = code == scancode::down ? b.row > here->row : b.row < here->row;
    if (!ahead || b.centre.x < span.xMin || b.centre.x > span.xMax) continue;
    const bool nearer = !best || (code == scancode::down ? b.row < bestRow : b.row > bestRow);
    if (nearer) best = b.button, bestRow = b.row;
  }
  return best;
}

Point Keyboard::pressPoint() {
  if (auto f = focused())
    if (auto p = reachablePoint(f)) return *p;
  hideRing();
  for (const auto& b : reachableButtons()) {
    if (b->keyRole != KeyRole::defaultButton) continue;
    // Shown from now on, so that the arrows go on from there.
    showRing(b);
    return *reachablePoint(b);
  }
  // Else what a touch in the middle of the canvas does: start a level, continue after a game.
  return {512, 384};
}

std::shared_ptr<DisplayObject> Keyboard::sceneTile(TileKey key) const {
  Scene* scene = platform_.scenes().current();
  if (!scene || !scene->view) return nullptr;
  std::vector<std::string> names;
  const std::string n = std::to_string(key.tile);
  if (key.player == 1) names = {"tile" + n, "p1tile" + n};
  else names = {"p2tile" + n};
  std::shared_ptr<DisplayObject> tile;
  for (const auto& name : names)
    if (!tile) tile = findIn(scene->view, name);
  return tile;
}

std::optional<Point> Keyboard::playablePoint(const DisplayObject& tile) const {
  Point centre = tile.localToContent(centreOf(tile.localBox()));
  Scene* scene = platform_.scenes().current();
  // A tile that the layout leaves out of the screen has no key; and the key is the board's
  // alone: with a panel, overlay or dialog over the board it does nothing, rather than press
  // whatever button lies over its tile.
  if (!scene || !platform_.screen().visible().contains(centre) || !boardInFront(*scene, centre)) return std::nullopt;
  return centre;
}

bool Keyboard::tapStartZone(int code, int player) {
  Scene* scene = platform_.scenes().current();
  auto start = scene && scene->view ? findIn(scene->view, "p" + std::to_string(player) + "StartZone") : nullptr;
  auto at = start ? reachablePoint(start) : std::nullopt;
  if (!at) return false;
  hideRing();
  beginTap(code, *at);
  return true;
}

bool Keyboard::tapTile(int code, TileKey key) {
  auto tile = sceneTile(key);
  // Before the boards are built a Versus player readies, and after the match restarts, with
  // any key of their block.
  if (!tile) return tapStartZone(code, key.player);
  if (auto at = playablePoint(*tile)) {
    hideRing();
    beginTap(code, *at);
  }
  return true;
}

bool Keyboard::boardInFront(const Scene& scene, Point at) const {
  if (!platform_.scenes().overlayName().empty()) return false;
  auto targets = platform_.touchTargetsAt(at);
  if (targets.empty()) return true;  // nothing takes the touch: a tap that does nothing
  const auto& front = targets.front();
  return front == scene.view || isInside(*front, scene.view.get());
}

void Keyboard::beginTap(int code, Point at) {
  heldTaps_[code] = at;
  platform_.touchNow(TouchPhase::began, kKeyFingerBase + code, at.x, at.y);
}

void Keyboard::showRing(const std::shared_ptr<DisplayObject>& object) {
  focus_ = object;
  if (!ring_) {
    Display& d = platform_.display();
    ringShade_ = d.newRoundedRect(platform_.systemLayer().get(), 0, 0, 10, 10, 14);
    ringShade_->name = "focusRingShade";
    ring_ = d.newRoundedRect(platform_.systemLayer().get(), 0, 0, 10, 10, 14);
    ring_->name = "focusRing";
    for (auto& r : {ringShade_, ring_}) r->fill.a = 0;
    ringShade_->strokeWidth = 9;
    ringShade_->setStrokeColor(255, 255, 255, 230);
    ring_->strokeWidth = 4;
    ring_->setStrokeColor(30, 140, 255);
  }
  update();
}

void Keyboard::hideRing() {
  focus_.reset();
  if (ring_) ring_->isVisible = ringShade_->isVisible = false;
}

Bounds Keyboard::shownPart(const DisplayObject& button) const {
  Bounds zone = button.contentBounds();
  auto parent = button.parent();
  if ((!button.isTouchZone && button.alpha > 0) || !parent) return zone;
  // A touch zone is larger than what it stands for (the share button's 100 units
  // around a small icon beside LAST and BEST): the ring goes round what shows inside it.
  Bounds shown;
  for (const auto& o : parent->children()) {
    if (o.get() == &button || o->isTouchZone || !o->isVisible || o->alpha <= 0) continue;
    Bounds b = o->contentBounds();
    const double slack = 1;
    if (!b.empty && b.xMin >= zone.xMin - slack && b.xMax <= zone.xMax + slack && b.yMin >= zone.yMin - slack &&
        b.yMax <= zone.yMax + slack)
      shown.add(b);
  }
  return shown.empty ? zone : shown;
}

void Keyboard::update() {
  if (!ring_) return;
  auto f = focused();
  if (!f || !reachablePoint(f)) return hideRing();
  // Around the button, but inside the visible area with the whole of its shade: a button at
  // the screen's edge gets a ring that stops at the edge rather than one cut off by it.
  Bounds b = shownPart(*f);
  Bounds visible = platform_.screen().visible();
  const double inset = ringShade_->strokeWidth / 2;
  double xMin = std::max(b.xMin - kRingPadding, visible.xMin + inset);
  double xMax = std::min(b.xMax + kRingPadding, visible.xMax - inset);
  double yMin = std::max(b.yMin - kRingPadding, visible.yMin + inset);
  double yMax = std::min(b.yMax + kRingPadding, visible.yMax - inset);
  for (auto& r : {ringShade_, ring_}) {
    r->isVisible = true;
    r->x = (xMin + xMax) / 2;
    r->y = (yMin + yMax) / 2;
    r->width = std::max(0.0, xMax - xMin);
    r->height = std::max(0.0, yMax - yMin);
    // Dialogs open in front of it later: the ring stays in front of them.
    platform_.systemLayer()->moveToFront(r.get());
  }
}

}  // namespace platform
