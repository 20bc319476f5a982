#include "platform/Resources.h"

#include <filesystem>
#include <iostream>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The browser build ships its images as WebP beside the PNG or JPEG name the game asks for.
std::string imageFileToRead(const std::string& requested) {
  std::error_code ec;
  if (fs::is_regular_file(requested, ec)) return requested;
  std::string webp = fs::path(requested).replace_extension(".webp").string();
  return fs::is_regular_file(webp, ec) ? webp : requested;
}

}  // namespace

void ImageSheet::uv(int frame, float& u0, float& v0, float& u1, float& v1) const {
  const SheetFrame& f = frames[frame - 1];
  u0 = static_cast<float>(f.x / sheetContentWidth);
  v0 = static_cast<float>(f.y / sheetContentHeight);
  u1 = static_cast<float>((f.x + f.width) / sheetContentWidth);
  v1 = static_cast<float>((f.y + f.height) / sheetContentHeight);
}

Resources::Resources(std::shared_ptr<Graphics> graphics, std::string assetRoot, double pixelsPerUnit)
    : graphics_(std::move(graphics)), root_(std::move(assetRoot)), pixelsPerUnit_(pixelsPerUnit) {}

Resources::~Resources() {
  for (auto& [name, img] : images_)
    if (img.texture) graphics_->destroyTexture(img.texture);
}

std::string Resources::pathOf(const std::string& name) const {
  if (!name.empty() && name.front() == '/') return name;
  return (fs::path(root_) / name).string();
}

const LoadedImage& Resources::image(const std::string& name) {
  auto it = images_.find(name);
  if (it != images_.end()) return it->second;
  LoadedImage img;
  // Sharp screens take the double-size file where one exists; it counts half in content units.
  if (prefersDoubleSize()) {
    fs::path p(name);
    const std::string twin = (p.parent_path() / (p.stem().string() + "@2x" + p.extension().string())).string();
    const std::string hi = imageFileToRead(pathOf(twin));
    std::error_code ec;
    if (fs::exists(hi, ec)) {
      img.texture = graphics_->loadImage(hi, img.pixels);
      img.scale = 2;
    }
  }
  if (!img.ok()) {
    img.scale = 1;
    img.texture = graphics_->loadImage(imageFileToRead(pathOf(name)), img.pixels);
  }
  if (!img.ok()) std::cout << "WARNING: image \"" << name << "\" could not be loaded" << std::endl;
  return images_.emplace(name, img).first->second;
}

std::shared_ptr<const ImageSheet> Resources::sheet(const std::string& name, std::vector<SheetFrame> frames,
                                                   double contentWidth, double contentHeight,
                                                   std::vector<std::string> frameNames) {
  auto s = std::make_shared<ImageSheet>();
  s->image = image(name);
  s->frames = std::move(frames);
  s->sheetContentWidth = contentWidth;
  s->sheetContentHeight = contentHeight;
  s->frameNames = std::move(frameNames);
  return s;
}

std::string Resources::fontFile(const std::string& fontName) const {
  const char* file = fontName == "FuturaBT-Bold" ? "LeagueSpartan-Bold.otf" : "LeagueSpartan-Light.otf";
  // The build tree and the browser build carry a copy; an installed game shares the system's,
  // which the distribution keeps up to date.
  std::string own = pathOf(std::string("fonts/") + file);
  std::error_code ec;
  if (fs::is_regular_file(own, ec)) return own;
  return (fs::path(kSystemFontFolder) / file).string();
}

}  // namespace platform
