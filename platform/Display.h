#pragma once
// Builds display objects, the way the game asks for them: each constructor takes the parent
// group (or nullptr) and returns a shared handle.
#include <memory>
#include <string>
#include <vector>

#include "platform/DisplayObject.h"
#include "platform/Resources.h"

namespace platform {

class Display {
 public:
  explicit Display(std::shared_ptr<Resources> resources) : resources_(std::move(resources)) {}

  std::shared_ptr<Group> newGroup(Group* parent);
  // At the file's natural size in content units ("@2x" files count half).
  std::shared_ptr<Image> newImage(Group* parent, const std::string& file, double x = 0, double y = 0);
  std::shared_ptr<Image> newImageRect(Group* parent, const std::string& file, double width, double height);
  // A still frame of a sheet, 1-based; at the frame's own size unless one is given.
  std::shared_ptr<Image> newSheetImage(Group* parent, const std::shared_ptr<const ImageSheet>& sheet,
                                       int frame, const std::string& frameName = {}, double width = 0,
                                       double height = 0);
  std::shared_ptr<Sprite> newSprite(Group* parent, const std::shared_ptr<const ImageSheet>& sheet,
                                    std::vector<SpriteSequence> sequences);
  std::shared_ptr<Rect> newRect(Group* parent, double x, double y, double width, double height);
  std::shared_ptr<RoundedRect> newRoundedRect(Group* parent, double x, double y, double width,
                                              double height, double radius);
  std::shared_ptr<Line> newLine(Group* parent, Point from, Point to);
  std::shared_ptr<Text> newText(Group* parent, const std::string& text, double x, double y,
                                const std::string& font, double size);
  std::shared_ptr<Text> newText(Group* parent, const std::string& text, double x, double y,
                                double wrapWidth, const std::string& font, double size,
                                TextAlign align = TextAlign::left);

  Resources& resources() { return *resources_; }
  const std::shared_ptr<Resources>& resourcesPtr() const { return resources_; }
  // Sprites that play are stepped once a frame.
  void advanceSprites(double now);
  // The clock time of the next step of a playing sprite that someone sees (it is shown on the
  // stage) or hears of (it tells its events); infinity when there is none. Sprites step by
  // the clock, so any other one is where the clock says the next time a frame runs.
  double nextSpriteStep(double now, const Group& stage) const;

 private:
  template <class T>
  std::shared_ptr<T> adopt(Group* parent, std::shared_ptr<T> object);
  std::shared_ptr<Resources> resources_;
  std::vector<std::weak_ptr<Sprite>> sprites_;
};

}  // namespace platform
