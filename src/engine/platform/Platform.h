// What the game asks of the device: language, platform, screen, folders, opening links,
// quitting, network reachability and the target frame rate. The desktop build answers from the
// command line and the environment.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/World.h"

namespace sky {

enum class SystemLanguage { English, Chinese, ChineseSimplified, ChineseTraditional, Other };
enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Platform final : public WorldSystem {
public:
    Platform();

    SystemLanguage language() const { return language_; }
    // Codes such as "zh-Hans", "zh-Hant", "zh", "en"; anything else is English-speaking "Other".
    void SetLanguage(std::string_view code);
    static SystemLanguage ParseLanguage(std::string_view code);
    // The game's Chinese art and texts serve Chinese and Chinese Simplified; every other language
    // gets English (only the rating dialog also knows Chinese Traditional).
    static bool UsesChinese(SystemLanguage language) {
        return language == SystemLanguage::Chinese || language == SystemLanguage::ChineseSimplified;
    }
    // The same for the current world's device; English when there is none.
    static bool UsesChinese();
    // The current world's device language; English when there is none.
    static SystemLanguage CurrentLanguage();
    // The device's own language: the environment (below), else SDL's preferred locales, else "en".
    static std::string DetectLanguageCode();
    // The language the environment asks for, read through `get` (getenv): LANGUAGE's first
    // entry, then LC_ALL, LC_MESSAGES and LANG, without codeset or modifier; "en" for the C
    // locale, empty when none is set.
    static std::string LanguageFromEnvironment(const std::function<const char*(const char*)>& get);

    RuntimePlatform platform() const { return platform_; }
    void SetPlatform(RuntimePlatform p) { platform_ = p; }
    bool IsMobile() const { return platform_ == RuntimePlatform::Android || platform_ == RuntimePlatform::IPhonePlayer; }

    int targetFrameRate = -1;  // -1: the platform's default

    // Screen size in pixels.
    int screenWidth = 1280, screenHeight = 720;

    // Where the store, caches and analytics live; streaming assets hold the bundle files.
    std::filesystem::path dataDir;
    std::filesystem::path streamingAssetsPath;

    // Only links a child's device should open: web pages and the stores' app links. Recorded in
    // the events log; handed to the desktop (never through a shell) only when allowed.
    bool OpenURL(std::string_view url);
    static bool IsOpenableUrl(std::string_view url);
    bool openUrlsForReal = false;  // windowed runs open links; headless runs only record them

    void Quit();
    bool quitRequested() const { return quit_; }

    NetworkReachability internetReachability() const {
        return offline ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    bool offline = false;

private:
    SystemLanguage language_ = SystemLanguage::English;
    RuntimePlatform platform_ = RuntimePlatform::LinuxPlayer;
    bool quit_ = false;
};

}  // namespace sky
