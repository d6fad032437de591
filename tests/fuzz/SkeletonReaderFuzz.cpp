// libFuzzer target: arbitrary bytes as a skeleton file. Whatever reads as a skeleton is posed
// with every animation at a few times, looping and not, and blended: indices the reader hands
// out must all be valid.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzJson.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sky;
    auto doc = fuzz::ParseJson(data, size);
    if (!doc) return 0;
    auto skeleton = SkeletonReader::Read(*doc, "fuzz");
    if (!skeleton) return 0;
    fuzz::Check(!skeleton->bones.empty());
    fuzz::Check(skeleton->drawOrder.size() == skeleton->slots.size());
    Skeleton s(skeleton);
    s.SetToSetupPose();
    s.UpdateWorldTransform();
    const auto setup = s.SavePose();
    for (const AnimationData& animation : skeleton->animations) {
        fuzz::Check(animation.duration >= 0);
        for (float t : {0.0f, animation.duration * 0.5f, animation.duration, animation.duration + 1.0f})
            for (bool loop : {false, true}) {
                s.Apply(animation, t, loop);
                s.UpdateWorldTransform();
            }
        s.BlendFrom(setup, 0.5f);
        for (std::size_t b = 0; b < skeleton->bones.size(); ++b) (void)s.BoneWorldPosition(static_cast<int>(b));
    }
    return 0;
}
