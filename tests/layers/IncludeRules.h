#pragma once
// The folders of the game and of the platform, each with the folders it may include, as a
// table: dependencies point down only, so the table has no cycle, and a folder may include
// whatever the folders it names may include. The scanner reads every #include line of a tree and
// names each one the table does not allow.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layers {

struct FolderRule {
  std::string folder;                 // relative to the repository: "src/records"
  std::vector<std::string> includes;  // the folders right below it
  std::vector<std::string> systemHeaders{};  // prefixes of the backend libraries' <...> headers it may use
};

// The game and the platform, bottom to top.
inline const std::vector<FolderRule> kFolderRules = {
    {"platform", {}, {"sndfile.h"}},
    {"platform/sdl", {"platform"}, {"SDL", "AL/"}},
    {"platform/sdl/web", {"platform/sdl"}, {"SDL", "emscripten"}},
    {"platform/headless", {"platform"}},
    {"platform/net", {"platform"}, {"curl/"}},
    {"platform/headless/raster", {"platform/headless", "platform/sdl"}, {"SDL"}},
    {"src/sprites", {"platform"}},
    {"src/state", {"platform"}},
    {"src/ui", {"src/sprites", "src/state"}},
    {"src/records", {"src/ui"}},
    {"src/services", {"src/records"}},
    {"src/panels", {"src/services"}},
    // What a game in play records for its replay.
    {"src/replay", {"src/panels"}},
    {"src/modes/shared", {"src/panels", "src/replay"}},
    {"src/modes/classic", {"src/modes/shared"}},
    {"src/modes/arcade", {"src/modes/shared"}},
    {"src/modes/versus", {"src/modes/shared"}},
    {"src/menu", {"src/modes/classic", "src/modes/arcade", "src/modes/versus"}},
    // The app, and a replay played back in a whole app of its own (which the scores can show).
    {"src/app", {"src/menu"}},
    // main.cpp: the program, on top of the game and both backends.
    {"src", {"src/app", "platform/sdl", "platform/headless/raster", "platform/net"}},
};

// Every folder a folder may include, its own included; empty for a folder the table lacks.
std::set<std::string> allowedFolders(const std::string& folder);

// The folder that an include names: game headers are named from src/ ("records/RecordFile.h"),
// platform headers from the top ("platform/Scene.h").
std::string folderOfInclude(const std::string& header);

struct Violation {
  std::string file;  // relative to the scanned root
  int line;
  std::string text;
  bool operator==(const Violation&) const = default;
};

// One file's include lines checked against the table; file is relative to the root.
std::vector<Violation> checkFile(const std::string& file, const std::string& contents);
// Every .h and .cpp under root/src and root/platform.
std::vector<Violation> checkTree(const std::filesystem::path& root);

}  // namespace layers
