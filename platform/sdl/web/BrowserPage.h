#pragma once
// What the browser build needs of its page beyond what SDL offers: the device the page is
// shown on, documents that outlive the tab, and suspending as soon as the tab is hidden.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/Device.h"

namespace platform::sdl {

class SdlApp;

namespace web {

class PageLoop;

// The page's canvas size in CSS pixels, its pixel ratio and whether it has a touch screen.
DeviceProfile pageProfile();

// The mixer's timer, which feeds the browser's audio 10 times a second, runs only while the
// page's audio runs and a sound or music plays: a page the player has not touched yet has its
// audio held by the browser, and nothing it schedules can sound. Call once the mixer has opened
// its device.
void feedAudioOnlyWhileItRuns();

// Mounts the browser's persistent storage (IndexedDB) at `folder`, asks the browser to keep it
// under storage pressure, and calls `ready` once the stored files have been copied in.
void mountDocuments(const std::string& folder, std::function<void()> ready);

// Copies the documents folder back to the browser's storage whenever one of its files was
// replaced during a frame. The game's frames wait until the copy has finished, so nothing runs
// on a save that the storage does not hold yet.
class DocumentsFlusher {
 public:
  DocumentsFlusher(std::filesystem::path folder, PageLoop& loop);
  void afterFrame();

 private:
  std::map<std::string, std::string> look() const;  // file name -> identity of its contents
  std::filesystem::path folder_;
  PageLoop& loop_;
  std::map<std::string, std::string> lastSeen_;
};

// The game is suspended while the page cannot be played, as a phone suspends an app: while its
// tab is hidden, and while the page's turn-your-device cover hides it.
class PageSuspension {
 public:
  PageSuspension(SdlApp& app, std::function<double()> clock);
  PageSuspension(const PageSuspension&) = delete;
  PageSuspension& operator=(const PageSuspension&) = delete;
  void setCovered(bool covered);

 private:
  static int onVisibilityChange(int type, const void* event, void* self);
  void apply();
  SdlApp& app_;
  std::function<double()> clock_;
  bool hidden_ = false, covered_ = false;
};

// Where content units land in the page's CSS pixels, from the canvas's top left corner.
struct CssMapping {
  double cssPerUnit = 1, originX = 0, originY = 0;
  int cssWidth = 0, cssHeight = 0, pixelWidth = 0, pixelHeight = 0;
};
CssMapping cssMapping(SdlApp& app);

// Tells the page about the game's focused text field whenever it changes (its text, caret,
// byte limit and place), so that the page's own input element, which the phone's keyboard
// types into, lies over it and shows the same.
class TextFieldMirror {
 public:
  void afterFrame(SdlApp& app);

 private:
  std::string lastSent_;
};

}  // namespace web
}  // namespace platform::sdl
