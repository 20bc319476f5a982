/*
 * Walks a source tree and collects the #include lines that kFolderRules does not allow. checkTree
 * gives checkFile the path and text of one source file at a time. checkFile works out the allowed
 * folders from that path once, then judges line by line: a quoted include by the folder it names,
 * an angle-bracket one by the backend header prefixes. A folder without a rule gets an empty
 * allowed set, so its quoted includes all fail.
 */
#include "layers/IncludeRules.h"

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace layers {

namespace {

const FolderRule* ruleFor(const std::string& folder) {
  for (const auto& rule : kFolderRules)
    if (rule.folder == folder) return &rule;
  return nullptr;
}

// The rules of the folder and of every folder below it.
std::vector<const FolderRule*> rulesReachedFrom(const std::string& folder) {
  std::vector<const FolderRule*> reached;
  std::set<std::string> seen;
  std::function<void(const std::string&)> visit = [&](const std::string& f) {
    // A folder reached by several paths, as src/modes/shared is from src/menu, is listed once, and
    // a cycle in the table would still end.
    if (!seen.insert(f).second) return;
    if (const FolderRule* rule = ruleFor(f)) {
      reached.push_back(rule);
      for (const auto& below : rule->includes) visit(below);
    }
  };
  visit(folder);
  return reached;
}

std::string parentFolder(const std::string& file) {
  auto slash = file.rfind('/');
  return slash == std::string::npos ? "" : file.substr(0, slash);
}

}  // namespace

std::set<std::string> allowedFolders(const std::string& folder) {
  std::set<std::string> allowed;
  if (!ruleFor(folder)) return allowed;
  for (const FolderRule* rule : rulesReachedFrom(folder)) allowed.insert(rule->folder);
  return allowed;
}

std::string folderOfInclude(const std::string& header) {
  const std::string folder = parentFolder(header);
  // The slash in "platform/" keeps a folder such as "platformer" from counting as the platform.
  if (folder == "platform" || folder.rfind("platform/", 0) == 0) return folder;
  return folder.empty() ? "src" : "src/" + folder;
}

std::vector<Violation> checkFile(const std::string& file, const std::string& contents) {
  // Anchored at the line's start, so an include behind // does not match. The first group is the
  // opening delimiter, the second the path.
  static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  const std::string folder = parentFolder(file);
  const std::set<std::string> allowed = allowedFolders(folder);
  const FolderRule* own = ruleFor(folder);
  std::vector<Violation> found;
  std::istringstream lines(contents);
  std::string text;
  for (int number = 1; std::getline(lines, text); ++number) {
    std::smatch m;
    if (!std::regex_search(text, m, includeLine)) continue;
    const std::string header = m[2];
    bool fine;
    if (m[1] == "\"") {
      fine = allowed.count(folderOfInclude(header)) > 0;
    } else {
      // Standard headers pass; a backend library's header only in a folder whose own rule
      // names it, so that the game and the headless backend never reach SDL or OpenAL.
      static const std::vector<std::string> kBackendHeaders = {"SDL", "AL/", "sndfile", "cairo", "emscripten"};
      bool backend = false;
      for (const auto& prefix : kBackendHeaders) backend = backend || header.rfind(prefix, 0) == 0;
      fine = !backend;
      // Only the folder's own prefixes count here, not those of the folders it reaches:
      // platform/sdl/web has to list "SDL" again.
      if (own)
        for (const auto& prefix : own->systemHeaders) fine = fine || header.rfind(prefix, 0) == 0;
    }
    if (!fine) found.push_back({file, number, text});
  }
  return found;
}

std::vector<Violation> checkTree(const std::filesystem::path& root) {
  std::vector<Violation> found;
  for (const char* top : {"src", "platform"}) {
    std::error_code ec;
    // With an error code the walk does not throw: a missing top folder simply adds nothing.
    for (auto it = std::filesystem::recursive_directory_iterator(root / top, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      const auto& path = it->path();
      if (!it->is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) continue;
      std::ifstream in(path, std::ios::binary);
      std::stringstream contents;
      contents << in.rdbuf();
      // The table's folders are relative with forward slashes, so the path must take that form
      // before it is looked up.
      auto here = checkFile(path.lexically_relative(root).generic_string(), contents.str());
      found.insert(found.end(), here.begin(), here.end());
    }
  }
  return found;
}

}  // namespace layers
