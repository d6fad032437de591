// Loading the GL driver ahead of the window's context, where the driver is a library EGL loads.
#pragma once

namespace sky {

// Starts the EGL display on a worker; once. Whatever context comes next finds the driver loaded.
void PreloadEglDriver();

}  // namespace sky
