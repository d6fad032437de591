/*
 * Steps the entries of each track, gathers what happened as notices in pending_, and poses a
 * skeleton from the result. Update goes through UpdateTrack, which splits a step wherever a queued
 * entry takes over, and Pass, which turns a span of track time into event and completion notices.
 * Replace, Begin and Finish change an entry's state, and the order in which they run sets the
 * order of Start and End. Public calls that can add notices finish with Drain, so handlers run
 * only once the tracks are settled.
 */
#include "skeleton/AnimationTracks.h"

#include <cmath>
#include <optional>

#include "engine/core/Log.h"

namespace sky {

namespace {

// Track time of `e` at which the queued `next` takes over, if it falls in [t0, t1].
std::optional<float> SwitchTime(const TrackEntry& e, float delay, float t0, float t1) {
    // With a duration of 2 and no delay, a loop at t0 = 3 hands over at 4; a one-shot hands over
    // at 2, or at t0 if it is already past that.
    float d = e.animation().duration;
    float at;
    if (delay > 0) {
        at = delay;
    } else if (!e.loop || d <= 0) {
        at = std::max(d, 0.0f);
    } else {
        // The end of the pass now playing; a looping entry is never cut mid-pass.
        at = std::ceil(t0 / d) * d;
        // At t0 = 0 the ceiling is 0, which would drop the loop before its first pass.
        if (at <= 0) at = d;
    }
    // A delay that has already gone by switches at once: delay 2 with t0 = 5 gives 5.
    at = std::max(at, t0);
    if (at > t1) return std::nullopt;
    return at;
}

}  // namespace

AnimationTracks::AnimationTracks(std::shared_ptr<const SkeletonData> data, std::string context)
    : data_(std::move(data)), context_(std::move(context)) {}

// A Drain still on the stack holds its own reference to this flag and stops when it turns false.
AnimationTracks::~AnimationTracks() { *alive_ = false; }

AnimationTracks::Track* AnimationTracks::TrackFor(int track, bool create) {
    if (track < 0 || track >= kMaxTracks) {
        Log::Warning(context_ + ": track " + std::to_string(track) + " is out of range (0 to " +
                     std::to_string(kMaxTracks - 1) + ")");
        return nullptr;
    }
    if (static_cast<std::size_t>(track) >= tracks_.size()) {
        if (!create) return nullptr;
        // Growing may move every Track and break references to them. Handlers, which can get here,
        // run only in Drain, after the loops over tracks_ are done.
        tracks_.resize(static_cast<std::size_t>(track) + 1);
    }
    return &tracks_[static_cast<std::size_t>(track)];
}

const AnimationData* AnimationTracks::Find(std::string_view animation, int track) const {
    const AnimationData* a = data_->FindAnimation(animation);
    if (!a)
        Log::Warning(context_ + ": no animation \"" + std::string(animation) + "\" in " + data_->name + " (track " +
                     std::to_string(track) + " left as it was)");
    return a;
}

TrackEntry* AnimationTracks::GetCurrent(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<std::size_t>(track)].current.get();
}

AnimationTracks::EntryPtr AnimationTracks::SetAnimation(int track, std::string_view animation, bool loop) {
    // Looked up before the track is touched, so an unknown name neither creates a track nor drops
    // its queue.
    const AnimationData* a = Find(animation, track);
    if (!a) return nullptr;
    Track* t = TrackFor(track, true);
    if (!t) return nullptr;
    for (auto& q : t->queue) q->ended_ = true;  // never started: nothing to tell
    t->queue.clear();
    auto e = std::make_shared<TrackEntry>(data_, *a, track, loop, 0.0f);
    // Must be set before Replace, which chooses between a crossfade and a straight cut by it.
    e->mixDuration = defaultMix;
    Replace(*t, e);
    Drain();
    return e;
}

AnimationTracks::EntryPtr AnimationTracks::AddAnimation(int track, std::string_view animation, bool loop, float delay) {
    const AnimationData* a = Find(animation, track);
    if (!a) return nullptr;
    Track* t = TrackFor(track, true);
    if (!t) return nullptr;
    auto e = std::make_shared<TrackEntry>(data_, *a, track, loop, delay);
    e->mixDuration = defaultMix;
    // A one-shot that has ended is still current, so the new entry queues behind it.
    if (t->current) {
        t->queue.push_back(e);
        return e;
    }
    // An empty track: the delay counts from now.
    e->delay_ = std::max(delay, 0.0f);
    // With a delay left, the entry is already current but not started: GetCurrent returns it,
    // while Apply skips it.
    t->current = e;
    if (e->delay_ <= 0) Begin(e);
    Drain();
    return e;
}

void AnimationTracks::Replace(Track& t, EntryPtr next) {
    if (t.current) {
        bool playing = t.current->started_;
        if (next->mixDuration > 0 && playing) {
            // Only one entry fades out at a time, so a new crossfade ends the older one early.
            if (t.from) Finish(t.from);
            t.from = t.current;
        } else {
            // On a straight cut an older `from` may remain; the next update finishes it, since
            // mixTime_ has then reached a mixDuration of 0.
            Finish(t.current);
        }
    }
    next->delay_ = 0;
    next->mixTime_ = 0;
    t.current = std::move(next);
    Begin(t.current);
}

void AnimationTracks::Begin(const EntryPtr& e) {
    e->started_ = true;
    pending_.push_back({Notice::Start, e});
}

void AnimationTracks::Finish(const EntryPtr& e) {
    if (e->ended_) return;
    e->ended_ = true;
    // An entry still waiting out its delay ends silently, so an End notice always follows a Start.
    if (e->started_) pending_.push_back({Notice::End, e});
}

void AnimationTracks::Clear(Track& t) {
    for (auto& q : t.queue) q->ended_ = true;
    t.queue.clear();
    if (t.from) Finish(t.from);
    if (t.current) Finish(t.current);
    t.from.reset();
    t.current.reset();
}

void AnimationTracks::ClearTrack(int track) {
    if (Track* t = TrackFor(track, false)) Clear(*t);
    Drain();
}

void AnimationTracks::ClearTracks() {
    for (Track& t : tracks_) Clear(t);
    Drain();
}

void AnimationTracks::Update(float delta) {
    // Written as a negation so that NaN becomes 0 too.
    if (!(delta > 0)) delta = 0;
    for (Track& t : tracks_) UpdateTrack(t, delta);
    Drain();
}

void AnimationTracks::UpdateTrack(Track& t, float delta) {
    if (t.from) {
        // The fading entry moves on without Pass, so it raises no more events or completions.
        // mixTime_ counts unscaled seconds, whatever the timeScale of either entry. `current` is
        // set whenever `from` is.
        t.from->time_ += delta * std::max(0.0f, t.from->timeScale);
        t.current->mixTime_ += delta;
        if (t.current->mixTime_ >= t.current->mixDuration) {
            Finish(t.from);
            t.from.reset();
        }
    }
    float remaining = delta;
    while (t.current && remaining > 0) {
        TrackEntry& e = *t.current;
        if (!e.started_) {
            // Waiting out its delay on a track that was empty.
            float wait = std::min(remaining, e.delay_);
            e.delay_ -= wait;
            remaining -= wait;
            if (e.delay_ > 0 || remaining <= 0) {
                // Delay and step ran out together: Start is raised now, and the entry moves from
                // the next step on.
                if (e.delay_ <= 0) Begin(t.current);
                break;
            }
            Begin(t.current);
        }
        float scale = std::max(0.0f, e.timeScale);
        float t0 = e.time_;
        float t1 = t0 + remaining * scale;
        std::optional<float> at;
        if (!t.queue.empty()) at = SwitchTime(e, t.queue.front()->delay_, t0, t1);
        if (!at) {
            Pass(t.current, t0, t1);
            e.time_ = t1;
            break;
        }
        // The old entry's events and completion are gathered before Replace adds the next Start.
        Pass(t.current, t0, *at);
        e.time_ = *at;
        // Track time is turned back into real time: with 0.5 s left, scale 2 and a switch 0.4
        // ahead, 0.2 s are used and 0.3 s go to the next entry. At scale 0 the switch costs
        // nothing.
        remaining = scale > 0 ? std::max(0.0f, remaining - (*at - t0) / scale) : remaining;
        EntryPtr next = std::move(t.queue.front());
        t.queue.pop_front();
        // The old entry may be released here, so `e` is not used afterwards.
        Replace(t, std::move(next));
    }
}

void AnimationTracks::Pass(const EntryPtr& ep, float t0, float t1) {
    TrackEntry& e = *ep;
    float d = e.animation().duration;
    // A step of no length raises nothing, so a paused entry does not repeat the events at its
    // current time.
    if (!(t1 > t0)) return;
    if (d <= 0) {
        // A pose without length: it plays through on its first step, once.
        if (e.passes_ > 0) return;
        FireEvents(ep, 0, 0, true);
        ++e.passes_;
        pending_.push_back({Notice::Complete, ep});
        return;
    }
    if (!e.loop) {
        // Already past the end, so Complete is not told again while the last pose is held.
        if (t0 >= d) return;
        bool completes = t1 >= d;
        FireEvents(ep, t0, completes ? d : t1, completes);
        if (completes) {
            ++e.passes_;
            pending_.push_back({Notice::Complete, ep});
        }
        return;
    }
    // With d = 1, a step from 0.8 to 2.3 is told as 0.8 to 1, 0 to 1 and 0 to 0.3, with two
    // completions.
    double pass = std::floor(static_cast<double>(t0) / d);
    if (t0 - pass * d >= d) pass += 1;  // rounding at a pass boundary
    // A huge step could cover many passes; they are told one by one, up to a sane limit.
    for (int guard = 0; guard < 10000; ++guard) {
        double start = pass * d;
        double end = start + d;
        float from = static_cast<float>(std::max(0.0, t0 - start));
        bool completes = t1 >= end;
        FireEvents(ep, from, completes ? d : static_cast<float>(t1 - start), completes);
        if (!completes) break;
        ++e.passes_;
        pending_.push_back({Notice::Complete, ep});
        // Landing exactly on the boundary leaves the next pass, with any event at 0, to the next
        // step.
        if (t1 <= end) break;
        pass += 1;
        t0 = static_cast<float>(end);
    }
}

// The window includes `from` but not `to`: an event exactly at `to` fires in the next step, which
// starts there, and so only once. At the end of a pass no later step would reach it, so throughEnd
// includes it.
void AnimationTracks::FireEvents(const EntryPtr& e, float from, float to, bool throughEnd) {
    for (const SkeletonEvent& ev : e->animation().events)
        if (ev.time >= from && (ev.time < to || (throughEnd && ev.time <= to)))
            pending_.push_back({Notice::Fired, e, &ev});
}

// Writes local poses only; the skeleton's world transforms stay as they were until
// UpdateWorldTransform.
bool AnimationTracks::Apply(Skeleton& skeleton) const {
    bool any = false;
    for (const Track& t : tracks_) any = any || (t.current && t.current->started_);
    if (!any) return false;
    // Without this, bones that no playing animation keys would keep last frame's pose.
    skeleton.SetToSetupPose();
    for (const Track& t : tracks_) {
        if (!t.current || !t.current->started_) continue;
        const TrackEntry& e = *t.current;
        if (t.from && e.mixDuration > 0) {
            // Both animations are applied over the same pose left by the earlier tracks, so a bone
            // keyed by only one of them fades to or from what lies beneath. With mixTime_ 0.1 and
            // mixDuration 0.4, alpha is 0.25: a quarter new, the rest old.
            Skeleton::Pose below = skeleton.SavePose();
            skeleton.Apply(t.from->animation(), t.from->time_, t.from->loop);
            Skeleton::Pose faded = skeleton.SavePose();
            skeleton.RestorePose(below);
            skeleton.Apply(e.animation(), e.time_, e.loop);
            skeleton.BlendFrom(faded, std::clamp(e.mixTime_ / e.mixDuration, 0.0f, 1.0f));
        } else {
            skeleton.Apply(e.animation(), e.time_, e.loop);
        }
    }
    return true;
}

void AnimationTracks::Drain() {
    if (draining_) return;  // the outer drain picks up what handlers add
    draining_ = true;
    std::shared_ptr<bool> alive = alive_;
    while (!pending_.empty()) {
        // The notice shares ownership of its entry, which therefore outlives the handlers even if
        // its track has dropped it.
        Notice n = std::move(pending_.front());
        pending_.pop_front();
        TrackEntry& e = *n.entry;
        switch (n.kind) {
            case Notice::Start:
                e.Start.Invoke(e);
                // The entry's own handler may have destroyed this object, and `listener` with it,
                // so the flag is checked first.
                if (*alive && listener.start) listener.start(e);
                break;
            case Notice::Fired:
                if (listener.event) listener.event(e, *n.event);
                break;
            case Notice::Complete:
                e.Complete.Invoke(e);
                if (*alive && listener.complete) listener.complete(e);
                break;
            case Notice::End:
                e.End.Invoke(e);
                if (*alive && listener.end) listener.end(e);
                break;
        }
        if (!*alive) return;  // a handler destroyed the owner
    }
    draining_ = false;
}

}  // namespace sky
