// Draws the world through its cameras onto the render device (when there is one) and keeps every
// renderer's visibility up to date (always, also in headless runs without a device).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/World.h"

namespace sky {

class Renderer;
class RenderDevice;

class RenderSystem final : public WorldSystem {
public:
    // device may be null: visibility only.
    RenderSystem(World& world, std::unique_ptr<RenderDevice> device);
    ~RenderSystem() override;

    RenderDevice* device() { return device_.get(); }

    // Draw every frame (a window), or only frames asked for (headless screenshots).
    bool drawEveryFrame = true;
    void DrawNextFrame() { drawNext_ = true; }
    // Draws the next frame and saves it as PNG just before it is presented.
    void QueueScreenshot(std::string path) {
        shots_.push_back(std::move(path));
        drawNext_ = true;
    }
    std::vector<std::pair<std::string, bool>> TakeScreenshotResults() { return std::exchange(results_, {}); }
    bool drewLastFrame() const { return drewLast_; }

    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(Camera* c);
    void Remove(Camera* c);
    const std::vector<Camera*>& cameras() const { return cameras_; }

    void Render() override;
    void Present() override;
    void OnDestroying(Component& c) override;

    static RenderSystem* Get();

private:
    // A renderer as it stands this frame; bounds are taken once and serve culling and drawing.
    struct Entry {
        Ref<Renderer> renderer;
        Bounds bounds;
    };
    void UpdateVisibility();
    // Every camera's renderers in drawing order.
    void DrawCameras(const std::vector<Camera*>& cams);
    bool Holds(const Renderer* r) const;
    void CloseHoles();
    void DrawOverlay();
    World& world_;
    std::unique_ptr<RenderDevice> device_;
    std::vector<Renderer*> renderers_;  // by slot; null where one was removed
    std::size_t holes_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<Entry> frame_;
    std::vector<std::string> shots_;
    std::vector<std::pair<std::string, bool>> results_;
    bool drawNext_ = false;
    bool drawing_ = false;
    bool drewLast_ = false;
};

}  // namespace sky
