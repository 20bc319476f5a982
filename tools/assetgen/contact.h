#pragma once
#include <filesystem>

namespace assetgen {

// A review page: every frame of the sheet with its name, and every image.
void writeContactSheet(const std::filesystem::path& path);

}  // namespace assetgen
