// Saves in the browser: the page mounts its IndexedDB folder at /save and reads it back before
// the game starts (web/page/page.js); what the game writes there goes back to the device here.
#include "engine/platform/Storage.h"

#include <emscripten.h>

namespace sky {

std::filesystem::path Storage::DefaultDataDir() { return "/save"; }

void Storage::Persist() {
    EM_ASM(if (Module.skyhopSaved) Module.skyhopSaved(););
}

}  // namespace sky
