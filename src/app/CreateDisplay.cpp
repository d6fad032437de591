#include "app/Options.h"
#include "engine/Log.h"
#include "engine/RenderDevice.h"
#include "engine/RenderSystem.h"
#include "engine/SdlDisplay.h"

namespace sky {

// A window when asked for and possible, else an offscreen picture drawn only for screenshots.
std::unique_ptr<Display> CreateDisplay(World& world, const Options& options) {
    bool window = !options.headless;
    RenderDeviceDef def;
    def.width = options.width;
    def.height = options.height;
    def.mode = window ? RenderMode::Window : RenderMode::Offscreen;
    auto device = RenderDevice::Create(def);
    if (!device && window) {
        Log::Warning("No window could be opened; running without one");
        window = false;
        def.mode = RenderMode::Offscreen;
        device = RenderDevice::Create(def);
    }
    auto* renderer = world.AddSystem(std::make_unique<RenderSystem>(world, std::move(device)));
    return std::make_unique<SdlDisplay>(*renderer, window);
}

}  // namespace sky
