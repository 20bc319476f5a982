/*
 * Runs a Platform frame by frame on a virtual clock. The constructor turns the options into a
 * config and a set of recording services, keeps raw pointers to those and hands the services
 * themselves to the Platform. Input methods queue an event and then run a frame, so its effects
 * can be looked at as soon as the call returns; waits are loops over the same frame(). The finders
 * search the stage tree as the last frame left it. Pictures go through the rasteriser if there is
 * one, and pixel() reads what the latest render() drew.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>

#include "platform/AssetRoot.h"
#include "platform/ConsoleEcho.h"
#include "platform/EndingSignals.h"
#include "platform/headless/Dump.h"
#include "platform/headless/MeasuringGraphics.h"

namespace platform::headless {

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options) {
  // A profile in the options wins; the device name is looked up only without one.
  auto profile = options.profile ? options.profile : findProfile(options.device);
  if (!profile) {
    std::cout << "WARNING: unknown device \"" << options.device << "\", using ipad" << std::endl;
    // The profile is dereferenced from here on, so this name has to stay one that findProfile
    // knows.
    profile = findProfile("ipad");
  }
  if (!options.pageAddress.empty()) profile->pageAddress = options.pageAddress;
  // Screenshots never go below one pixel per unit, so that small phones stay readable.
  double ppu = options.renderPixelsPerUnit > 0 ? options.renderPixelsPerUnit : std::max(1.0, profile->pixelsPerUnit);
  // The output size is the visible area in whole pixels: 375.5 units at 2 pixels per unit give
  // 751. The rasteriser is made for this size, and render() and pixel() must use the same one.
  width_ = static_cast<int>(std::lround(profile->visibleWidth * ppu));
  height_ = static_cast<int>(std::lround(profile->visibleHeight * ppu));
  if (options.rasteriser) rasteriser_ = options.rasteriser(width_, height_);
  graphics_ = rasteriser_ ? rasteriser_->graphics() : std::make_shared<MeasuringGraphics>();

  PlatformConfig config;
  config.profile = *profile;
  config.assetRoot = options.assetRoot.empty() ? defaultAssetRoot() : options.assetRoot;
  // Made before its path is read on the next line, and held in a member so that the folder object
  // lasts as long as the platform using the path.
  if (options.documentsDir.empty()) tempDocuments_.emplace("hexlume-docs");
  config.documentsDir = options.documentsDir.empty() ? tempDocuments_->path().string() : options.documentsDir;
  config.seed = options.seed;
  config.renderPixelsPerUnit = ppu;

  PlatformServices services;
  auto audio = std::make_unique<RecordingAudio>();
  audio->setOtherAudioPlaying(options.otherAudio);
  auto service = std::make_unique<RecordingGameService>();
  // A made service goes before a scripted login, so login is ignored when both are set. The alias
  // "ann" scripts a player made of "G:ann" and "ann"; without an alias the scripted answer is no
  // player.
  if (options.makeService)
    service->forwardTo(options.makeService(config.documentsDir));
  else if (options.login)
    service->scriptLogin(LocalPlayer{"G:" + *options.login, *options.login});
  else
    service->scriptLogin(std::nullopt);
  auto posting = std::make_unique<RecordingPosting>();
  // Taken before the moves below, which leave the three unique pointers empty.
  audio_ = audio.get();
  gameService_ = service.get();
  posting_ = posting.get();
  services.audio = std::move(audio);
  services.gameService = std::move(service);
  services.posting = std::move(posting);
  // This callback and the next write to members through this, so the object must stay at its
  // address while the platform lives.
  services.openURL = [this](const std::string& url) {
    openedURLs.push_back(url);
    return true;
  };
  services.vibrate = [this](int ms) {
    // The older half goes in one step: the buzz that finds 2000 entries drops 1000 and leaves
    // 1001. Dropping one at a time would shift the whole list at every buzz.
    if (vibrations.size() >= 2 * kKeptVibrations)
      vibrations.erase(vibrations.begin(), vibrations.begin() + static_cast<long>(kKeptVibrations));
    vibrations.push_back(ms);
  };
  platform_ = std::make_unique<Platform>(config, graphics_, std::move(services));
}

// Besides the platform's own lines, the sink gets one for each call the three recording services
// report. The listeners hold a plain Platform pointer, which works because the platform owns those
// services.
void HeadlessPlatform::setTrace(std::function<void(const std::string&)> sink) {
  platform_->setTraceSink(sink);
  Platform* p = platform_.get();
  audio_->setListener([p](const AudioCall& c) {
    // Files are named as the game names them, under the asset folder.
    std::string root = p->resources().assetRoot() + "/";
    // Only a match at the very start is cut: under the root "/a/assets/", "/a/assets/snd/x.ogg"
    // becomes "snd/x.ogg", and a path elsewhere stays whole.
    std::string file = c.file.rfind(root, 0) == 0 ? c.file.substr(root.size()) : c.file;
    p->trace("audio", c.op, "\"file\":" + jsonString(file) + ",\"channel\":" + std::to_string(c.channel) +
                                ",\"value\":" + std::to_string(c.value) + ",\"ms\":" + std::to_string(c.ms));
  });
  gameService_->setListener([p](const ServiceCall& c) {
    p->trace("gameService", c.op, "\"id\":" + jsonString(c.id) + ",\"value\":" + std::to_string(c.value) +
                                      ",\"flag\":" + (c.flag ? "true" : "false") +
                                      (c.scope.empty() ? "" : ",\"scope\":" + jsonString(c.scope)));
  });
  posting_->setListener([p](const PostCall& c) {
    std::string fields;
    // The comma goes before each field but the first, when the string is still empty.
    for (const auto& [k, v] : c.fields) fields += (fields.empty() ? "" : ",") + jsonString(k) + ":" + jsonString(v);
    p->trace("posting", c.op, "\"fields\":{" + fields + "}");
  });
}

// The platform goes first, while the graphics, the temporary folder and the lists its callbacks
// write to still exist. The graphics follow before the rasteriser, which may own what they draw
// with.
HeadlessPlatform::~HeadlessPlatform() {
  platform_.reset();
  graphics_.reset();
}

void HeadlessPlatform::frame() {
  // Counted up first, so the first frame runs at 16.67 ms and not at 0.
  ++frameIndex_;
  // Frame times are computed, not summed, so they never drift: frame 120 is exactly 2000 ms.
  platform_->runFrame(frameIndex_ * 1000.0 / 60.0);
}

// A time already passed runs no frame. now() takes part because press() and the like run frames
// without moving clock_. The tiny tolerance lets a frame due exactly at the target run despite
// rounding: from the start, 50 ms runs three frames, 40 ms two.
void HeadlessPlatform::advanceTo(double ms) {
  // The asked-for time is kept, so that short waits add up even when none reaches a frame.
  clock_ = std::max({clock_, ms, now()});
  // A signal ends a long wait: the script stops at once and ends the run as a suspend would.
  while ((frameIndex_ + 1) * 1000.0 / 60.0 <= clock_ + 1e-9 && !caughtEndingSignal()) frame();
}

// Counts from the asked-for time if that is later than the last frame: two waits of 10 ms from the
// start reach 20 ms, and the second one runs the frame at 16.67 ms.
void HeadlessPlatform::advance(double ms) { advanceTo(std::max(clock_, now()) + ms); }

void HeadlessPlatform::touch(double x, double y, int finger) {
  press(x, y, finger);
  release(x, y, finger);
}

void HeadlessPlatform::press(double x, double y, int finger) {
  platform_->queueTouch(TouchPhase::began, finger, x, y);
  frame();
}

void HeadlessPlatform::move(double x, double y, int finger) {
  platform_->queueTouch(TouchPhase::moved, finger, x, y);
  frame();
}

void HeadlessPlatform::release(double x, double y, int finger) {
  platform_->queueTouch(TouchPhase::ended, finger, x, y);
  frame();
}

// Takes two frames however many points there are, even none. The index serves as the finger number
// both times, so each end matches its beginning.
void HeadlessPlatform::touches(const std::vector<Point>& points) {
  for (std::size_t i = 0; i < points.size(); ++i)
    platform_->queueTouch(TouchPhase::began, static_cast<int>(i), points[i].x, points[i].y);
  frame();
  for (std::size_t i = 0; i < points.size(); ++i)
    platform_->queueTouch(TouchPhase::ended, static_cast<int>(i), points[i].x, points[i].y);
  frame();
}

void HeadlessPlatform::key(Key k) {
  platform_->queueKey(k);
  frame();
}

// Every press is queued before the first release, so the keys are down together as a chord. The
// modifiers go with the presses only.
void HeadlessPlatform::keys(const std::vector<int>& scancodes, KeyModifiers modifiers) {
  for (int code : scancodes) platform_->queueKeyDown(code, modifiers);
  for (int code : scancodes) platform_->queueKeyUp(code);
  frame();
}

void HeadlessPlatform::keyDown(int scancode, KeyModifiers modifiers) {
  platform_->queueKeyDown(scancode, modifiers);
  frame();
}

void HeadlessPlatform::keyUp(int scancode) {
  platform_->queueKeyUp(scancode);
  frame();
}

void HeadlessPlatform::suspend() {
  platform_->queueSystem(SystemEvent::applicationSuspend);
  frame();
}

void HeadlessPlatform::resume() {
  platform_->queueSystem(SystemEvent::applicationResume);
  frame();
}

namespace {
// Visits a parent before its children, depth first. A visitor that returns false skips the
// children of that node, not the rest of the walk.
void walk(const std::shared_ptr<DisplayObject>& o, const std::function<bool(const std::shared_ptr<DisplayObject>&)>& visit) {
  if (!visit(o)) return;
  if (auto* g = dynamic_cast<Group*>(o.get()))
    for (const auto& c : g->children()) walk(c, visit);
}
}  // namespace

std::vector<std::shared_ptr<DisplayObject>> HeadlessPlatform::findAll(const std::string& name) const {
  std::vector<std::shared_ptr<DisplayObject>> out;
  // The result shares ownership of what it finds, so the walk starts from a shared pointer to the
  // stage, not from the plain reference.
  auto root = std::static_pointer_cast<DisplayObject>(platform_->stage().shared_from_this());
  walk(root, [&](const auto& o) {
    if (o->name == name) out.push_back(o);
    return true;
  });
  return out;
}

std::shared_ptr<DisplayObject> HeadlessPlatform::find(const std::string& name) const {
  auto all = findAll(name);
  // A shown object wins over a hidden one of the same name.
  for (auto& o : all)
    if (isShown(*o)) return o;
  // With hidden matches only, the first in tree order is returned; null means that no object has
  // the name.
  return all.empty() ? nullptr : all.front();
}

// The whole text must match exactly. One walk notes the first shown and the first hidden match,
// and the choice between them is the same as in find().
std::shared_ptr<DisplayObject> HeadlessPlatform::findText(const std::string& text) const {
  std::shared_ptr<DisplayObject> hidden, shown;
  auto root = std::static_pointer_cast<DisplayObject>(platform_->stage().shared_from_this());
  walk(root, [&](const auto& o) {
    if (auto* t = dynamic_cast<Text*>(o.get()); t && t->text() == text) {
      if (isShown(*o)) {
        if (!shown) shown = o;
      } else if (!hidden) {
        hidden = o;
      }
    }
    return true;
  });
  return shown ? shown : hidden;
}

bool HeadlessPlatform::isShown(const DisplayObject& object) {
  if (object.removed()) return false;
  for (const DisplayObject* o = &object; o;) {
    // Each level is tested by itself and opacities are not multiplied: 0.1 inside 0.1 still counts
    // as shown.
    if (!o->isVisible || o->alpha <= 0) return false;
    auto p = o->parent();
    o = p.get();
  }
  return true;
}

void HeadlessPlatform::render() {
  if (!rasteriser_) return;
  rasteriser_->beginFrame();
  // With a rasteriser, graphics_ is the rasteriser's own, so this drawing lands in the frame
  // opened above.
  platform_->render(*graphics_, width_, height_);
  rasteriser_->endFrame();
}

Color255 HeadlessPlatform::pixel(double x, double y) const {
  Point px = platform_->contentToPixels(width_, height_).apply({x, y});
  // The fraction is cut off and the result held inside the output: in a picture 640 pixels wide, a
  // point at 640 reads column 639.
  int ix = std::clamp(static_cast<int>(px.x), 0, width_ - 1), iy = std::clamp(static_cast<int>(px.y), 0, height_ - 1);
  return rasteriser_ ? rasteriser_->pixel(ix, iy) : Color255{0, 0, 0};
}

bool HeadlessPlatform::screenshot(const std::string& path) {
  // This text is for the case without a rasteriser; a failing writePNG puts its own reason here.
  // The frame is rendered first, so callers need no render() of their own.
  std::string error = "this headless platform draws no frames";
  render();
  if (!rasteriser_ || !rasteriser_->writePNG(path, error)) {
    std::cout << "ERROR: screenshot " << echoQuoted(path) << " not written: " << error << std::endl;
    return false;
  }
  return true;
}

std::string HeadlessPlatform::dump() const {
  return dumpTree(platform_->getTimer(), platform_->scenes(), platform_->stage(), &platform_->screen());
}

}  // namespace platform::headless
