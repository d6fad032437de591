// The game's sounds by name. A name is looked up in <content>/resources/Audios/: a recording
// "<name>.wav" wins over a recipe "<name>.json" (see SoundSynth.h), so an artist can replace a
// synthesised sound by dropping a file beside it. Clips are made on first use and kept for as
// long as anything holds them (a scene's sources, the resource store's cache); Get may be called
// from any thread (a loader thread can warm the cache while the game plays). Clips made from
// recipes are also kept for the whole process, up to a limit, so a later world or scene asking
// for the same recipe gets them at once; the music of maps played long ago is let go.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"

namespace sky {

class SoundBank {
public:
    SoundBank();  // the build's content folder
    explicit SoundBank(std::filesystem::path contentDir);

    // The clip of a sound, or nullptr when there is none (not logged: callers log their own
    // message). A broken file is logged once, as an error, and then treated as absent.
    std::shared_ptr<AudioClip> Get(std::string_view name);

    // Every sound name the folder offers, sorted, each once.
    std::vector<std::string> Names() const;

    const std::filesystem::path& Folder() const { return _folder; }

    // The file a sound is made from: its recording if there is one, else its recipe.
    std::optional<std::filesystem::path> SourceFile(std::string_view name) const;

    // Forgets every clip, so edited files are read again (an unchanged recipe is still shared).
    void Clear();

    // Clips of recipes are made on worker threads, never on the thread that asks: Get hands out
    // the clip at once, pending until it is made (see AudioClip), so neither entering a map nor
    // the first play of an effect waits. Recipes at least this long (music and ambience beds) have
    // a worker of their own and keep time while they are made; shorter ones (effects, made in a
    // millisecond or so) hold their voices at the start. A fault found while making a clip (a
    // recipe that renders silence; the clip stays silent) is logged by LogBackgroundFaults.
    static constexpr double kBackgroundSeconds = 8.0;
    // Logs, on the calling (game) thread, what went wrong on the worker since the last call.
    static void LogBackgroundFaults();
    // Returns once the worker has made every clip asked of it so far.
    static void WaitForBackground();

    // The most the process keeps of clips made from recipes, in bytes of samples, least recently
    // used let go first; and what it keeps now. A map's sounds are about 12 MB, the menus' 4 MB:
    // going back and forth between a map and the menus makes nothing again.
    static constexpr std::size_t kSharedLimit = std::size_t(16) << 20;
    static void SetSharedLimit(std::size_t bytes);
    static std::size_t SharedBytes();

    // Reads a WAV file and converts it to 16-bit samples at AudioClip::kSampleRate, keeping mono
    // or stereo (more channels are mixed down to stereo). nullptr and a reason on failure.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path, std::string name,
                                              std::string& error);
    // The same for a WAV file held in memory (a sound carried by an asset bundle).
    static std::shared_ptr<AudioClip> LoadWavBytes(std::string_view bytes, std::string name, std::string& error);

    // The clip of a composed recipe, handed out pending and made on a worker (see above); source
    // names it in a fault logged later.
    static std::shared_ptr<AudioClip> MakeLater(std::shared_ptr<const SoundSynth::Score> score, const std::string& name,
                                                std::string source);

private:
    std::shared_ptr<AudioClip> Load(const std::string& name) const;

    std::filesystem::path _folder;
    mutable std::mutex _mutex;
    // Clips handed out, while anything holds them; misses (and broken files) are remembered too.
    struct Entry {
        std::weak_ptr<AudioClip> clip;
        bool missing = false;
    };
    std::map<std::string, Entry, std::less<>> _cache;
};

}  // namespace sky
