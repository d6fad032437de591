/*
 * Finds bones, slots, attachments and animations by exact name with a linear scan that stops at
 * the first match, giving -1, or null for an animation, when there is none.
 */
#include "skeleton/SkeletonData.h"

namespace sky {

namespace {

template <class T>
int IndexByName(const std::vector<T>& list, std::string_view name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

int SkeletonData::FindBone(std::string_view bone) const { return IndexByName(bones, bone); }
int SkeletonData::FindSlot(std::string_view slot) const { return IndexByName(slots, slot); }
int SkeletonData::FindAttachment(std::string_view attachment) const { return IndexByName(attachments, attachment); }

const AnimationData* SkeletonData::FindAnimation(std::string_view animation) const {
    int i = IndexByName(animations, animation);
    // Points into the vector, so it lasts only as long as the data does.
    return i < 0 ? nullptr : &animations[static_cast<std::size_t>(i)];
}

}  // namespace sky
