#pragma once
// The scores overlay above the main menu: the six best places of the Classic and the Arcade
// tables, the player name on a button that opens the name entry, a button to the game
// service's leaderboards and "B A C K", which slides it away. It tells the menu that it closed
// by clearing GameFlags.overlayIsActive.
#include <memory>

#include "app/App.h"
#include "platform/Lifetime.h"
#include "platform/Scene.h"

namespace hexlume {

class ScoresOverlay : public platform::Scene {
 public:
  explicit ScoresOverlay(App& app);
  // Built afresh on every showing, so the tables are those of the moment it opens.
  void willEnter() override;
  void didEnter() override;
  void didExit() override;
  // The back key closes an open name entry first (its text is not taken), then the scores.
  bool backPressed() override;

  bool closing() const { return closing_; }

 private:
  void build();
  void buildButtons();
  void backTouched(const platform::TouchEvent& event);
  void close();
  void refreshName();
  void stopRefresh();

  App& app_;
  platform::Platform& p_;
  // Everything the overlay shows; gone once it has left the screen.
  std::shared_ptr<platform::Group> content_;
  std::shared_ptr<platform::Text> backText_;
  std::shared_ptr<platform::Text> nameText_;
  bool closing_ = false;
  int refresh_ = 0;

  // Last, so that it goes first: the callbacks this object handed out die with it.
  platform::Lifetime life_;
};

}  // namespace hexlume
