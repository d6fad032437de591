// Until the renderer is in, runs have no display: screenshots are refused.
#include "app/Options.h"
#include "engine/Display.h"

namespace sky {

std::unique_ptr<Display> CreateDisplay(World&, const Options&) { return nullptr; }

}  // namespace sky
