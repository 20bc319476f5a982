#pragma once
// Scenes are built on first use and kept for the whole run; changes between them are tweens of
// their view groups.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Timer.h"
#include "platform/Transition.h"
#include "platform/Types.h"

namespace platform {

class Group;
class Rect;

class Scene {
 public:
  virtual ~Scene() = default;
  std::shared_ptr<Group> view;
  std::string sceneName;
  virtual void create() {}
  virtual void willEnter() {}
  virtual void didEnter() {}
  virtual void willExit() {}
  virtual void didExit() {}
  // The hardware back key; true when the scene handled it, false leaves it to the platform.
  virtual bool backPressed() { return false; }
  // True when the back action comes to this scene before anything shown over it: a game leaves
  // at any moment, and what lay over it (its pause menu, a dialog of its own) goes with it.
  virtual bool backReachesSceneFirst() const { return false; }
  // The overlay shown over this scene has begun to leave: the scene is uncovered from now on.
  virtual void overlayClosed(const Scene& /*overlay*/) {}
  // What a dump shows of the scene beyond its display objects: named switches of its own that a
  // script waits for (the menu answering, a list open). Most scenes have none.
  using DumpedState = std::vector<std::pair<std::string, bool>>;
  virtual DumpedState dumpedState() const { return {}; }
};

enum class SceneEffect { none, fade, slideLeft, slideRight, slideUp, slideDown, fromLeft, fromRight };
const char* effectName(SceneEffect effect);

class SceneManager {
 public:
  using Factory = std::function<std::unique_ptr<Scene>()>;
  SceneManager(std::shared_ptr<Group> layer, Transitions& transitions, Timers& timers, Bounds visible);
  ~SceneManager();

  void registerScene(const std::string& name, Factory factory);
  bool has(const std::string& name) const { return factories_.count(name) > 0; }
  // An unknown name prints a console line and changes nothing.
  void gotoScene(const std::string& name, SceneEffect effect = SceneEffect::none, double ms = 500);
  // A change decided now that starts after a delay. From this moment the change is under way:
  // like a running one it takes no touch, and it cannot be joined by another decided change.
  void gotoSceneAfter(double delayMs, const std::string& name, SceneEffect effect = SceneEffect::none,
                      double ms = 500);
  // Modal overlays take every touch that misses them, so nothing below reacts.
  void showOverlay(const std::string& name, SceneEffect effect = SceneEffect::none, double ms = 500,
                   bool modal = true);
  void hideOverlay(SceneEffect effect = SceneEffect::none, double ms = 500);

  const std::string& currentName() const { return current_; }
  const std::string& overlayName() const { return overlay_; }
  Scene* current() const;
  Scene* overlay() const;
  Scene* find(const std::string& name) const;
  // True from the moment a change is decided until the new scene has arrived.
  bool isChanging() const { return changing_ > 0 || decided_; }
  // The horizontal slides move by this distance; the game widens it to the visible width.
  void setSlideDistance(double distance) { slideDistance_ = distance; }
  double slideDistance() const { return slideDistance_; }

 private:
  Scene& obtain(const std::string& name);
  void finishChange(Scene* from, Scene* to);
  void finishHide(Scene* leaving);
  Point offsetFor(SceneEffect effect, bool incoming) const;

  std::shared_ptr<Group> layer_;
  Transitions& transitions_;
  Timers& timers_;
  Timer decidedChange_;
  bool decided_ = false;
  Bounds visible_;
  double slideDistance_ = 1024;
  std::map<std::string, Factory> factories_;
  std::map<std::string, std::unique_ptr<Scene>> scenes_;
  std::string current_, overlay_;
  std::shared_ptr<Rect> blocker_;
  int changing_ = 0;
};

}  // namespace platform
