#include "app/GameHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include "core/App.h"
#include "core/helpers/MyData.h"
#include "devtools/TestConsole.h"
#include "engine/content/AssetBundle.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Display.h"
#include "engine/core/EventLog.h"
#include "engine/platform/Input.h"
#include "engine/platform/MainLoop.h"
#include "engine/core/JsonReport.h"
#include "engine/core/Log.h"
#include "engine/platform/Network.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/ResourceStore.h"
#include "engine/audio/SoundBank.h"

namespace sky {
namespace {

// Milliseconds since the kernel started this process (its start is kept to the clock tick).
double MsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto name = text.rfind(')');  // the command name may hold spaces
    if (name == std::string::npos) return -1;
    std::istringstream fields(text.substr(name + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {}  // field 22: start time in clock ticks since boot
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = std::strtod(field.c_str(), nullptr);
    return (double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - ticks / double(sysconf(_SC_CLK_TCK))) * 1e3;
}

// glibc raises its mmap threshold to the largest block freed, after which the sound synthesis's
// and the pictures' big passing buffers stay in the heap once freed, and the peak grows by tens
// of MB. Fixed thresholds hand them back to the system.
void TuneAllocator() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Settings given in the environment win.
        if (!std::getenv("MALLOC_MMAP_THRESHOLD_")) mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        if (!std::getenv("MALLOC_TRIM_THRESHOLD_")) mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    });
}

// Memory the C library keeps after a free (holes between live blocks) goes back to the system.
void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Frames after a scene loads at which the scene before is gone: its pictures have been pushed
// out of the texture cache by the new one's by then.
constexpr long long kTrimFramesAfterLoad = 60;

}  // namespace

// Made by the rendering layer: a window, an offscreen picture, or none.
std::unique_ptr<Display> CreateDisplay(World& world, const Options& options);
void PrepareDisplay(const Options& options);

GameHost::GameHost(Options options, std::filesystem::path contentDir)
    : options_(std::move(options)),
      content_(contentDir.empty() ? ResourceStore::DefaultContentDir() : std::move(contentDir)),
      world_(std::make_unique<World>()) {
    TuneAllocator();
    PrepareDisplay(options_);
    World& w = *world_;
    if (options_.seed) Random::Seed(*options_.seed);
    auto* store = w.AddSystem(std::make_unique<ResourceStore>(content_));
    w.SetSceneSource([store](std::string_view name) { return store->LoadScene(name); });
    w.SetTemplateSource([store](std::string_view path) { return store->LoadTemplate(path); });

    auto* platform = w.AddSystem(std::make_unique<Platform>());
    if (!options_.lang.empty()) platform->SetLanguage(options_.lang);
    if (!options_.dataDir.empty()) platform->dataDir = options_.dataDir;
    platform->streamingAssetsPath = content_ / "StreamingAssets";
    platform->screenWidth = options_.width;
    platform->screenHeight = options_.height;
    platform->offline = options_.offline;
    platform->openUrlsForReal = !options_.headless;

    auto* prefs = w.AddSystem(std::make_unique<PlayerPrefs>());
    prefs->store.Open(platform->dataDir / "prefs.sqlite");

    // A scene left keeps none of its memory: about a second into the next, what its pictures,
    // sounds and objects held in the heap is handed back (well under a millisecond, once).
    w.sceneLoaded.Add([this](Scene&) { trimAtFrame_ = world_->GetTime().frameCount + kTrimFramesAfterLoad; }, this);

    auto* events = w.AddSystem(std::make_unique<EventLog>(w));
    if (!options_.eventsFile.empty()) events->Open(options_.eventsFile);
    if (!options_.frameTimesFile.empty()) {
        frameTimes_.reset(std::fopen(options_.frameTimesFile.c_str(), "w"));
        if (frameTimes_) std::fputs("# frame logic_ms draw_ms total_ms\n", frameTimes_.get());
        else Log::Error("Cannot write the frame times " + options_.frameTimesFile);
    }

    auto* input = w.AddSystem(std::make_unique<Input>());
    input->onFed = [this](const char* kind, int id, Vec2 p, Key key) {
        if (!options_.recordFile.empty()) recorder_.Add(RunTime(), kind, id, p, key);
    };
    w.AddSystem(std::make_unique<Network>(platform->dataDir / "cache"))->client().SetOffline(options_.offline);
    w.AddSystem(std::make_unique<Physics2D>());
    w.AddSystem(std::make_unique<AudioSystem>(w, content_, !options_.headless, options_.audioOut));
    if (auto display = CreateDisplay(w, options_)) display_ = w.AddSystem(std::move(display));

    if (!options_.map.empty()) MyData::Of(w).mapName = options_.map;
    if (!options_.plane.empty()) MyData::Of(w).planeName = options_.plane;
    auto* overrides = w.AddSystem(std::make_unique<AppOverrides>());
    if (!options_.channel.empty()) overrides->channel = App::ParseChannel(options_.channel);
    if (!options_.promoHost.empty()) overrides->promoHost = options_.promoHost;
    std::sort(options_.screenshots.begin(), options_.screenshots.end(),
              [](auto& a, auto& b) { return a.time < b.time; });
}

GameHost::~GameHost() {
    SaveRecording();
    world_->sceneLoaded.RemoveAll(this);
    world_.reset();
}

bool GameHost::SaveRecording() {
    if (options_.recordFile.empty() || recordingSaved_) return true;
    recordingSaved_ = true;
    if (recorder_.Save(options_.recordFile)) return true;
    Log::Error("Cannot write the recording " + options_.recordFile);
    return false;
}

int GameHost::OutputFailures() {
    int failures = 0;
    if (failedScreenshots_ > 0) {
        std::fprintf(stderr, "skyhop: %d screenshot(s) could not be written\n", failedScreenshots_);
        ++failures;
    }
    if (events().failed()) {
        std::fprintf(stderr, "skyhop: the events file %s could not be written\n", options_.eventsFile.c_str());
        ++failures;
    }
    if (!SaveRecording()) {
        std::fprintf(stderr, "skyhop: the recording %s could not be written\n", options_.recordFile.c_str());
        ++failures;
    }
    return failures;
}

Input& GameHost::input() { return *world_->GetSystem<Input>(); }
Platform& GameHost::platform() { return *world_->GetSystem<Platform>(); }
EventLog& GameHost::events() { return *world_->GetSystem<EventLog>(); }
ResourceStore& GameHost::resources() { return *world_->GetSystem<ResourceStore>(); }

std::string GameHost::StartScene() const {
    auto text = ReadFile(content_ / "build.json");
    return text ? StartSceneFrom(*text) : "splash";
}

std::string GameHost::StartSceneFrom(std::string_view text) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    JsonReport report("build.json");
    std::string scene = "splash";
    if (!doc.is_object()) {
        report.Problem("", "", "not a JSON object", "starting with " + scene);
        return scene;
    }
    report.CheckKeys(doc, {"startScene", "scenes"}, "");
    std::string named;
    if (report.Text(doc, "startScene", named, "")) {
        if (named.empty()) report.Problem("", "startScene", "empty", "starting with " + scene);
        else scene = named;
    }
    return scene;
}

bool GameHost::Boot() {
    if (!options_.inputFile.empty()) {
        std::string error;
        script_ = InputScript::Load(options_.inputFile, error);
        if (!script_) {
            Log::Error("Touch script: " + error);
            return false;
        }
    }
    std::string scene = options_.scene.empty() ? StartScene() : options_.scene;
    if (!world_->LoadSceneNow(scene)) return false;
    // The start scene's components reach the root on first use; make sure it is there even in
    // a scene that asks for nothing.
    if (!App::EnsureInstance()) return false;
#ifndef NDEBUG
    if (!options_.headless) options_.console = true;  // debug builds always carry the console
#endif
    if (options_.console) TestConsole::Install(*world_);
    return true;
}

std::optional<Vec2> GameHost::Locate(const std::string& name) {
    GameObject* o = world_->Find(name);
    if (!o || !display_) return std::nullopt;
    return display_->ScreenCentre(*o);
}

void GameHost::Frame(float frameTime) {
    const auto start = std::chrono::steady_clock::now();
    if (display_ && !display_->PumpEvents(input())) platform().Quit();
    // Scripted steps and screenshots follow the run's clock, which a time scale of 0 (a pause
    // dialog) does not stop: a paused game can still be driven and pictured.
    double frameEnd = RunTime() + std::min(frameTime, world_->GetTime().maximumDeltaTime);
    if (script_)
        script_->Feed(
            frameEnd, input(), [this](const std::string& name) { return Locate(name); },
            [](const std::string& text) { Log::Warning(text); },
            [this](glm::ivec2 size) {
                if (display_) display_->RequestSize(size);
            });
    QueueDueScreenshots(frameEnd);
    // In the background (window unfocused or minimised) the game stands still, as a phone app does.
    if (world_->paused() != !input().focused())
        Log::Info(input().focused() ? "app: back in the foreground, resuming" : "app: in the background, paused");
    world_->SetPaused(!input().focused());
    world_->Step(frameTime);
    if (trimAtFrame_ != 0 && world_->GetTime().frameCount >= trimAtFrame_) {
        trimAtFrame_ = 0;
        ReleaseFreedMemory();
    }
    if (display_)
        for (auto& [path, written] : display_->TakeScreenshotResults()) ReportScreenshot(path, written);
    auto* render = world_->GetSystem<RenderSystem>();
    lastCost_.totalMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    lastCost_.drawMs = render ? render->drawSeconds() * 1e3 : 0.0;
    lastCost_.logicMs = std::max(0.0, lastCost_.totalMs - lastCost_.drawMs);
    if (frameTimes_ && !firstDrawNoted_ && render && render->drewLastFrame()) {
        // Start-up as the player sees it: process start to the first frame shown.
        firstDrawNoted_ = true;
        std::fprintf(frameTimes_.get(), "# first frame drawn %.1f ms after the process started\n",
                     MsSinceProcessStart());
    }
    if (frameTimes_)
        std::fprintf(frameTimes_.get(), "%llu %.3f %.3f %.3f\n",
                     static_cast<unsigned long long>(world_->GetTime().frameCount), lastCost_.logicMs,
                     lastCost_.drawMs, lastCost_.totalMs);
}

double GameHost::RunTime() const { return world_->GetTime().unscaledTime; }

void GameHost::ReportScreenshot(const std::string& path, bool written, const std::string& why) {
    if (written) {
        events().Record("screenshot", {{"path", path}, {"written", true}});
        return;
    }
    ++failedScreenshots_;
    Log::Error("Could not write the screenshot " + path + (why.empty() ? "" : ": " + why));
    events().Record("screenshot", {{"path", path}, {"written", false}});
}

void GameHost::Advance(double seconds, float frameTime) {
    double end = world_->GetTime().unscaledTime + seconds - 1e-6;
    while (world_->GetTime().unscaledTime < end && !platform().quitRequested()) Frame(frameTime);
}

void GameHost::QueueDueScreenshots(double frameEnd) {
    // Shots due by the end of the coming frame are drawn in it.
    while (nextShot_ < options_.screenshots.size() && options_.screenshots[nextShot_].time <= frameEnd + 1e-9) {
        const auto& shot = options_.screenshots[nextShot_++];
        if (display_) display_->QueueScreenshot(shot.path);
        else ReportScreenshot(shot.path, false, "no display");
    }
}

void GameHost::ReportUntakenScreenshots() {
    for (; nextShot_ < options_.screenshots.size(); ++nextShot_)
        ReportScreenshot(options_.screenshots[nextShot_].path, false, "the run ended before its time");
}

void GameHost::Screenshot(const std::string& path) {
    if (display_) display_->QueueScreenshot(path);
}

std::string GameHost::Summary() const {
    std::string scenes;
    std::set<std::string> sounds;
    for (auto& line : world_->GetSystem<EventLog>()->lines()) {
        std::string type = line.value("type", "");
        if (type == "scene") scenes += (scenes.empty() ? "" : " -> ") + line.value("name", "");
        if (type == "sound") sounds.insert(line.value("name", ""));
    }
    char head[160];
    std::snprintf(head, sizeof head, "skyhop: ran %.2f s (%.2f s of game time) in %lld frames\n", RunTime(),
                  world_->GetTime().time, world_->GetTime().frameCount);
    return std::string(head) + "  scenes: " + (scenes.empty() ? "none" : scenes) + "\n  distinct sounds started: " +
           std::to_string(sounds.size()) + "\n";
}

int GameHost::Run() {
    if (!Boot()) return 1;
    if (options_.headless) {
        // The run's clock moves by the frame time every frame (Options keeps it in range), so this
        // ends whatever the game's time scale.
        double limit = options_.seconds ? *options_.seconds : (script_ ? script_->EndTime() + 2.0 : 10.0);
        while (RunTime() < limit - 1e-9 && !platform().quitRequested()) Frame(float(options_.frameTime));
        ReportUntakenScreenshots();
        std::fputs(Summary().c_str(), stdout);
        int failures = OutputFailures();
        if (!world_->GetSystem<AudioSystem>()->Finish()) {
            std::fprintf(stderr, "skyhop: the sound could not be written to %s\n", options_.audioOut.c_str());
            ++failures;
        }
        return failures > 0 ? 1 : 0;
    }
    // Windowed: real time, one frame per display refresh.
    RunMainLoop(display_ ? display_->RefreshRate() : 60.0, [this](float dt) {
        if (platform().quitRequested()) return false;
        Frame(dt);
        if (options_.seconds && RunTime() >= *options_.seconds) return false;
        // Paused or minimised: nothing moves, so wait for the window system instead of the
        // refresh; a tenth of a second keeps scripted steps and the clock going.
        if (display_ && display_->IsWindow() && !input().focused()) display_->WaitForEvents(0.1);
        return !platform().quitRequested();
    });
    return OutputFailures() > 0 ? 1 : 0;
}

int GameHost::PackBundles(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Bundle key to its assets: a sound may share its key with a scene or template ("logo").
    std::map<std::string, std::vector<std::pair<std::string, std::shared_ptr<Asset>>>> bundles;
    auto add = [&](const std::string& name, std::shared_ptr<Asset> asset) {
        if (asset) bundles[AssetBundle::KeyFor(name)].emplace_back(name, std::move(asset));
    };
    for (auto& entry : std::filesystem::directory_iterator(content_ / "scenes", ec)) {
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string();
        auto asset = std::make_shared<Asset>();
        asset->kind = AssetKind::Scene;
        asset->document = resources().LoadScene(name);
        if (asset->document) add(name, asset);
    }
    auto prefabs = resources().resourceDir() / "Prefabs";
    for (auto& entry : std::filesystem::recursive_directory_iterator(prefabs, ec)) {
        if (entry.path().extension() != ".json") continue;
        std::string name = std::filesystem::relative(entry.path(), prefabs).replace_extension().generic_string();
        add(name, resources().Load("Prefabs/" + name, AssetKind::Template));
    }
    // Sounds travel as what they are made from: the recording, or else the recipe.
    SoundBank sounds(content_);
    for (const std::string& name : sounds.Names()) {
        auto file = sounds.SourceFile(name);
        auto bytes = file ? ReadFile(*file) : std::nullopt;
        if (!bytes) continue;
        auto asset = std::make_shared<Asset>();
        asset->kind = AssetKind::AudioClip;
        if (file->extension() == ".wav") {
            asset->text = std::move(*bytes);
        } else {
            auto recipe = nlohmann::json::parse(*bytes, nullptr, false);
            if (recipe.is_discarded() || !recipe.is_object()) {
                Log::Error("sound " + file->string() + " is not a recipe; left out of the bundles");
                continue;
            }
            asset->document = std::make_shared<const nlohmann::json>(std::move(recipe));
        }
        add(name, asset);
    }
    int count = 0;
    for (auto& [key, assets] : bundles) {
        std::ofstream out(dir / (key + AssetBundle::kSuffix), std::ios::binary);
        out << AssetBundle::Pack(key, assets).dump();
        if (out) ++count;
    }
    return count;
}

}  // namespace sky
