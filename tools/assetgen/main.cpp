// assetgen OUTDIR GROUP [VOICEDIR]: writes one group of the game's asset files under OUTDIR.
// The build runs one command per group so the groups are generated side by side and each is
// regenerated only when its own inputs change.
#include "contact.h"
#include "icons.h"
#include "images.h"
#include "sheet.h"
#include "sounds.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: assetgen OUTDIR sheet|images|icons|sounds|music|contact [VOICEDIR]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string group = argv[2];
  try {
    if (group == "sheet") {
      std::filesystem::create_directories(out / "spr");
      assetgen::writePng(assetgen::drawSheet(1), (out / "spr/sprites.png").string());
      assetgen::writePng(assetgen::drawSheet(2), (out / "spr/sprites@2x.png").string());
    } else if (group == "images") {
      assetgen::writeImages(out);
    } else if (group == "icons") {
      assetgen::writeIcons(out);
    } else if (group == "sounds") {
      assetgen::writeSounds(out, argc > 3 ? std::filesystem::path(argv[3]) : std::filesystem::path());
    } else if (group == "music") {
      assetgen::writeMusic(out);
    } else if (group == "contact") {
      assetgen::writeContactSheet(out / "contact-sheet.png");
    } else {
      std::fprintf(stderr, "assetgen: unknown group %s\n", group.c_str());
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
