#pragma once
#include "gfx.h"

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// One image file under "img/": its size in content units (the "@2x" file has twice the
// pixels) and how it is drawn in those units.
struct Picture {
  std::string name;  // e.g. "bg.jpg"
  int width, height;
  void (*paint)(cairo_t*, double w, double h);
};
const std::vector<Picture>& pictures();
Surface drawImage(const Picture& picture, int scale);
void writeImages(const std::filesystem::path& out);

}  // namespace assetgen
