// The desktop loads its GL driver (Mesa, or a GPU's) on a worker while the game comes up.
#include "engine/platform/desktop/EglPreload.h"
#include "engine/render/GlContext.h"

namespace sky {

void GlContext::LoadDriverSoon() { PreloadEglDriver(); }

bool GlContext::WindowContextMayWait() { return true; }

}  // namespace sky
