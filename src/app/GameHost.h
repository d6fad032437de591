// Brings the game up: the world with every engine system, the command line applied, the start
// scene, and the frame loop (windowed in real time, or headless at a fixed frame time). Tests
// make a host too and drive its frames themselves.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/InputScript.h"
#include "app/Options.h"
#include "engine/core/World.h"

namespace sky {

class Display;
class EventLog;
class Input;
class Platform;
class ResourceStore;

class GameHost {
public:
    // The content folder defaults to the one the build was made from.
    explicit GameHost(Options options, std::filesystem::path contentDir = {});
    ~GameHost();

    World& world() { return *world_; }
    const Options& options() const { return options_; }
    Input& input();
    Platform& platform();
    EventLog& events();
    ResourceStore& resources();

    // Loads the start scene (or --scene) and brings the application root up. False on failure.
    bool Boot();
    // One frame: scripted input due by now, the world's step, screenshots due.
    void Frame(float frameTime);
    // Frames until the run ends; returns the exit code (1 when a requested screenshot failed).
    int Run();
    // The run's clock: frames x frame time (each frame cut to the clock's longest), whatever the
    // time scale. Touch scripts, --screenshot, --seconds and the events' "t" follow it.
    double RunTime() const;
    int failedScreenshots() const { return failedScreenshots_; }
    // Wall-clock milliseconds of the last frame: its logic, its drawing, and the whole frame.
    struct FrameCost {
        double logicMs = 0, drawMs = 0, totalMs = 0;
    };
    const FrameCost& lastFrameCost() const { return lastCost_; }
    // Frames of `frameTime` until `seconds` of run time have passed.
    void Advance(double seconds, float frameTime = 1.0f / 60.0f);

    // Writes the next frame as PNG (tests).
    void Screenshot(const std::string& path);
    // The on-screen centre of the first active object of that name.
    std::optional<Vec2> Locate(const std::string& name);
    // The build's first scene, from content/build.json.
    std::string StartScene() const;
    // The start scene a build description names ("splash" when it names none, or is broken).
    static std::string StartSceneFrom(std::string_view buildJson);
    // Writes every scene and template as a bundle file into dir; returns how many.
    int PackBundles(const std::filesystem::path& dir);

private:
    void QueueDueScreenshots(double frameEnd);
    void ReportScreenshot(const std::string& path, bool written, const std::string& why = {});
    void ReportUntakenScreenshots();
    std::string Summary() const;

    Options options_;
    std::filesystem::path content_;
    std::unique_ptr<World> world_;
    std::optional<InputScript> script_;
    InputRecorder recorder_;
    std::size_t nextShot_ = 0;
    int failedScreenshots_ = 0;
    bool recordingSaved_ = false;
    // Writes the recording once (at the end of Run, or at teardown); false when it failed.
    bool SaveRecording();
    // Says on stderr which of the run's files (screenshots, events, recording) could not be
    // written; their count.
    int OutputFailures();
    Display* display_ = nullptr;
    FrameCost lastCost_;
    bool firstDrawNoted_ = false;
    long long trimAtFrame_ = 0;  // frame at which to hand freed memory back; 0: none due
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> frameTimes_{nullptr, &std::fclose};
};

}  // namespace sky
