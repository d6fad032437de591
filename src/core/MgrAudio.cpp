/*
 * Plays sounds by name, from the resources or from asset bundles. A clip is loaded, put on an
 * AudioSource, set up and started by Configure; a sound that does not loop also gets a timed
 * removal. Sounds that must be found again are kept by name in one of three tables: tracked,
 * bundle and persistent. The tables hold weak references, so an entry can outlast its source, and
 * the play methods drop such a dead entry before making a new source. Bundle loads finish later
 * and hand their source to a callback instead of returning it.
 */
#include "core/MgrAudio.h"

#include "core/App.h"
#include "core/MgrBundle.h"
#include "core/MgrPrefab.h"
#include "core/MgrResource.h"
#include "core/MgrTool.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/World.h"

namespace sky {

namespace {
struct AudioRoot final : WorldSystem {
    // Weak, so if the parent object is destroyed the next sound makes a new one.
    Ref<GameObject> root;
};

// Tells three cases apart: no entry gives null with `present` false, an entry whose source was
// destroyed gives null with `present` true, and a live entry gives its source.
AudioSource* Live(const std::map<std::string, Ref<AudioSource>, std::less<>>& table, const std::string& name,
                  bool* present = nullptr) {
    auto it = table.find(name);
    if (present) *present = it != table.end();
    return it == table.end() ? nullptr : it->second.Get();
}
}  // namespace

std::shared_ptr<const AudioClip> MgrAudio::LoadClip(const std::string& name) {
    auto asset = App::Resource() ? App::Resource()->Load(name, ResourceRoot::AudioRoot, AssetKind::AudioClip) : nullptr;
    // The kind is checked before the cast. An asset of another kind counts as missing and gets the
    // same warning.
    auto clip = asset && asset->kind == AssetKind::AudioClip ? asset->As<AudioClip>() : nullptr;
    if (!clip) Log::Warning(kMissingClip + name);
    return clip;
}

AudioSource* MgrAudio::MakeSoundObject(const std::string& name) {
    Ref<GameObject>& root = world().SystemOf<AudioRoot>().root;
    if (!root) root.Reset(world().CreateObject("Audio Root"));
    GameObject* o = world().CreateObject("Audio:" + name, root.Get());
    return o->AddComponent<AudioSource>();
}

void MgrAudio::Configure(AudioSource* source, std::shared_ptr<const AudioClip> clip, bool loop, float volume,
                         float pitch) {
    // The clip is passed by value, so callers can still read its length after this move.
    // Everything is set before Play() so that the sound starts with these values.
    source->clip = std::move(clip);
    source->loop = loop;
    source->volume = volume;
    source->pitch = pitch;
    source->playOnAwake = false;
    source->Play();
}

// Removal takes two steps: a clip of length 2.5 waits 2.5, then the callback queues RemoveNow with
// a delay of 0. With destroyObject the sound's object is also handed to MgrPrefab for destruction.
void MgrAudio::RemoveAfterClip(AudioSource* source, const std::string& name, bool destroyObject) {
    MgrTool* tool = App::Tool();
    if (!tool || !source->clip) return;
    // Held weakly because the object may be gone before the timer fires; the callback then leaves
    // the tables alone.
    Ref<GameObject> object(source->gameObject());
    tool->DelayCall(float(source->clip->Length()), [this, object, name, destroyObject] {
        if (!object) return;
        if (destroyObject)
            if (MgrPrefab* prefab = App::Prefab()) prefab->DestroyLater(object, 0);
        ScheduleRemoval(name, 0, false);
    });
}

AudioSource* MgrAudio::Tracked(const std::string& name) const { return Live(_trackedSources, name); }

// The source goes into no table, so the same name can overlap itself, and StopTracked or PauseAll
// cannot reach it.
AudioSource* MgrAudio::PlayOnce(const std::string& name, float volume, float pitch) {
    auto clip = LoadClip(name);
    if (!clip) return nullptr;
    AudioSource* source = MakeSoundObject(name);
    Configure(source, clip, false, volume, pitch);
    world().Destroy(source->gameObject(), float(clip->Length()));
    return source;
}

// Keeps one tracked source per name. If it is still alive it is restarted when silent and returned
// as it is; the loop, volume and pitch of this call apply only to a new source.
AudioSource* MgrAudio::PlayTracked(const std::string& name, bool loop, float volume, float pitch) {
    bool present = false;
    if (AudioSource* existing = Live(_trackedSources, name, &present)) {
        if (!existing->isPlaying()) existing->Play();
        return existing;
    }
    if (present) _trackedSources.erase(name);  // dead entry: start afresh
    auto clip = LoadClip(name);
    if (!clip) return nullptr;
    AudioSource* source = MakeSoundObject(name);
    _trackedSources[name].Reset(source);
    Configure(source, clip, loop, volume, pitch);
    if (!loop) RemoveAfterClip(source, name, false);
    return source;
}

// Searches all three tables, not just the tracked one. The entries stay, so playing the name again
// can restart the same source.
void MgrAudio::StopTracked(const std::string& name) {
    for (Table* table : {&_trackedSources, &_bundleSources, &_persistentSources})
        if (AudioSource* s = Live(*table, name)) s->Stop();
}

bool MgrAudio::IsPlaying(const std::string& name) const {
    // The first table that has an entry for the name decides the answer; later tables are not
    // consulted.
    for (const Table* table : {&_trackedSources, &_persistentSources, &_bundleSources}) {
        bool present = false;
        AudioSource* s = Live(*table, name, &present);
        if (present) return s && s->isPlaying();
    }
    return false;
}

AudioSource* MgrAudio::PlayRandom(const std::vector<std::string>& names, bool loop) {
    if (names.empty()) return nullptr;
    // With three names this asks for Range(0, 3), and the indexing relies on getting 0, 1 or 2.
    const std::string& name = names[std::size_t(Random::Range(0, int(names.size())))];
    return loop ? PlayTracked(name, true, 1, 1) : PlayOnce(name, 1, 1);
}

// Only forgets the entries; no source is stopped or destroyed here. Persistent sounds keep theirs
// because they outlive a scene change.
void MgrAudio::ClearTables() {
    _trackedSources.clear();
    _bundleSources.clear();
}

AudioSource* MgrAudio::PlayOnObject(GameObject* target, const std::string& name, bool loop, float volume, float pitch) {
    if (!target) return nullptr;
    auto clip = LoadClip(name);
    if (!clip) return nullptr;
    AudioSource* source = target->GetComponent<AudioSource>();
    // Reuses the target's own source if it has one, so a new clip replaces the one it was playing.
    if (!source) source = target->AddComponent<AudioSource>();
    // An entry already under this name is kept, even if it belongs to another object.
    if (!_trackedSources.count(name)) _trackedSources[name].Reset(source);
    Configure(source, clip, loop, volume, pitch);
    if (!loop) ScheduleRemoval(name, float(clip->Length()), false);
    return source;
}

void MgrAudio::PlayFromBundle(const std::string& name, Ready ready, bool loop, float volume) {
    // A loop that is already playing is left alone, and `ready` is not called for it.
    if (loop)
        if (AudioSource* s = Live(_bundleSources, name); s && s->isPlaying()) return;
    MgrBundle* bundles = App::Bundle();
    if (!bundles) return;
    // The load ends after this method has returned, so the callback holds its own copies of the
    // name and the other arguments.
    StartRoutine(bundles->LoadAssetAsync(
        AssetBundle::KeyFor(name), name,
        [this, ready, name, loop, volume](std::shared_ptr<Asset> asset) { PlayBundleClip(asset, ready, name, loop, volume); },
        true, AssetKind::AudioClip));
}

namespace {
std::shared_ptr<const AudioClip> ClipOf(const std::shared_ptr<Asset>& asset) {
    return asset && asset->kind == AssetKind::AudioClip ? asset->As<AudioClip>() : nullptr;
}
}  // namespace

// Looks in the table again because another request may have finished during the load. If two
// requests for one name overlap, the first to arrive makes the source, and the second finds it and
// uses that instead of its own asset.
void MgrAudio::PlayBundleClip(std::shared_ptr<Asset> asset, Ready ready, std::string name, bool loop, float volume) {
    bool present = false;
    AudioSource* source = Live(_bundleSources, name, &present);
    if (!source) {
        if (present) _bundleSources.erase(name);
        auto clip = ClipOf(asset);
        if (!clip) {
            Log::Warning(kMissingClip + name);
            return;
        }
        source = MakeSoundObject(name);
        _bundleSources[name].Reset(source);
        Configure(source, clip, loop, volume, 1);
        if (!loop) RemoveAfterClip(source, name, true);
    } else if (!source->isPlaying()) {
        source->Play();
    }
    // Called for a new source and for a reused one, but not when the clip was missing.
    if (ready) ready(source);
}

void MgrAudio::PlayOnceFromBundle(const std::string& name, Ready ready, float volume) {
    MgrBundle* bundles = App::Bundle();
    if (!bundles) return;
    StartRoutine(bundles->LoadAssetAsync(
        AssetBundle::KeyFor(name), name,
        [this, ready, name, volume](std::shared_ptr<Asset> asset) { PlayOnceBundleClip(asset, ready, name, volume); },
        true, AssetKind::AudioClip));
}

void MgrAudio::PlayOnceBundleClip(std::shared_ptr<Asset> asset, Ready ready, std::string name, float volume) {
    auto clip = ClipOf(asset);
    if (!clip) {
        Log::Warning(kMissingClip + name);
        return;
    }
    // Makes a new object on each call and enters it in no table, so plays of one name can overlap.
    // RemoveAfterClip is what takes the object away.
    AudioSource* source = MakeSoundObject(name);
    Configure(source, clip, false, volume, 1);
    RemoveAfterClip(source, name, true);
    if (ready) ready(source);
}

void MgrAudio::PlayRandomFromBundle(const std::vector<std::string>& names, Ready ready) {
    if (names.empty()) return;
    // Goes through the looping path at full volume, so the choice is kept in the bundle table and
    // can be stopped by name.
    PlayFromBundle(names[std::size_t(Random::Range(0, int(names.size())))], std::move(ready), true, 1);
}

AudioSource* MgrAudio::PlayPersistent(const std::string& name, bool loop, float volume, float pitch) {
    bool present = false;
    if (AudioSource* existing = Live(_persistentSources, name, &present)) {
        if (!existing->isPlaying()) existing->Play();
        return existing;
    }
    if (present) _persistentSources.erase(name);
    auto clip = LoadClip(name);
    if (!clip) return nullptr;
    // Has no "Audio Root" parent, unlike other sounds: this object must stand alone to be kept
    // across scene loads.
    GameObject* o = world().CreateObject("Audio:" + name);
    world().DontDestroyOnLoad(o);
    AudioSource* source = o->AddComponent<AudioSource>();
    _persistentSources[name].Reset(source);
    Configure(source, clip, loop, volume, pitch);
    // The `true` makes RemoveNow look in the persistent table only.
    if (!loop) ScheduleRemoval(name, float(clip->Length()), true);
    return source;
}

AudioSource* MgrAudio::PauseTracked(const std::string& name) {
    AudioSource* s = Live(_trackedSources, name);
    if (s) s->Pause();
    return s;
}

// Pauses one name in all three tables, not every sound.
void MgrAudio::PauseAll(const std::string& name) {
    for (Table* table : {&_trackedSources, &_bundleSources, &_persistentSources})
        if (AudioSource* s = Live(*table, name)) s->Pause();
}

// Works by name, so it acts on whatever entry holds the name when the delay ends, and does nothing
// if there is none.
void MgrAudio::ScheduleRemoval(const std::string& name, float delay, bool persistent) {
    if (MgrTool* tool = App::Tool()) tool->DelayCall(delay, [this, name, persistent] { RemoveNow(name, persistent); });
}

void MgrAudio::DestroySource(AudioSource* source) {
    if (!source) return;
    // The prefix tells whose object this is. Objects made here are named "Audio:" plus the clip
    // and go entirely; on an object given to PlayOnObject only the source is removed. The prefix
    // must match the one used where sounds are created.
    if (source->gameObject()->name().starts_with("Audio:")) world().Destroy(source->gameObject());
    else world().Destroy(source);
}

void MgrAudio::RemoveNow(const std::string& name, bool persistent) {
    if (persistent) {
        if (auto it = _persistentSources.find(name); it != _persistentSources.end()) {
            DestroySource(it->second.Get());
            _persistentSources.erase(it);
        }
        return;
    }
    if (auto it = _trackedSources.find(name); it != _trackedSources.end()) {
        DestroySource(it->second.Get());
        _trackedSources.erase(it);
    }
    if (auto it = _bundleSources.find(name); it != _bundleSources.end()) {
        if (AudioSource* s = it->second.Get()) {
            DestroySource(s);
            // Runs only when a live bundle source was removed; a dead entry is just erased.
            if (auto* store = world().GetSystem<ResourceStore>()) store->UnloadUnused();
        }
        _bundleSources.erase(it);
    }
}

SKY_REGISTER_COMPONENT(MgrAudio);

}  // namespace sky
