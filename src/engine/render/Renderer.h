// Renderers draw their object through the cameras that see its layer. Each frame every enabled
// renderer's world bounds are tested against the cameras' views: a renderer that comes into view
// tells its object's components OnBecameVisible, one that leaves tells OnBecameInvisible.
// Drawing order: camera depth, then sortingOrder, then farther before nearer.
#pragma once

#include "engine/render/Camera.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace sky {

class RenderDevice;

struct RenderContext {
    RenderDevice& device;  // its Textures() and Fonts() caches make pictures and labels
    const Camera& camera;
    CameraView view;       // the camera's projection for this frame
    // World point to screen pixels (and its distance in front of the camera in z).
    Vec3 ToScreen(const Vec3& world) const { return view.WorldToScreenPoint(world); }
    // Whether a point is far enough in front of the camera to project (not behind, not at it).
    bool InFront(const Vec3& screen) const { return view.orthographic || screen.z >= view.nearClipPlane; }
};

class Renderer : public Component {
public:
    int sortingOrder = 0;
    // Names of the materials the renderer draws with (content may leave it empty).
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    void Fields(FieldVisitor& v) override;

    bool isVisible() const { return visible_; }
    // Where the renderer is, for culling. Empty renderers may return a zero-size box.
    virtual Bounds worldBounds() const = 0;
    // True when worldBounds depends on nothing but the object's world placement and the
    // renderer's own fields: culling may then file it as still scenery once it stops moving, and
    // looks at it again only when a camera comes near, its placement changes or BoundsChanged is
    // called. A renderer that says so calls BoundsChanged whenever a field that shapes its bounds
    // changes (the field access of the animator and the debug view does it for them).
    virtual bool boundsFollowPlacement() const { return false; }
    void BoundsChanged();
    // A renderer's bounds may follow the field just set.
    void OnFieldSet() override { BoundsChanged(); }
    virtual void Draw(RenderContext& context) = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    friend class CullGrid;
    bool visible_ = false;
    int slot_ = -1;  // its place in the render system's list, -1 while not in it
    // Culling's bookkeeping, kept by the render system.
    int moving_ = -1;        // its place in the list of renderers looked at every frame
    int stillFrames_ = 0;    // frames its bounds have not changed
    unsigned mark_ = 0;      // the culling pass that last took it
    Bounds last_;            // its bounds at the last look (in the grid: as filed)
    bool inGrid_ = false;
    int cells_[4] = {0, -1, 0, -1};  // x0, x1, y0, y1 of its grid cells; x0 > x1 on the oversize list
};

}  // namespace sky
