#pragma once
// Finds asset files, applies the "@2x" rule, caches loaded images and maps the game's font names
// to the files we ship.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Graphics.h"

namespace platform {

struct LoadedImage {
  TextureId texture = 0;
  TextureSize pixels;
  double scale = 1;  // pixels per content unit of the file: 2 for an "@2x" file
  bool ok() const { return pixels.w > 0; }
  double width() const { return pixels.w / scale; }
  double height() const { return pixels.h / scale; }
};

struct SheetFrame {
  double x, y, width, height;  // in pixels of the base sheet
};

struct ImageSheet {
  LoadedImage image;
  std::vector<SheetFrame> frames;
  double sheetContentWidth = 0, sheetContentHeight = 0;
  std::vector<std::string> frameNames;  // optional: what dumps call each frame
  std::string nameOf(int frame) const {
    return frame >= 1 && frame <= static_cast<int>(frameNames.size()) ? frameNames[frame - 1] : std::to_string(frame);
  }
  // UVs of a 1-based frame; frames are laid out on the base sheet and scale to any variant.
  void uv(int frame, float& u0, float& v0, float& u1, float& v1) const;
  bool has(int frame) const { return frame >= 1 && frame <= static_cast<int>(frames.size()); }
};

// Where Debian's fonts-league-spartan puts the faces.
inline constexpr const char* kSystemFontFolder = "/usr/share/fonts/opentype/league-spartan";

class Resources {
 public:
  // pixelsPerUnit is fixed at start-up; at 1.5 and above the "@2x" variants are used.
  Resources(std::shared_ptr<Graphics> graphics, std::string assetRoot, double pixelsPerUnit);
  ~Resources();

  Graphics& graphics() { return *graphics_; }
  const std::shared_ptr<Graphics>& sharedGraphics() const { return graphics_; }
  const std::string& assetRoot() const { return root_; }
  double pixelsPerUnit() const { return pixelsPerUnit_; }
  // Whether image() takes the "@2x" file of a name where one exists.
  bool prefersDoubleSize() const { return pixelsPerUnit_ >= 1.5; }
  std::string pathOf(const std::string& name) const;

  // Cached per name; a missing or broken file prints one console line and returns an empty image.
  const LoadedImage& image(const std::string& name);
  std::shared_ptr<const ImageSheet> sheet(const std::string& name, std::vector<SheetFrame> frames,
                                          double contentWidth, double contentHeight,
                                          std::vector<std::string> frameNames = {});
  // "Futura-Light" and "FuturaBT-Bold" map to the League Spartan faces; other names fall back to
  // the light face, which keeps the text readable. Where the assets have no fonts/ folder the
  // faces come from kSystemFontFolder.
  std::string fontFile(const std::string& fontName) const;

 private:
  std::shared_ptr<Graphics> graphics_;
  std::string root_;
  double pixelsPerUnit_;
  std::map<std::string, LoadedImage> images_;
};

}  // namespace platform
