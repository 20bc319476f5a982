#pragma once
#include "gfx.h"

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// One image file under "img/": its size in content units (the "@2x" file has twice the
// pixels), how it is drawn in those units and the step its alpha is rounded to (1 keeps it).
struct Picture {
  std::string name;  // e.g. "bg.jpg"
  int width, height;
  void (*paint)(cairo_t*, double w, double h);
  int alphaStep = 1;
};
const std::vector<Picture>& pictures();
Surface drawImage(const Picture& picture, int scale);
void writeImages(const std::filesystem::path& out);

}  // namespace assetgen
