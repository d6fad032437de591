// The desktop keeps its data in $XDG_DATA_HOME/skyhop; files on disk last by themselves.
#include "engine/platform/Storage.h"

#include <cstdlib>

namespace sky {

std::filesystem::path Storage::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "skyhop";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "skyhop";
    return std::filesystem::temp_directory_path() / "skyhop";
}

void Storage::Persist() {}

}  // namespace sky
