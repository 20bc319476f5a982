#pragma once
// What the help tests read of the slide strip that a dump does not show: the slide it rests on
// and whether a finger holds it.
#include "panels/HelpPanel.h"
#include "panels/SlideViewer.h"

namespace hexlume {

struct HelpSlidesProbe {
  explicit HelpSlidesProbe(const HelpPanel& help) : slides(help.slides_) {}
  int index() const { return slides.index_; }
  int lastIndex() const { return slides.last_; }
  bool dragging() const { return slides.dragging_; }
  // How far the strip stands left of its rest on slide 0, in slide units of the viewer.
  double stripOffset() const {
    return slides.strip_ ? (slides.viewport_.x - slides.strip_->x) / slides.viewport_.width : 0;
  }

  const SlideViewer& slides;
};

}  // namespace hexlume
