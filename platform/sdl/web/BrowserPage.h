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

// The page's canvas size in CSS pixels, its pixel ratio and whether it has a touch screen.
DeviceProfile pageProfile();

// Mounts the browser's persistent storage (IndexedDB) at `folder`, asks the browser to keep it
// under storage pressure, and calls `ready` once the stored files have been copied in.
void mountDocuments(const std::string& folder, std::function<void()> ready);

// Copies the documents folder back to the browser's storage whenever one of its files was
// replaced during a frame. The game's frames wait until the copy has finished, so nothing runs
// on a save that the storage does not hold yet.
class DocumentsFlusher {
 public:
  explicit DocumentsFlusher(std::filesystem::path folder);
  void afterFrame();

 private:
  std::map<std::string, std::string> look() const;  // file name -> identity of its contents
  std::filesystem::path folder_;
  std::map<std::string, std::string> lastSeen_;
};

// A tab that goes into the background stops getting animation frames at once, so the suspend
// has to be run in a frame of its own right then, not when the tab comes back.
void suspendWhenHidden(SdlApp& app, std::function<double()> clock);

}  // namespace web
}  // namespace platform::sdl
