#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/platform/desktop/SdlDisplay.h"

namespace sky {

// A window when asked for and possible, else an offscreen picture drawn only for screenshots.
std::unique_ptr<Display> CreateDisplay(World& world, const Options& options) {
    bool window = !options.headless;
    RenderDeviceDef def;
    def.width = options.width;
    def.height = options.height;
    def.mode = window ? RenderMode::Window : RenderMode::Offscreen;
    if (options.renderer == "gl") def.backend = RenderBackend::Gl;
    if (options.renderer == "software") def.backend = RenderBackend::Software;
    def.resizable = true;
    def.fullscreen = options.fullscreen;
    auto device = RenderDevice::Create(def);
    if (!device && window) {
        Log::Warning("No window could be opened; running without one");
        window = false;
        def.mode = RenderMode::Offscreen;
        device = RenderDevice::Create(def);
    }
    // A headless run that will draw starts GL in the background now, so the first picture does
    // not wait for the driver to load.
    if (device && !window && (options.drawEveryFrame || !options.screenshots.empty())) device->WarmUp();
    auto* renderer = world.AddSystem(std::make_unique<RenderSystem>(world, std::move(device)));
    auto display = std::make_unique<SdlDisplay>(*renderer, window, !options.sizeGiven);
    if (options.drawEveryFrame) renderer->drawEveryFrame = true;
    if (window && options.fullscreen) display->MarkFullscreen();
    return display;
}

}  // namespace sky
