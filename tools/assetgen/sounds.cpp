#include "sounds.h"
namespace assetgen {
void writeSounds(const std::filesystem::path&, const std::filesystem::path&) {}
}
