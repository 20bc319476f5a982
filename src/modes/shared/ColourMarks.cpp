/*
 * Keeps a list of weakly held cubes and gives each a sprite that copies its placement. Calling
 * follow() only adds an entry; the sprite is built by the first update() that finds it should
 * show. Each update() drops entries whose cube is gone, refreshes the colour index, then restacks
 * and places the mark. The settings and the display are held by reference and must outlive this
 * object.
 */
#include "modes/shared/ColourMarks.h"

#include <algorithm>
#include <cctype>

#include "sprites/Sprites.h"

namespace hexlume {

namespace {

// Where the top face of a cube frame lies, as shares of the frame: its centre a quarter of the
// frame's height above the middle, and room for a mark of this share of the frame's width.
constexpr double kTopFaceLift = 0.2466;
constexpr double kMarkShare = 0.5;

int markCount() { return static_cast<int>(spr::colourMarkFrames.size()); }

// The mark right above its cube: above every sibling the cube is above, below whatever lies
// on the cube (power-up icons, block overlays).
void keepAbove(platform::Group& parent, const platform::DisplayObject& cube,
               const std::shared_ptr<platform::Sprite>& mark) {
  const auto& children = parent.children();
  auto at = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == &cube; });
  if (at == children.end()) return;
  if (at + 1 != children.end() && at[1] == mark) return;
  // Taking the mark out can shift the cube, so its position is looked up again. With the mark at 2
  // and the cube at 5, the cube moves to 4 and the mark goes in at 5.
  if (mark->parent().get() == &parent) parent.takeOut(mark);
  at = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == &cube; });
  parent.insert(static_cast<std::size_t>(at - children.begin()) + 1, mark);
}

}  // namespace

ColourMarks::ColourMarks(const Settings& settings, std::shared_ptr<const platform::ImageSheet> sheet,
                         platform::Display& display)
    : settings_(settings), sheet_(std::move(sheet)), display_(display) {}

std::string ColourMarks::markName(const std::string& cubeName) {
  std::string name = "mark" + cubeName;
  // Index 4 is the first letter after "mark". The cast to unsigned char matters because toupper is
  // undefined for negative values other than EOF.
  if (!cubeName.empty()) name[4] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[4])));
  return name;
}

std::string ColourMarks::frameOf(int index) {
  if (index < 1 || index > markCount()) return {};
  return std::string(spr::colourMarkFrames[index - 1]);
}

void ColourMarks::follow(const std::shared_ptr<platform::DisplayObject>& cube, ColourOf colourOf, std::string name) {
  entries_.push_back({cube, std::move(colourOf), std::move(name), nullptr, 0});
}

void ColourMarks::update() {
  std::erase_if(entries_, [this](Entry& e) { return !update(e); });
}

bool ColourMarks::update(Entry& e) {
  auto cube = e.cube.lock();
  if (!cube || cube->removed()) {
    if (e.mark) e.mark->removeSelf();
    return false;
  }
  // An empty answer leaves the previous index standing.
  if (auto index = e.colourOf()) e.index = *index;
  auto parent = cube->parent();
  const bool shown = settings_.shapeMarks && parent && cube->isVisible && e.index >= 1 && e.index <= markCount();
  // The sprite is hidden rather than removed, so it can be used again when the mark is next
  // wanted.
  if (!shown) {
    if (e.mark) e.mark->isVisible = false;
    return true;
  }
  if (!e.mark) {
    std::vector<platform::SpriteSequence> shapes;
    // One sequence per shape, so a later colour change only switches the sequence.
    for (int i = 1; i <= markCount(); ++i)
      shapes.push_back(sprites::sequence(frameOf(i), sprites::getFrameIndex(frameOf(i)).value_or(1)));
    e.mark = display_.newSprite(nullptr, sheet_, std::move(shapes));
    e.mark->name = e.name;
  }
  if (e.mark->sequence() != frameOf(e.index)) e.mark->setSequence(frameOf(e.index));
  keepAbove(*parent, *cube, e.mark);
  place(*e.mark, *cube);
  e.mark->isVisible = true;
  return true;
}

void ColourMarks::place(platform::Sprite& mark, const platform::DisplayObject& cube) {
  const platform::Bounds box = cube.localBox();
  const double width = box.xMax - box.xMin, height = box.yMax - box.yMin;
  const platform::Point topFace{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2 - kTopFaceLift * height};
  // The cube's transform takes the point from the cube's own units to those of the parent, which
  // the mark shares. For a box 231 high centred on 0, the point starts at y = -0.2466 * 231, about
  // -57.
  const platform::Point at = cube.localTransform().apply(topFace);
  mark.x = at.x;
  mark.y = at.y;
  mark.width = mark.height = kMarkShare * width;
  mark.rotation = cube.rotation;
  mark.xScale = cube.xScale;
  mark.yScale = cube.yScale;
  mark.alpha = cube.alpha;
}

}  // namespace hexlume
