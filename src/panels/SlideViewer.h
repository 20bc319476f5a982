#pragma once
// A horizontal slide viewer: a strip of equal slides seen through a fixed window, dragged
// sideways with a little resistance at both ends or stepped with arrows, and a row of dots
// that tells which slide is in view.
//
// The platform draws no image masks, so the window is kept by fading: every slide shows with
// the share of its width that lies inside the window, which leaves the slide at rest fully
// shown and its neighbours gone. A panel with a plain colour behind the viewer can add blinds
// of that colour beside the window (the help panel does).
#include <memory>
#include <vector>

#include "platform/Lifetime.h"
#include "platform/Platform.h"

namespace hexlume {

struct Viewport {
  double x = 0, y = 0, width = 0, height = 0;  // left, top and size in the viewer's units
};

class SlideViewer {
 public:
  // A quick flick counts when it lasts at most this long and covers a tenth of the canvas.
  static constexpr double kFlickMs = 300;
  static constexpr double kFlickDistance = 1024 / 10.0;
  static constexpr double kEndResistance = 0.3;
  static constexpr double kSettleMs = 500;

  explicit SlideViewer(platform::Platform& platform) : p_(platform) {}
  SlideViewer(const SlideViewer&) = delete;
  SlideViewer& operator=(const SlideViewer&) = delete;

  // Builds the viewer in parent at slide 0; the members of content are the slides, laid out
  // one slide width apart from x = 0. Returns the viewer's group. Built once.
  std::shared_ptr<platform::Group> initialize(platform::Group* parent, Viewport viewport,
                                              std::shared_ptr<platform::Group> content);

  // Touch handlers of the arrows: one slide on, wrapping round at the ends.
  bool gotoNext(const platform::TouchEvent& event);
  bool gotoPrev(const platform::TouchEvent& event);

 private:
  // The tests of the help panel read the slide in view and the drag here.
  friend struct HelpSlidesProbe;

  // Settles the strip on a slide; an index outside the strip is refused with a console line.
  void gotoSlide(int index);
  bool dragTouched(const platform::TouchEvent& event);
  void endDrag(double contentX);
  void placeStrip(double x);
  double restX(int index) const { return viewport_.x - index * viewport_.width; }
  double localX(const platform::TouchEvent& event) const;
  bool leftTheViewport(const platform::TouchEvent& event) const;
  void showDots();

  platform::Platform& p_;
  Viewport viewport_{};
  std::shared_ptr<platform::Group> viewer_, strip_, content_;
  std::vector<std::shared_ptr<platform::Rect>> edges_;
  std::vector<std::shared_ptr<platform::Image>> dots_;
  int index_ = 0, last_ = 0;
  bool dragging_ = false;
  int finger_ = -1;
  double startX_ = 0, lastX_ = 0, startTime_ = 0;  // start and last x in content units
  double resistance_ = 1;
  platform::Tween settle_;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
