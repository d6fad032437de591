// Draws the world through its cameras onto the render device (when there is one) and keeps every
// renderer's visibility up to date (always, also in headless runs without a device).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/CullGrid.h"
#include "engine/core/World.h"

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
    // Wall-clock seconds the last frame spent drawing and presenting (0 when it drew nothing).
    double drawSeconds() const { return drawSeconds_; }

    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(Camera* c);
    void Remove(Camera* c);
    const std::vector<Camera*>& cameras() const { return cameras_; }

    void Render() override;
    void Present() override;
    void OnDestroying(Component& c) override;

    static RenderSystem* Get();

    // A renderer filed as still scenery goes back to being looked at every frame: its bounds
    // changed. The object's form: its placement changed, for each of its renderers.
    void Unsettle(Renderer* r);
    void Unsettle(GameObject& object);
    void OnPlacementChanged(GameObject& object) override { Unsettle(object); }
    // Renderers filed as still scenery (for tests and benchmarks).
    std::size_t stillCount() const { return grid_.size(); }

    // Frames a renderer's bounds must stay the same before it is filed as still scenery.
    static constexpr int kStillFrames = 4;

private:
    // A renderer as it stands this frame; bounds are taken once and serve culling and drawing.
    struct Entry {
        Ref<Renderer> renderer;
        Bounds bounds;
    };
    void UpdateVisibility();
    // This frame's renderers that a camera may see, with their bounds, in list order.
    void TakeCandidates();
    void Settle(Renderer* r);
    void DropMoving(Renderer* r);
    // Every camera's renderers in drawing order.
    void DrawCameras(const std::vector<Camera*>& cams);
    bool Holds(const Renderer* r) const;
    void CloseHoles();
    void DrawOverlay();
    World& world_;
    std::unique_ptr<RenderDevice> device_;
    std::vector<Renderer*> renderers_;  // by slot; null where one was removed
    std::size_t holes_ = 0;
    // Culling: renderers still long enough sit in the grid and are looked at only near a view or
    // while shown; the rest are looked at every frame.
    std::vector<Renderer*> moving_;
    CullGrid grid_;
    unsigned pass_ = 0;
    std::vector<Renderer*> settling_;
    std::vector<Camera*> cameras_;
    std::vector<Entry> frame_;
    std::vector<std::string> shots_;
    std::vector<std::pair<std::string, bool>> results_;
    bool drawNext_ = false;
    bool drawing_ = false;
    bool drewLast_ = false;
    double drawSeconds_ = 0;
};

}  // namespace sky
