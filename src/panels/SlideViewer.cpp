#include "panels/SlideViewer.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace hexlume {

using platform::TouchEvent;
using platform::TouchPhase;

namespace {

// The dots sit under the window, their row's bottom centre here in the viewer's units.
constexpr double kDotsX = 512 + 80, kDotsBottom = 384 + 100;
constexpr double kDotSize = 12, kDotPitch = 40;
constexpr double kDotDimmed = 0.3;

}  // namespace

std::shared_ptr<platform::Group> SlideViewer::initialize(platform::Group* parent, Viewport viewport,
                                                    std::shared_ptr<platform::Group> content) {
  if (viewer_) return viewer_;
  platform::Display& d = p_.display();
  viewport_ = viewport;
  content_ = std::move(content);
  last_ = std::max(0, static_cast<int>(content_->numChildren()) - 1);

  viewer_ = d.newGroup(parent);
  viewer_->name = "slideViewer";
  // Touches reach the strip only through the window: a neighbouring slide's drag area, moved
  // out beside it, must not take a tap meant for what lies there (the help panel's B A C K).
  viewer_->touchClip = platform::Bounds{viewport_.x, viewport_.y, viewport_.x + viewport_.width,
                                        viewport_.y + viewport_.height, false};
  strip_ = d.newGroup(viewer_.get());
  strip_->name = "slideStrip";
  strip_->y = viewport_.y;
  // Behind the slides, one invisible area per slide: a drag may begin anywhere on the strip.
  for (int k = 0; k <= last_; ++k) {
    auto area = d.newRect(strip_.get(), viewport_.width * (k + 0.5), viewport_.height / 2, viewport_.width,
                          viewport_.height);
    area->name = "slideDragArea";
    area->setFillColor(0, 0, 0, 0);
    std::weak_ptr<platform::Rect> weak = area;
    area->addTouchListener(life_([this, weak](const TouchEvent& e) {
      if (e.phase == TouchPhase::began && !dragging_)
        if (auto self = weak.lock()) p_.setFocus(self, e.id);
      return dragTouched(e);
    }));
  }
  strip_->insert(content_);
  content_->x = content_->y = 0;

  // Around the window: a finger that wanders onto these while dragging lets go of the strip
  // there, so a drag that slips off the window still ends on a slide.
  const double x0 = viewport_.x, y0 = viewport_.y, w = viewport_.width, h = viewport_.height;
  struct Span {
    double left, top, right, bottom;
  };
  for (const Span& s : {Span{x0, y0 - 200, x0 + w, y0}, Span{x0, y0 + h, x0 + w, y0 + h + 210},
                        Span{x0 - 100, y0 - 100, x0, y0 + h + 100}, Span{x0 + w, y0 - 200, x0 + w + 200, y0 + h + 200}}) {
    auto edge = d.newRect(viewer_.get(), (s.left + s.right) / 2, (s.top + s.bottom) / 2, s.right - s.left,
                          s.bottom - s.top);
    edge->name = "slideEdge";
    edge->setFillColor(0, 0, 0, 0);
    edges_.push_back(edge);
  }

  const double firstDot = kDotsX - kDotPitch * last_ / 2;
  for (int k = 0; k <= last_; ++k) {
    auto dot = d.newImageRect(viewer_.get(), "img/kreis-voll.png", kDotSize, kDotSize);
    dot->name = "slideDot";
    dot->x = firstDot + kDotPitch * k;
    dot->y = kDotsBottom - kDotSize / 2;
    dots_.push_back(dot);
  }
  placeStrip(restX(0));
  showDots();
  return viewer_;
}

double SlideViewer::localX(const TouchEvent& event) const { return viewer_->contentToLocal({event.x, event.y}).x; }

bool SlideViewer::leftTheViewport(const TouchEvent& event) const {
  return std::any_of(edges_.begin(), edges_.end(), [&](const auto& edge) { return edge->hits({event.x, event.y}); });
}

// The strip, and how much of each slide the window shows.
void SlideViewer::placeStrip(double x) {
  strip_->x = x;
  const double left = viewport_.x, right = viewport_.x + viewport_.width;
  for (std::size_t k = 0; k < content_->numChildren(); ++k) {
    const double slideLeft = x + viewport_.width * static_cast<double>(k);
    const double inside = std::min(right, slideLeft + viewport_.width) - std::max(left, slideLeft);
    content_->child(k)->alpha = std::clamp(inside / viewport_.width, 0.0, 1.0);
  }
}

void SlideViewer::showDots() {
  for (std::size_t k = 0; k < dots_.size(); ++k) dots_[k]->alpha = static_cast<int>(k) == index_ ? 1 : kDotDimmed;
}

bool SlideViewer::dragTouched(const TouchEvent& e) {
  switch (e.phase) {
    case TouchPhase::began:
      if (dragging_) return true;  // one finger drags; a second one is held off
      dragging_ = true;
      finger_ = e.id;
      settle_.cancel();
      startX_ = lastX_ = e.x;
      startTime_ = p_.getTimer();
      resistance_ = 1;
      return true;
    case TouchPhase::moved: {
      if (!dragging_ || e.id != finger_) return true;
      if (leftTheViewport(e)) {
        endDrag(e.x);
        return true;
      }
      const double dx = e.x - lastX_;
      const bool pastAnEnd = (index_ == 0 && dx > 0) || (index_ == last_ && dx < 0);
      resistance_ = pastAnEnd ? kEndResistance : 1;
      // The strip follows the finger in its own units: a scaled viewer moves it less.
      const double localDx = localX(e) - viewer_->contentToLocal({lastX_, e.y}).x;
      placeStrip(strip_->x + localDx * resistance_);
      lastX_ = e.x;
      return true;
    }
    case TouchPhase::ended:
    case TouchPhase::cancelled:
      if (dragging_ && e.id == finger_) endDrag(e.x);
      return true;
  }
  return true;
}

void SlideViewer::endDrag(double contentX) {
  dragging_ = false;
  finger_ = -1;
  const double duration = p_.getTimer() - startTime_;
  const double distance = contentX - startX_;
  const double offset = std::abs(strip_->x - restX(index_));
  // A drag that ended pressing against an end of the strip never turns the slide.
  if (resistance_ == 1) {
    const bool flick = duration <= kFlickMs && std::abs(distance) >= kFlickDistance;
    const bool pulled = duration > kFlickMs && offset >= viewport_.width / 2;
    if (flick || pulled) index_ = std::clamp(index_ + (distance < 0 ? 1 : -1), 0, last_);
  }
  gotoSlide(index_);
}

void SlideViewer::gotoSlide(int index) {
  if (!viewer_) return;
  if (index < 0 || index > last_) {
    std::cout << "sslide: there is no slide " << index << ", the strip stays on " << index_ << std::endl;
    return;
  }
  index_ = index;
  settle_.cancel();
  settle_ = p_.transition().value(strip_->x, restX(index_), life_([this](double x) { placeStrip(x); }),
                                  {.time = kSettleMs, .easing = platform::Easing::outQuad,
                                   .onComplete = life_([this] { showDots(); })});
}

bool SlideViewer::gotoNext(const TouchEvent& event) {
  if (event.phase != TouchPhase::began) return true;
  const int next = index_ == last_ ? 0 : index_ + 1;
  std::cout << "gotoNext. slideIndex = " << next << std::endl;
  gotoSlide(next);
  return true;
}

bool SlideViewer::gotoPrev(const TouchEvent& event) {
  if (event.phase != TouchPhase::began) return true;
  const int prev = index_ == 0 ? last_ : index_ - 1;
  std::cout << "gotoPrev. slideIndex = " << prev << std::endl;
  gotoSlide(prev);
  return true;
}

}  // namespace hexlume
