#pragma once
// The pause menu shared by the three game scenes: "C O N T I N U E", "R E T R Y", "M E N U" and
// the music and sound switches, on a panel above the current scene. It never calls into the
// scene: the choice is left in GameFlags.pauseChoice (continue, retry or quit), the closing
// clears GameFlags.overlayIsActive, and the notices the scene gave are told.
//
// A game scene pauses with:
//   flags.pauseChoice = PauseChoice::Continue;
//   flags.overlayIsActive = true;
//   pauseMenu.show(1, notices);  // Versus passes the side of the player who paused: show(2, ...)
// and acts on flags.pauseChoice when the notices come.
#include <memory>
#include <string>

#include "panels/ClosingNotices.h"
#include "state/DeviceLayout.h"
#include "state/GameFlags.h"
#include "state/Settings.h"
#include "services/SoundPlayer.h"
#include "platform/Lifetime.h"
#include "platform/Platform.h"

namespace hexlume {

class PauseMenu {
 public:
  PauseMenu(platform::Platform& platform, const DeviceLayout& device, Settings& settings, GameFlags& flags,
            SoundPlayer& sound);
  PauseMenu(const PauseMenu&) = delete;
  PauseMenu& operator=(const PauseMenu&) = delete;

  // Builds the panel once, hidden; later calls keep it.
  void preload();
  // Slides the menu in: from below in Classic and Arcade, turned towards the player of the
  // given side (1 left, 2 right) in Versus. The switches show the current modes. The notices
  // tell of this opening's close; those of an earlier one are dropped.
  void show(int side = 1, ClosingNotices notices = {});
  // Closes an open menu: clears GameFlags.overlayIsActive, tells the leaving notice and slides
  // the panel out; the gone notice follows once it is out. True when it closed the menu; a
  // menu that is not open is left alone.
  bool hide();
  // The pause key (Escape, P, a pad's Start) while the menu is open: C O N T I N U E, as if
  // pressed. The menu has no back action of its own: the back key leaves the game beneath it.
  bool pressContinue();

  bool isOpen() const { return open_; }
  // From show until the slide-out has ended: the panel lies over the game and takes its touches.
  bool coversTheGame() const { return panel_ && panel_->isVisible; }
  int side() const { return side_; }
  const std::shared_ptr<platform::Group>& panel() const { return panel_; }

 private:
  std::shared_ptr<platform::Text> choice(const std::string& text, double top, const std::string& name,
                                         PauseChoice answer);
  std::shared_ptr<platform::Sprite> toggle(double x, double y, const std::string& name);
  void placeButtons(double y);
  double backgroundY(bool upright) const;
  double secondX(bool pausedOnLeft, bool shown) const;
  void musicPressed();
  void soundPressed();
  bool inVersus() const;
  bool turnedToASide() const;  // to the player at one end of the device

  platform::Platform& p_;
  const DeviceLayout& device_;
  Settings& settings_;
  GameFlags& flags_;
  SoundPlayer& sound_;
  std::shared_ptr<const platform::ImageSheet> sheet_;
  std::shared_ptr<platform::Group> panel_, buttons_, second_;
  std::shared_ptr<platform::Image> background_, secondBackground_;
  std::shared_ptr<platform::Sprite> musicToggle_, soundToggle_;
  std::shared_ptr<platform::Text> continueLabel_;
  platform::Bounds buttonsBox_{};  // the buttons group's own extent, for phone scaling
  int side_ = 1;
  bool open_ = false;
  int cornerFinger_ = -1;  // the finger that began on the corner area while the menu was open
  ClosingNotices notices_;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
