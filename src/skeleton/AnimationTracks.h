// Tracks of animations over one skeleton. Each track plays one entry at a time; later tracks
// are applied over earlier ones. "Set" replaces what a track plays (the queue is dropped); "add"
// queues an entry to start when the one before it ends (delay <= 0) or `delay` seconds after the
// one before it started. A one-shot animation that has ended holds its last pose and stays the
// track's current entry until something replaces it; a cleared track leaves the pose as it was.
//
// Events, Complete and End are gathered while the tracks update and raised afterwards, in order,
// so a handler may set or queue animations on any track.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "skeleton/Skeleton.h"
#include "skeleton/TrackEntry.h"

namespace sky {

class AnimationTracks {
public:
    static constexpr int kMaxTracks = 16;
    using EntryPtr = std::shared_ptr<TrackEntry>;

    // `context` names the owner in log lines.
    AnimationTracks(std::shared_ptr<const SkeletonData> data, std::string context);
    ~AnimationTracks();
    AnimationTracks(const AnimationTracks&) = delete;
    AnimationTracks& operator=(const AnimationTracks&) = delete;

    // Crossfade length given to new entries, seconds; 0 cuts straight over.
    float defaultMix = 0;

    // Null with a warning (and nothing changed) for an unknown animation or a bad track.
    EntryPtr SetAnimation(int track, std::string_view animation, bool loop);
    // On an empty track the entry starts after `delay` seconds (at once when <= 0).
    EntryPtr AddAnimation(int track, std::string_view animation, bool loop, float delay);
    void ClearTrack(int track);
    void ClearTracks();

    TrackEntry* GetCurrent(int track) const;
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    // Advances every track by `delta` seconds, then raises what happened.
    void Update(float delta);
    // Poses the skeleton from its setup pose with what the tracks play. False, leaving the
    // skeleton untouched, when no track plays anything.
    bool Apply(Skeleton& skeleton) const;

    // Called for every entry after the entry's own event lists.
    struct Listener {
        std::function<void(TrackEntry&)> start, complete, end;
        std::function<void(TrackEntry&, const SkeletonEvent&)> event;
    };
    Listener listener;

private:
    struct Track {
        EntryPtr current;
        EntryPtr from;  // fading out under `current`
        std::deque<EntryPtr> queue;
    };
    struct Notice {
        enum Kind { Start, Fired, Complete, End } kind;
        EntryPtr entry;
        const SkeletonEvent* event = nullptr;
    };

    Track* TrackFor(int track, bool create);
    const AnimationData* Find(std::string_view animation, int track) const;
    void Replace(Track& t, EntryPtr next);
    void Begin(const EntryPtr& e);
    void Finish(const EntryPtr& e);
    void Clear(Track& t);
    void UpdateTrack(Track& t, float delta);
    // Events and completions of `e` between track times t0 and t1.
    void Pass(const EntryPtr& e, float t0, float t1);
    void FireEvents(const EntryPtr& e, float from, float to, bool throughEnd);
    void Drain();

    std::shared_ptr<const SkeletonData> data_;
    std::string context_;
    std::vector<Track> tracks_;
    std::deque<Notice> pending_;
    bool draining_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sky
