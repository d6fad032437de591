/*
 * Draws a chain of child objects as one line. Start checks that there are segments and, when the
 * line is wanted, SetupLine collects them, prepares the renderer and hides the sprites. LateUpdate
 * then copies the segment positions into the line and destroys the rope object once no child is
 * left. _ready gates that work, so a rope that failed its check stays idle.
 */
#include "props/Rope.h"

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/World.h"
#include "props/AuthoringCheck.h"

namespace sky {

void Rope::Fields(FieldVisitor& v) {
    v.Field("UseLineRenderer", UseLineRenderer);
    v.Field("Width", Width, {0, 100, "units"});
    v.Field("RenderOrder", RenderOrder);
    v.Field("RopeMaterial", RopeMaterial);
    v.Field("SegmentPrefabs", SegmentPrefabs);
    v.Field("SegmentOrder", SegmentOrder);
    v.Field("Overflow", Overflow);
    v.Field("UseBendLimit", UseBendLimit);
    v.Field("BendLimit", BendLimit, {0, 180, "degrees"});
    v.Field("HangFirstSegment", HangFirstSegment);
    v.Field("FirstConnectionAnchor", FirstConnectionAnchor);
    v.Field("HangLastSegment", HangLastSegment);
    v.Field("LastConnectionAnchor", LastConnectionAnchor);
    v.Field("BreakableJoints", BreakableJoints);
    v.Field("BreakForce", BreakForce, {0, 1e6f, "N"});
    v.Field("OverlapFactor", OverlapFactor);
    v.Field("Points", Points);
    v.Field("UsePhysics", UsePhysics);
}

void Rope::Start() {
    if (!CheckAuthored(*this, gameObject()->childCount() > 0, "the rope has no segments")) return;
    _ready = true;
    if (UseLineRenderer) SetupLine();
}

GameObject* Rope::FirstSegment() const { return gameObject()->GetChild(0); }

void Rope::SetupLine() {
    // A second call keeps the list it already has, so no segment is entered twice.
    if (_segments.empty())
        for (GameObject* child : gameObject()->children()) _segments.emplace_back(child);
    _line.Reset(GetComponent<LineRenderer>());
    // Only a renderer made here takes its material from RopeMaterial; one already on the object
    // keeps its own.
    if (!_segments.empty() && !_line) {
        _line.Reset(gameObject()->AddComponent<LineRenderer>());
        _line->positions.assign(_segments.size(), Vec3(0));
        if (!RopeMaterial.empty()) {
            auto material = std::make_shared<Material>();
            material->name = RopeMaterial;
            _line->sharedMaterials = {material};
        }
    }
    if (_line) {
        if (Width <= 0) Width = kDefaultWidth;
        _line->sortingOrder = RenderOrder;
        _line->startWidth = Width;
        _line->endWidth = Width;
        _line->useWorldSpace = true;
    }
    for (SpriteRenderer* sprite : gameObject()->GetComponentsInChildren<SpriteRenderer>(true)) sprite->SetEnabled(false);
    FollowSegments();
}

void Rope::LateUpdate() {
    if (!_ready || !UseLineRenderer) return;
    if (gameObject()->childCount() == 0) {
        world().Destroy(gameObject());
        // Cleared so that a further LateUpdate does not destroy the object again.
        _ready = false;
        return;
    }
    FollowSegments();
}

void Rope::FollowSegments() {
    if (!_line) return;
    // Segments destroyed since the line was made drop out of it.
    std::erase_if(_segments, [this](const Ref<GameObject>& s) { return !s || s->parent() != gameObject(); });
    // The line shrinks with the list: five segments with one destroyed leave four points, and the
    // line joins the neighbours of the gap directly.
    _line->positions.resize(_segments.size());
    for (std::size_t i = 0; i < _segments.size(); ++i) _line->positions[i] = _segments[i]->position();
}

SKY_REGISTER_COMPONENT(Rope);

}  // namespace sky
