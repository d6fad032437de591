// One posed instance of a SkeletonData: each bone's local pose and its transform in skeleton
// space, each slot's colour and attachment. Animations write local poses; UpdateWorldTransform
// then composes them down the tree (parent * translate * rotate * scale).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <glm/mat3x3.hpp>

#include "skeleton/SkeletonData.h"

namespace sky {

struct BonePose {
    Vec2 position{0, 0};
    float rotation = 0;  // degrees
    Vec2 scale{1, 1};
};

struct SlotPose {
    Color color;
    int attachment = -1;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }

    // Local poses; call UpdateWorldTransform after changing them.
    std::vector<BonePose>& bones() { return bones_; }
    const std::vector<BonePose>& bones() const { return bones_; }
    std::vector<SlotPose>& slots() { return slots_; }
    const std::vector<SlotPose>& slots() const { return slots_; }

    void SetToSetupPose() {
        SetBonesToSetupPose();
        SetSlotsToSetupPose();
    }
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();

    // Poses the bones and slots the animation keys, at `time` seconds (wrapped when looping,
    // held at the end otherwise). Untouched bones and slots keep their pose.
    void Apply(const AnimationData& animation, float time, bool loop);

    // What Apply changes, so two poses can be blended (track crossfades).
    struct Pose {
        std::vector<BonePose> bones;
        std::vector<SlotPose> slots;
    };
    Pose SavePose() const { return {bones_, slots_}; }
    void RestorePose(const Pose& pose);
    // This pose becomes from + (this - from) * alpha; attachments switch at alpha 0.5.
    void BlendFrom(const Pose& from, float alpha);

    void UpdateWorldTransform();
    // Bone to skeleton space: column-major 2D affine (third column is the translation).
    const glm::mat3& BoneWorld(int bone) const { return world_[static_cast<std::size_t>(bone)]; }
    Vec2 BoneWorldPosition(int bone) const;
    float BoneWorldRotation(int bone) const;  // degrees of the bone's x axis in skeleton space
    Vec2 LocalToSkeleton(int bone, Vec2 local) const;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<BonePose> bones_;
    std::vector<SlotPose> slots_;
    std::vector<glm::mat3> world_;
};

}  // namespace sky
