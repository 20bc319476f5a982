#pragma once
#include <filesystem>

namespace platform {

// The desktop's documents directory: the per-user folder SDL chooses for this maker and game
// (~/.local/share/Korvani/Hexlume on Linux). When SDL cannot name one, a console line and
// "./Hexlume-documents" so the game still keeps its records.
std::filesystem::path desktopDocumentsFolder();

}  // namespace platform
