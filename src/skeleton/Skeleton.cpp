/*
 * Samples keyframes into local bone and slot poses and composes these into the matrices that the
 * Bone queries read. The usual order is setup pose, one or more Apply calls, perhaps a BlendFrom
 * with a saved pose, then UpdateWorldTransform; until that last call the queries answer from the
 * old matrices. Bone keys are relative to the setup pose, while slot keys replace the value
 * outright. Poses and matrices are sized from the shared data and indexed as it is, so a saved
 * pose must come from a skeleton with the same layout.
 */
#include "skeleton/Skeleton.h"

#include <cmath>

namespace sky {

namespace {

float Mix(float a, float b, float t) { return a + (b - a) * t; }
Vec2 Mix(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
Color Mix(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }

// The timeline's value at `time`: held before the first and after the last key, eased between.
template <class T>
T Sample(const Keyframes<T>& keys, float time) {
    // The keys must not be empty; Apply checks this before calling.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Here the time lies strictly between the first and last key, so the search stops in range,
    // and a.time <= time < b.time keeps the divisor above zero.
    std::size_t next = 1;
    while (keys[next].time <= time) ++next;
    const Keyframe<T>& a = keys[next - 1];
    const Keyframe<T>& b = keys[next];
    if (a.curve == CurveKind::Stepped) return a.value;
    float u = (time - a.time) / (b.time - a.time);
    // Eases in and out: a quarter of the way gives about 0.156, halfway stays 0.5.
    if (a.curve == CurveKind::Smooth) u = u * u * (3 - 2 * u);
    return Mix(a.value, b.value, u);
}

// Indices cannot be blended, so the last key at or before `time` holds; before the first key, the
// first value does.
int SampleAttachment(const std::vector<Keyframe<int>>& keys, float time) {
    int value = keys.front().value;
    for (const auto& k : keys) {
        if (k.time > time) break;
        value = k.value;
    }
    return value;
}

// Scale acts before rotation: at 90 degrees with scale (2, 1), the x axis becomes (0, 2).
glm::mat3 LocalMatrix(const BonePose& p) {
    float r = p.rotation * kDeg2Rad;
    float c = std::cos(r), s = std::sin(r);
    // Columns: x axis, y axis, translation.
    return glm::mat3(c * p.scale.x, s * p.scale.x, 0, -s * p.scale.y, c * p.scale.y, 0, p.position.x, p.position.y, 1);
}

}  // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data)
    : data_(std::move(data)), bones_(data_->bones.size()), slots_(data_->slots.size()), world_(data_->bones.size()) {
    SetToSetupPose();
    // Makes the matrices valid before any animation has been applied.
    UpdateWorldTransform();
}

void Skeleton::SetBonesToSetupPose() {
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& b = data_->bones[i];
        bones_[i] = {b.position, b.rotation, b.scale};
    }
}

void Skeleton::SetSlotsToSetupPose() {
    for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i] = {data_->slots[i].color, data_->slots[i].attachment};
}

void Skeleton::Apply(const AnimationData& animation, float time, bool loop) {
    float d = animation.duration;
    if (loop && d > 0) {
        time = std::fmod(time, d);
        // fmod keeps the sign: with a duration of 2, a time of -0.5 stays -0.5 and becomes 1.5
        // here.
        if (time < 0) time += d;
    } else {
        time = std::clamp(time, 0.0f, std::max(d, 0.0f));
    }
    for (const BoneTimelines& tl : animation.bones) {
        const BoneData& setup = data_->bones[static_cast<std::size_t>(tl.bone)];
        BonePose& pose = bones_[static_cast<std::size_t>(tl.bone)];
        // A rotation key of 30 on a setup of 45 gives 75; a scale key of 2 on a setup of 0.5 gives
        // 1.
        if (!tl.rotate.empty()) pose.rotation = setup.rotation + Sample(tl.rotate, time);
        if (!tl.translate.empty()) pose.position = setup.position + Sample(tl.translate, time);
        if (!tl.scale.empty()) pose.scale = setup.scale * Sample(tl.scale, time);
    }
    for (const SlotTimelines& tl : animation.slots) {
        SlotPose& pose = slots_[static_cast<std::size_t>(tl.slot)];
        if (!tl.color.empty()) pose.color = Sample(tl.color, time);
        if (!tl.attachment.empty()) pose.attachment = SampleAttachment(tl.attachment, time);
    }
}

void Skeleton::RestorePose(const Pose& pose) {
    bones_ = pose.bones;
    slots_ = pose.slots;
}

void Skeleton::BlendFrom(const Pose& from, float alpha) {
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const BonePose& a = from.bones[i];
        BonePose& b = bones_[i];
        b.position = Mix(a.position, b.position, alpha);
        // From 350 to 10 degrees, alpha 0.5 gives 360, not 180.
        b.rotation = a.rotation + DeltaAngle(a.rotation, b.rotation) * alpha;  // the short way round
        b.scale = Mix(a.scale, b.scale, alpha);
    }
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].color = Mix(from.slots[i].color, slots_[i].color, alpha);
        if (alpha < 0.5f) slots_[i].attachment = from.slots[i].attachment;
    }
}

void Skeleton::UpdateWorldTransform() {
    // Parents come before their children in the data, so one forward pass is enough.
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        int parent = data_->bones[i].parent;
        glm::mat3 local = LocalMatrix(bones_[i]);
        world_[i] = parent < 0 ? local : world_[static_cast<std::size_t>(parent)] * local;
    }
}

Vec2 Skeleton::BoneWorldPosition(int bone) const { return Vec2(BoneWorld(bone)[2]); }

float Skeleton::BoneWorldRotation(int bone) const {
    const glm::mat3& m = BoneWorld(bone);
    // m[0] is the first column, the bone's x axis. The result lies between -180 and 180, so it can
    // differ from the summed local rotations by full turns, and a negative x scale turns it by
    // 180.
    return std::atan2(m[0][1], m[0][0]) * kRad2Deg;
}

// The 1 as third component makes the bone's translation count.
Vec2 Skeleton::LocalToSkeleton(int bone, Vec2 local) const { return Vec2(BoneWorld(bone) * glm::vec3(local, 1)); }

}  // namespace sky
