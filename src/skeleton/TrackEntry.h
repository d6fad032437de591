// One animation playing (or waiting to play) on a track. SetAnimation and AddAnimation hand it
// out; it stays valid for as long as someone holds it, also after it has ended.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "skeleton/SkeletonData.h"

namespace sky {

class TrackEntry {
public:
    TrackEntry(std::shared_ptr<const SkeletonData> data, const AnimationData& animation, int track, bool loop,
               float delay)
        : loop(loop), data_(std::move(data)), animation_(&animation), track_(track), delay_(delay) {}
    TrackEntry(const TrackEntry&) = delete;
    TrackEntry& operator=(const TrackEntry&) = delete;

    bool loop;
    float timeScale = 1;    // on top of the component's; 0 holds this entry still
    float mixDuration = 0;  // seconds of crossfade from the entry it replaces; read when it starts

    const AnimationData& animation() const { return *animation_; }
    const std::string& animationName() const { return animation_->name; }
    int trackIndex() const { return track_; }

    // Seconds played since it started (scaled by its time scale); it keeps running past the end.
    float TrackTime() const { return time_; }
    // Jumps without firing the events in between.
    void SetTrackTime(float seconds) { time_ = std::max(0.0f, seconds); }
    // Where in the animation it is: wrapped when looping, held at the end otherwise.
    float AnimationTime() const;
    // Seconds it waits before it starts (queued with a delay on an empty track).
    float delay() const { return delay_; }
    // Whether it has played through to its end at least once.
    bool IsComplete() const { return passes_ > 0; }
    // Whether it was replaced or cleared.
    bool IsEnded() const { return ended_; }

    // Raised after the track's state is updated, so handlers may set or queue animations.
    Event<TrackEntry&> Start;     // it became the track's current entry (queued ones: later)
    Event<TrackEntry&> Complete;  // it reached its end (every pass when looping)
    Event<TrackEntry&> End;       // it was replaced or cleared; never raised twice

private:
    friend class AnimationTracks;
    std::shared_ptr<const SkeletonData> data_;  // keeps animation_ alive while the entry is held
    const AnimationData* animation_;
    int track_;
    float delay_;        // queued: seconds after the previous one starts (<= 0: when it ends)
    float time_ = 0;
    long long passes_ = 0;
    float mixTime_ = 0;  // seconds since it started fading in over the entry before it
    bool started_ = false;
    bool ended_ = false;
};

}  // namespace sky
