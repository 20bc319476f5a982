#include "app/ReplayScreen.h"

#include <iostream>

#include "replay/ReplayFile.h"
#include "ui/Labels.h"

namespace hexlume {

namespace {

// The corner that ends the watching, at the visible area's bottom-left corner, where no game
// draws anything: drawn on the replay's screen, touched on the game's, which lies under it.
constexpr double kBackWidth = 200, kBackHeight = 90;

}  // namespace

ReplayScreen::ReplayScreen(platform::Platform& host) : host_(host) {}

ReplayScreen::~ReplayScreen() {
  if (watching()) host_.showInstead(nullptr);
  if (enterFrame_) host_.removeEnterFrame(enterFrame_);
  if (cover_) cover_->removeSelf();
}

bool ReplayScreen::watch(const std::filesystem::path& file) {
  // Refused before the file is read, so a watching in progress carries on untouched.
  if (watching()) return false;
  std::string problem;
  auto replay = readReplayFile(file.string(), problem);
  if (!replay) {
    std::cout << "Replay \"" << file.filename().string() << "\" cannot be watched: " << problem << std::endl;
    return false;
  }
  return play(std::move(*replay));
}

bool ReplayScreen::watchFetched(std::string_view replayFile) {
  if (watching()) return false;
  std::string problem;
  auto replay = decodeReplay(replayFile, problem);
  if (!replay) {
    std::cout << "The game service's replay cannot be watched: " << problem << std::endl;
    return false;
  }
  if (replay->gameVersion != HEXLUME_VERSION)
    std::cout << "The game service's replay was recorded by hexlume " << replay->gameVersion
              << ", which may have played it otherwise" << std::endl;
  return play(std::move(*replay));
}

bool ReplayScreen::play(Replay replay) {
  documents_.emplace("hexlume-watch");
  standIn_ = host_.makeStandIn(replay.device, replay.renderPixelsPerUnit, documents_->path().string());
  watcher_ = std::make_unique<ReplayWatcher>(*standIn_, std::move(replay));
  // Without these resets a second watching would count the time since the first one as one long
  // step, and would inherit its hold.
  lastFrameMs_.reset();
  heldMs_ = 0;
  buildStandInBack();
  buildCover();
  host_.showInstead(standIn_.get());
  enterFrame_ = host_.addEnterFrame(life_([this](double now) { frame(now); }));
  return true;
}

void ReplayScreen::stop() {
  if (!watching()) return;
  host_.showInstead(nullptr);
  host_.removeEnterFrame(enterFrame_);
  enterFrame_ = 0;
  cover_->removeSelf();
  cover_.reset();
  watcher_.reset();
  standIn_.reset();
  documents_.reset();
}

bool ReplayScreen::keyPressed(platform::Key key) {
  using platform::Key;
  if (key == Key::back || key == Key::escape) stop();
  if (key == Key::pause && watcher_) watcher_->togglePause();
  return true;
}

void ReplayScreen::pause() {
  // Only a running replay is toggled, so a second call does not set it going again.
  if (watcher_ && !watcher_->paused()) watcher_->togglePause();
}

// The game's own screen stays beneath, unseen: the cover keeps every touch from it, and its
// back action (a pad's B) ends the watching before anything beneath hears of it.
void ReplayScreen::buildCover() {
  platform::Display& d = host_.display();
  const platform::ScreenMetrics& s = host_.screen();
  cover_ = d.newGroup(host_.topLayer().get());
  cover_->name = "replayCover";
  cover_->isModal = true;
  cover_->onBack = life_([this] {
    stop();
    return true;
  });
  auto all = d.newRect(cover_.get(), s.minVisibleX, s.minVisibleY, s.visibleWidth(), s.visibleHeight());
  all->anchorX = all->anchorY = 0;
  // Fully transparent, so it takes part in touches only because it is marked hit-testable.
  all->setFillColor(0, 0, 0, 0);
  all->isHitTestable = true;
  all->addTouchListener(life_([](const platform::TouchEvent&) { return true; }));
  auto back = d.newRect(cover_.get(), s.minVisibleX, s.maxVisibleY - kBackHeight, kBackWidth, kBackHeight);
  back->name = "replayBackButton";
  back->anchorX = back->anchorY = 0;
  back->setFillColor(0, 0, 0, 0);
  back->isHitTestable = true;
  back->keyRole = platform::KeyRole::button;
  back->addTouchListener(life_([this](const platform::TouchEvent& e) {
    if (e.phase == platform::TouchPhase::began) stop();
    return true;
  }));
}

void ReplayScreen::buildStandInBack() {
  const platform::ScreenMetrics& s = standIn_->screen();
  auto back = standIn_->display().newText(standIn_->systemLayer().get(), "B A C K", s.minVisibleX + kBackWidth / 2,
                                          s.maxVisibleY - kBackHeight / 2, kLightFont, 24);
  back->name = "replayBackText";
  back->setFillColor(60, 60, 60);
  back->alpha = 0.8;
}

void ReplayScreen::frame(double now) {
  const double step = lastFrameMs_ ? now - *lastFrameMs_ : 0;
  // Kept up to date during a pause too, so the paused time never enters the hold.
  lastFrameMs_ = now;
  if (!watcher_->finished()) return watcher_->advanceTo(now);
  if (watcher_->paused()) return;
  // The replay's game has ended: its app goes on by itself until the final score has shown.
  heldMs_ += step;
  if (heldMs_ >= kEndHoldMs) return stop();
  standIn_->runFrame(standIn_->getTimer() + step);
}

}  // namespace hexlume
