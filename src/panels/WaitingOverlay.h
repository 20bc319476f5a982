#pragma once
// The waiting overlay shown while a screen change is slow: a dimmed screen with the white
// base icon and the running clock, built once above whichever scene is current.
#include <memory>

#include "platform/Platform.h"

namespace hexlume {

class WaitingOverlay {
 public:
  // The sheet is the game's sprite sheet, which holds the clock frames.
  WaitingOverlay(platform::Platform& platform, std::shared_ptr<const platform::ImageSheet> sheet)
      : platform_(platform), sheet_(std::move(sheet)) {}

  // Builds the overlay, hidden; later calls keep the one already built.
  void initialize();
  // While shown, the overlay sits in front of the other panels and takes every touch, so
  // nothing below starts a second change while the first is under way.
  void show();
  void hide();
  bool isShown() const { return group_ && group_->isVisible; }
  const std::shared_ptr<platform::Group>& group() const { return group_; }

 private:
  platform::Platform& platform_;
  std::shared_ptr<const platform::ImageSheet> sheet_;
  std::shared_ptr<platform::Group> group_;
};

}  // namespace hexlume
