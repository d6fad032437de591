// A skeleton on a scene object: plays named animations on tracks and draws every slot's picture
// through its bones, tinted by `color` times the slot's colour.
//
//   sa->SetAnimation(0, "idle03_joyful", false);
//   sa->AddAnimation(0, "idle01_stand", true, 0);   // after the joyful one ends
//   sa->Event_Event.Add([](TrackEntry&, const SkeletonEvent& e) { if (e.name == "pop") ...; });
//
// Time is game time times `timeScale` (times each entry's own), advanced in Update: a time scale
// of 0, a game time scale of 0 or a disabled component all hold the pose still. A disabled
// renderer is also not drawn. Skeleton files: SkeletonReader.h.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Renderer.h"
#include "skeleton/AnimationTracks.h"
#include "skeleton/Skeleton.h"
#include "skeleton/TrackEntry.h"

namespace sky {

class SkeletonAnimation final : public Renderer {
    SKY_COMPONENT(SkeletonAnimation)
public:
    using EntryPtr = AnimationTracks::EntryPtr;

    std::string skeletonDataAsset;  // resource path, e.g. "Animations/demo_dino"
    std::string initialAnimation;   // set on track 0 when the skeleton is made; empty for none
    bool loop = false;              // whether initialAnimation loops
    float timeScale = 1;            // 0 holds every track still
    Color color;                    // tint of the whole skeleton, alpha included
    float defaultMix = 0;           // seconds of crossfade when an animation replaces another

    void Fields(FieldVisitor& v) override;

    // Makes the skeleton from skeletonDataAsset (Awake does this) and sets initialAnimation.
    // Calling it again starts over. Without usable data the component logs and stays empty.
    void Initialize();
    // The same with data read elsewhere (tools, tests).
    void Initialize(std::shared_ptr<const SkeletonData> data);
    bool valid() const { return skeleton_ != nullptr; }

    // Null with a warning, and nothing changed, for an unknown name (or no skeleton).
    EntryPtr SetAnimation(int track, std::string_view animation, bool loop);
    // delay <= 0: after the entry before it ends; > 0: that long after the entry before it starts.
    EntryPtr AddAnimation(int track, std::string_view animation, bool loop, float delay = 0);
    void ClearTracks();
    void ClearTrack(int track);
    // Every bone and slot back to how the file has them; playing tracks pose it again next frame.
    void SetToSetupPose();

    TrackEntry* GetCurrent(int track) const;
    // Name of what the track plays; empty when nothing.
    std::string CurrentAnimationName(int track) const;
    std::string AnimationName() const { return CurrentAnimationName(0); }

    // Posed, with bone transforms up to date; null before Initialize found data.
    Skeleton* skeleton();
    AnimationTracks* tracks() { return tracks_.get(); }
    // A bone's origin in world space; nullopt for an unknown bone.
    std::optional<Vec3> BoneWorldPosition(std::string_view bone) const;

    // Raised after the frame's update, for every track, in the order things happened.
    Event<TrackEntry&, const SkeletonEvent&> Event_Event;
    Event<TrackEntry&> Event_Start;
    Event<TrackEntry&> Event_Complete;
    Event<TrackEntry&> Event_End;

    Bounds worldBounds() const override;
    void Draw(RenderContext& context) override;

    void Awake() override;
    void Update() override;

private:
    void EnsurePose() const;
    // The attachment's picture corners in world space: top-left, top-right, bottom-right, bottom-left.
    void Corners(int slot, const AttachmentData& attachment, const glm::mat4& toWorld, Vec3 out[4]) const;
    std::string Context() const;

    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationTracks> tracks_;
    std::vector<std::string> images_;  // SVG file per attachment; empty when it has none
    mutable bool poseDirty_ = true;
};

}  // namespace sky
