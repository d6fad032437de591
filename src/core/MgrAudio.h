// Named sounds: each playing sound gets an object "Audio:<name>" under "Audio Root" (the world's,
// an ordinary object of the current scene, made again after a scene change) with one audio source; sounds that must be stopped, queried or looped are kept in tables by name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/ResourceStore.h"

namespace sky {

class MgrAudio final : public Component {
    SKY_COMPONENT(MgrAudio)
public:
    using Ready = std::function<void(AudioSource*)>;

    AudioSource* PlayOnce(const std::string& name, float volume = 1, float pitch = 1);
    AudioSource* PlayTracked(const std::string& name, bool loop, float volume = 1, float pitch = 1);
    AudioSource* PlayTracked(const std::string& name, float volume) { return PlayTracked(name, false, volume, 1); }
    void StopTracked(const std::string& name);
    bool IsPlaying(const std::string& name) const;
    AudioSource* PlayRandom(const std::vector<std::string>& names, bool loop);
    void ClearTables();
    AudioSource* PlayOnObject(GameObject* target, const std::string& name, bool loop, float volume = 1, float pitch = 1);
    AudioSource* PlayOnObject(GameObject* target, const std::string& name, float volume) {
        return PlayOnObject(target, name, false, volume, 1);
    }
    void PlayFromBundle(const std::string& name, Ready ready = {}, bool loop = false, float volume = 1);
    void PlayOnceFromBundle(const std::string& name, Ready ready = {}, float volume = 1);
    void PlayRandomFromBundle(const std::vector<std::string>& names, Ready ready = {});
    AudioSource* PlayPersistent(const std::string& name, bool loop, float volume = 1, float pitch = 1);
    AudioSource* PauseTracked(const std::string& name);
    void PauseAll(const std::string& name);
    void ScheduleRemoval(const std::string& name, float delay, bool persistent);

    // Live entries of a table, for tests and the debug view.
    std::size_t TrackedCount() const { return _trackedSources.size(); }
    AudioSource* Tracked(const std::string& name) const;

    static constexpr const char* kMissingClip = "There is no this audio clip : ";

private:
    using Table = std::map<std::string, Ref<AudioSource>, std::less<>>;
    std::shared_ptr<const AudioClip> LoadClip(const std::string& name);
    AudioSource* MakeSoundObject(const std::string& name);
    static void Configure(AudioSource* source, std::shared_ptr<const AudioClip> clip, bool loop, float volume,
                          float pitch);
    // After the clip's length: drop the table entry (and with destroyObject the object, freeing
    // the bundle's memory), if the sound object is still there.
    void RemoveAfterClip(AudioSource* source, const std::string& name, bool destroyObject);
    void PlayBundleClip(std::shared_ptr<Asset> asset, Ready ready, std::string name, bool loop, float volume);
    void PlayOnceBundleClip(std::shared_ptr<Asset> asset, Ready ready, std::string name, float volume);
    void RemoveNow(const std::string& name, bool persistent);
    void DestroySource(AudioSource* source);

    Table _trackedSources;
    Table _bundleSources;
    Table _persistentSources;
};

}  // namespace sky
