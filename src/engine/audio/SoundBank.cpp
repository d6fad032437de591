#include "engine/audio/SoundBank.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <list>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <set>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/ResourceStore.h"
#include "engine/audio/SoundSynth.h"

namespace sky {
namespace {

// Names come from scenes and templates; keep them from reaching outside the sound folder.
bool SafeName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0' || c == ':'; });
}

// Clips made from recipes, shared by every bank in the process, so the next world or scene that
// asks for a sound gets the samples already made. Keyed by the sound's name and the recipe's text
// (the name seeds the noise, and an edited recipe must be made again); the least recently used
// clips are let go once the total passes the limit.
class RenderedRecipes {
public:
    static RenderedRecipes& Get() {
        static RenderedRecipes cache;
        return cache;
    }
    std::shared_ptr<AudioClip> Find(const std::string& key) {
        std::lock_guard lock(mutex_);
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return it->second->clip;
    }
    void Keep(std::string key, std::shared_ptr<AudioClip> clip) {
        std::lock_guard lock(mutex_);
        if (index_.count(key)) return;
        const std::size_t size = clip->ByteSize() + key.size();
        order_.push_front({std::move(key), std::move(clip), size});
        index_.emplace(order_.front().key, order_.begin());
        bytes_ += size;
        Trim();
    }
    void SetLimit(std::size_t bytes) {
        std::lock_guard lock(mutex_);
        limit_ = bytes;
        Trim();
    }
    std::size_t bytes() {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

private:
    struct Item {
        std::string key;
        std::shared_ptr<AudioClip> clip;
        std::size_t size;
    };
    void Trim() {
        while (bytes_ > limit_ && !order_.empty()) {
            bytes_ -= order_.back().size;
            index_.erase(order_.back().key);
            order_.pop_back();
        }
    }
    std::mutex mutex_;
    std::list<Item> order_;  // most recently used first
    std::unordered_map<std::string, std::list<Item>::iterator> index_;
    std::size_t bytes_ = 0;
    std::size_t limit_ = SoundBank::kSharedLimit;
};

// Making a long clip frees tens of megabytes of working buffers; the C library would keep them
// for later, so a one-off piece of music would leave the process that much bigger for good.
void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Makes clips from recipes on a thread of its own, in the order they were asked for. There are
// two: music and beds, which take a while, must not hold up the effects asked for meanwhile.
// What goes wrong while making (a recipe that renders silence) waits here for the game's thread
// to log: the log's sinks belong to that thread.
class ClipWorker {
public:
    static ClipWorker& Long() {
        static ClipWorker worker(/*trims=*/true);
        return worker;
    }
    static ClipWorker& Short() {
        static ClipWorker worker(/*trims=*/false);
        return worker;
    }
    explicit ClipWorker(bool trims) : trims_(trims) {}
    ~ClipWorker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        for (auto& job : jobs_) job.clip->Fill({});  // nobody may wait for these for ever
    }
    void Make(std::shared_ptr<AudioClip> clip, std::shared_ptr<const SoundSynth::Score> score, std::string file) {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(clip), std::move(score), std::move(file)});
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        wake_.notify_all();
    }
    std::vector<std::string> TakeFaults() {
        std::lock_guard lock(mutex_);
        return std::exchange(faults_, {});
    }
    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }

private:
    struct Job {
        std::shared_ptr<AudioClip> clip;
        std::shared_ptr<const SoundSynth::Score> score;
        std::string file;
    };
    void Run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            std::string error;
            auto samples = SoundSynth::PerformSamples(*job.score, error);
            std::string fault = samples.empty() ? "sound " + job.file + ": " + error : "";
            job.clip->Fill(std::move(samples));
            job = {};
            if (trims_) ReleaseFreedMemory();
            lock.lock();
            if (!fault.empty()) faults_.push_back(std::move(fault));
            busy_ = false;
            if (jobs_.empty()) idle_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::vector<std::string> faults_;
    bool busy_ = false;
    bool stop_ = false;
    const bool trims_;
    std::thread thread_;
};

}  // namespace

void SoundBank::LogBackgroundFaults() {
    for (ClipWorker* worker : {&ClipWorker::Short(), &ClipWorker::Long()})
        for (auto& fault : worker->TakeFaults()) Log::Error(fault);
}

void SoundBank::WaitForBackground() {
    ClipWorker::Short().WaitIdle();
    ClipWorker::Long().WaitIdle();
}

void SoundBank::SetSharedLimit(std::size_t bytes) { RenderedRecipes::Get().SetLimit(bytes); }
std::size_t SoundBank::SharedBytes() { return RenderedRecipes::Get().bytes(); }

SoundBank::SoundBank() : SoundBank(ResourceStore::DefaultContentDir()) {}

SoundBank::SoundBank(std::filesystem::path contentDir) : _folder(std::move(contentDir) / "resources" / "Audios") {}

std::shared_ptr<AudioClip> SoundBank::Get(std::string_view name) {
    if (!SafeName(name)) return nullptr;
    {
        std::lock_guard lock(_mutex);
        if (auto it = _cache.find(name); it != _cache.end()) {
            if (it->second.missing) return nullptr;
            if (auto clip = it->second.clip.lock()) return clip;
        }
    }
    // Made outside the lock, so a loader thread warming the cache never stalls the game's
    // lookups of other names; should two threads race for one name, the first result stays.
    std::string key(name);
    auto clip = Load(key);
    std::lock_guard lock(_mutex);
    Entry& entry = _cache[key];
    if (auto first = entry.clip.lock()) return first;
    entry = {clip, clip == nullptr};
    return clip;
}

std::optional<std::filesystem::path> SoundBank::SourceFile(std::string_view name) const {
    if (!SafeName(name)) return std::nullopt;
    std::error_code ec;
    for (const char* ext : {".wav", ".json"}) {
        auto file = _folder / (std::string(name) + ext);
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::shared_ptr<AudioClip> SoundBank::Load(const std::string& name) const {
    std::string error;
    auto source = SourceFile(name);
    if (!source) return nullptr;
    if (source->extension() == ".wav") {
        if (auto clip = LoadWav(*source, name, error)) return clip;
        Log::Error("sound " + source->string() + ": " + error);
        return nullptr;
    }
    const auto& recipe = *source;
    std::string why;
    auto read = ReadFile(recipe, &why);
    if (!read) {
        Log::Error("sound " + recipe.string() + ": " + why);
        return nullptr;
    }
    std::istringstream text(*read);
    std::string key = name + '\n' + text.str();
    if (auto shared = RenderedRecipes::Get().Find(key)) return shared;
    auto score = SoundSynth::ComposeText(name, text.str(), error);
    if (!score) {
        Log::Error("sound " + recipe.string() + ": " + error);
        return nullptr;
    }
    auto clip = MakeLater(std::move(score), name, recipe.string());
    RenderedRecipes::Get().Keep(std::move(key), clip);
    return clip;
}

std::shared_ptr<AudioClip> SoundBank::MakeLater(std::shared_ptr<const SoundSynth::Score> score, const std::string& name,
                                                std::string source) {
    // Reading a recipe is quick; making its samples is not (up to a tenth of a second for music,
    // and its layers use helper threads), so it never happens on the asking thread.
    const bool isLong = SoundSynth::Frames(*score) >= std::int64_t(kBackgroundSeconds * AudioClip::kSampleRate);
    auto clip = AudioClip::Pending(name, AudioClip::kSampleRate, SoundSynth::Channels(*score), SoundSynth::Frames(*score),
                                   /*keepsTime=*/isLong);
    (isLong ? ClipWorker::Long() : ClipWorker::Short()).Make(clip, std::move(score), std::move(source));
    return clip;
}

std::vector<std::string> SoundBank::Names() const {
    std::set<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(_folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        auto ext = it->path().extension();
        if ((ext == ".json" || ext == ".wav") && it->is_regular_file(ec)) names.insert(it->path().stem().string());
    }
    return {names.begin(), names.end()};
}

void SoundBank::Clear() {
    std::lock_guard lock(_mutex);
    _cache.clear();
}

namespace {

// Reads a WAV from `source` (closing it) and converts it to the clip format.
std::shared_ptr<AudioClip> DecodeWav(SDL_RWops* source, std::string name, std::string& error) {
    SDL_AudioSpec wavFormat;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV_RW(source, 1, &wavFormat, &data, &bytes)) {
        error = SDL_GetError();
        return nullptr;
    }
    const int channels = wavFormat.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS, static_cast<Uint8>(channels),
                          AudioClip::kSampleRate) < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(data);
        return nullptr;
    }
    std::vector<Uint8> buffer(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(buffer.data(), data, bytes);
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const std::size_t outBytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : bytes;
    std::vector<AudioClip::Sample> samples(outBytes / sizeof(AudioClip::Sample));
    std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(AudioClip::Sample));
    buffer = {};
    return std::make_shared<AudioClip>(std::move(name), AudioClip::kSampleRate, channels, std::move(samples));
}

}  // namespace

std::shared_ptr<AudioClip> SoundBank::LoadWav(const std::filesystem::path& path, std::string name, std::string& error) {
    SDL_RWops* file = SDL_RWFromFile(path.string().c_str(), "rb");
    if (!file) {
        error = SDL_GetError();
        return nullptr;
    }
    return DecodeWav(file, std::move(name), error);
}

std::shared_ptr<AudioClip> SoundBank::LoadWavBytes(std::string_view bytes, std::string name, std::string& error) {
    SDL_RWops* memory = bytes.size() <= std::size_t(INT32_MAX) ? SDL_RWFromConstMem(bytes.data(), int(bytes.size())) : nullptr;
    if (!memory) {
        error = "the WAV data cannot be read";
        return nullptr;
    }
    return DecodeWav(memory, std::move(name), error);
}

}  // namespace sky
