// What a skeleton is made of, as read from content/resources/Animations/<name>.json (see
// SkeletonReader.h for the file layout): bones in a tree, slots that hang pictures on bones, the
// pictures themselves, and named animations. Shared read-only between every instance.
//
// Units: world units and degrees; y up; angles counter-clockwise. Animation keys are offsets from
// the setup pose (rotate adds degrees, translate adds units, scale multiplies), so moving a bone's
// rest position does not break its animations. Slot colour and attachment keys are absolute.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace sky {

// How a key eases towards the next one.
enum class CurveKind {
    Linear,
    Stepped,  // holds its value until the next key
    Smooth,   // ease in and out (smoothstep)
};

template <class T>
struct Keyframe {
    float time = 0;  // seconds from the animation's start
    T value{};
    CurveKind curve = CurveKind::Linear;
};

template <class T>
using Keyframes = std::vector<Keyframe<T>>;  // sorted by time

struct BoneTimelines {
    int bone = -1;
    Keyframes<float> rotate;    // degrees added to the setup rotation
    Keyframes<Vec2> translate;  // units added to the setup position (parent bone space)
    Keyframes<Vec2> scale;      // factors on the setup scale
};

struct SlotTimelines {
    int slot = -1;
    Keyframes<Color> color;                 // the slot's colour
    std::vector<Keyframe<int>> attachment;  // attachment index, -1 for none; always stepped
};

// A named moment of an animation, with optional values for the listener.
struct SkeletonEvent {
    float time = 0;
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct AnimationData {
    std::string name;
    float duration = 0;  // seconds; loops wrap here
    std::vector<BoneTimelines> bones;
    std::vector<SlotTimelines> slots;
    std::vector<SkeletonEvent> events;  // sorted by time
};

struct BoneData {
    std::string name;
    int parent = -1;   // index of an earlier bone; -1 for a root
    Vec2 position{0, 0};
    float rotation = 0;  // degrees
    Vec2 scale{1, 1};
    float length = 0;    // for tools and debug drawing only
};

struct AttachmentData {
    std::string name;
    std::string image;   // resource path of the SVG, e.g. "Textures/Skeleton/dino_body"
    Vec2 size{1, 1};     // world units
    Vec2 offset{0, 0};   // where the pivot sits in the bone's space
    float rotation = 0;  // degrees, about the pivot
    Vec2 pivot{0.5f, 0.5f};  // point of the picture on the offset: 0..1 from its bottom-left
};

struct SlotData {
    std::string name;
    int bone = 0;
    int attachment = -1;  // setup attachment, -1 for none
    Color color;
    int order = 0;        // draw order: lower first; ties keep the file's order
};

struct SkeletonData {
    std::string name;  // where it came from, for log lines
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<AttachmentData> attachments;
    std::vector<AnimationData> animations;
    std::vector<int> drawOrder;  // slot indices, back to front

    int FindBone(std::string_view bone) const;
    int FindSlot(std::string_view slot) const;
    int FindAttachment(std::string_view attachment) const;
    const AnimationData* FindAnimation(std::string_view animation) const;
};

}  // namespace sky
