#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/raster/SoftwareRasteriser.h"

// A fresh headless platform on the 4:3 tablet, with a few helpers to build objects on the stage.
struct HeadlessTest : ::testing::Test {
  platform::headless::HeadlessPlatform app{platform::headless::withScreenshots({"ipad", 7, "", HEXLUME_ASSET_DIR})};
  platform::Platform& p = app.platform();
  std::vector<std::string> log;

  std::shared_ptr<platform::Rect> rect(double x, double y, double w, double h, const std::string& name = {},
                                       platform::Group* parent = nullptr) {
    auto r = p.display().newRect(parent ? parent : &p.stage(), x, y, w, h);
    r->name = name;
    return r;
  }
  // A listener that logs "name:phase:finger" and claims the touch when told to.
  void listen(const std::shared_ptr<platform::DisplayObject>& o, bool claim) {
    std::string n = o->name;
    o->addTouchListener([this, n, claim](const platform::TouchEvent& e) {
      log.push_back(n + ":" + platform::phaseName(e.phase) + ":" + std::to_string(e.id));
      return claim;
    });
  }
};
