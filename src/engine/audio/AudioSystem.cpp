/*
 * Connects the mixer, its output device and the clip bank to a world. Construction opens the
 * device and gives the resource store a clip loader, provided the world already has a store. After
 * that, EndFrame passes pause state and frame time to the device.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/core/ResourceStore.h"

namespace sky {

AudioSystem::AudioSystem(World& world, std::filesystem::path contentDir, bool wantSound, const std::filesystem::path& wavFile)
    : world_(world), bank_(contentDir), device_(AudioDevice::Open(mixer_, wantSound, wavFile)) {
    if (auto* store = world.GetSystem<ResourceStore>())
        store->SetLoader(AssetKind::AudioClip, [this](ResourceStore&, std::string_view path) -> std::shared_ptr<Asset> {
            constexpr std::string_view prefix = "Audios/";
            if (!path.starts_with(prefix)) return nullptr;
            // "Audios/step" asks the bank for "step".
            auto clip = bank_.Get(path.substr(prefix.size()));
            if (!clip) return nullptr;
            auto asset = std::make_shared<Asset>();
            asset->kind = AssetKind::AudioClip;
            asset->path = std::string(path);
            // The bank caches clips weakly, so this reference keeps the clip alive with its asset.
            asset->payload = clip;
            return asset;
        });
}

AudioSystem::~AudioSystem() {
    device_.reset();  // stop the audio thread before the mixer goes
}

void AudioSystem::EndFrame() {
    SoundBank::LogBackgroundFaults();
    device_->SetPaused(world_.paused());
    device_->Advance(world_.GetTime().deltaTime, world_.GetTime().unscaledDeltaTime);
}

}  // namespace sky
