#include "sounds.h"
namespace assetgen {
void writeMusic(const std::filesystem::path&) {}
}
