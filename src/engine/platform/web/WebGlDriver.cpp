// The browser's WebGL comes with the page: there is no driver to load ahead.
#include "engine/render/GlContext.h"

namespace sky {

void GlContext::LoadDriverSoon() {}

// The page's thread must never wait on a worker, which rasterising the first pictures on workers
// while the context waits would mean.
bool GlContext::WindowContextMayWait() { return false; }

}  // namespace sky
