// Files and saves as the platform keeps them. One implementation per platform
// (engine/platform/<platform>/*Storage.cpp). The saves (KeyValueStore), the download cache and
// the analytics log are ordinary files in the data folder; a platform whose files do not last by
// themselves (a browser's memory file system) writes them through in Persist.
#pragma once

#include <filesystem>

namespace sky {

struct Storage {
    // The data folder when none is given (--data-dir).
    static std::filesystem::path DefaultDataDir();
    // Something in the data folder was written (a save committed, a download stored). Called on
    // the game's thread: the key-value store calls it when it hears its writer committed.
    static void Persist();
};

}  // namespace sky
