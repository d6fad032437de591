// A small mesh of coloured vertices drawn as flat triangles: ground strips, a sea surface that a
// water component rewrites every frame. The arrays are public and read fresh each frame; change
// them freely between frames.
#pragma once

#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"

namespace sky {

class MeshRenderer final : public Renderer {
    SKY_COMPONENT(MeshRenderer)
public:
    std::vector<Vec3> vertices;   // in the object's local space
    std::vector<Color> colors;    // one per vertex; missing ones are white
    std::vector<int> triangles;   // three vertex indices per triangle
    Color color = Color::White(); // multiplies every vertex colour

    void Fields(FieldVisitor& v) override;

    Bounds worldBounds() const override;
    void Draw(RenderContext& context) override;

private:
    std::vector<RenderVertex> screen_;  // reused between frames
    std::vector<int> indices_;
    std::vector<char> front_;  // per vertex: in front of the camera
    bool reportedBadIndex_ = false;
    // worldBounds as last worked out, and what it was worked out from: culling asks every frame,
    // and most meshes (the ground strips) neither move nor change their vertices.
    mutable Bounds bounds_;
    mutable std::uint64_t boundsStamp_ = 0;
    mutable std::vector<Vec3> boundsVertices_;
    mutable bool boundsKnown_ = false;
};

}  // namespace sky
