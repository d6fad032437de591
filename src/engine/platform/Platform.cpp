#include "engine/platform/Platform.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

#include "engine/core/EventLog.h"
#include "engine/core/Log.h"

namespace sky {

Platform::Platform() {
    SetLanguage(DetectLanguageCode());
    dataDir = DefaultDataDir();
}

SystemLanguage Platform::ParseLanguage(std::string_view code) {
    std::string c;
    for (char ch : code) c += char(std::tolower(static_cast<unsigned char>(ch == '_' ? '-' : ch)));
    if (c.starts_with("zh")) {
        if (c.find("hant") != std::string::npos || c.ends_with("-tw") || c.ends_with("-hk") || c.ends_with("-mo"))
            return SystemLanguage::ChineseTraditional;
        if (c.find("hans") != std::string::npos || c.ends_with("-cn") || c.ends_with("-sg"))
            return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    if (c.starts_with("en")) return SystemLanguage::English;
    return SystemLanguage::Other;
}

void Platform::SetLanguage(std::string_view code) { language_ = ParseLanguage(code); }

SystemLanguage Platform::CurrentLanguage() {
    World* w = World::Current();
    Platform* p = w ? w->GetSystem<Platform>() : nullptr;
    return p ? p->language() : SystemLanguage::English;
}

bool Platform::UsesChinese() { return UsesChinese(CurrentLanguage()); }

std::string Platform::DetectLanguageCode() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string code;
        if (locales[0].language) {
            code = locales[0].language;
            if (locales[0].country) code += std::string("-") + locales[0].country;
        }
        SDL_free(locales);
        if (!code.empty()) return code;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v && std::string_view(v) != "C" && std::string_view(v) != "POSIX")
            return std::string(v).substr(0, std::string(v).find('.'));
    return "en";
}

std::filesystem::path Platform::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "skyhop";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "skyhop";
    return std::filesystem::temp_directory_path() / "skyhop";
}

bool Platform::IsOpenableUrl(std::string_view url) {
    static constexpr std::string_view kSchemes[] = {"http://", "https://", "market://", "amzn://",
                                                     "appmarket://", "itms-apps://", "hiapplink://"};
    for (char ch : url)
        if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7f) return false;
    std::string lower;
    for (char ch : url.substr(0, 16)) lower += char(std::tolower(static_cast<unsigned char>(ch)));
    for (auto scheme : kSchemes)
        if (lower.starts_with(scheme) && url.size() > scheme.size()) return true;
    return false;
}

bool Platform::OpenURL(std::string_view url) {
    bool allowed = IsOpenableUrl(url);
    EventLog::Emit("url", {{"url", std::string(url)}, {"opened", allowed}});
    if (!allowed) {
        Log::Warning("Refused to open a link that is not a web or store address");
        return false;
    }
    if (openUrlsForReal && SDL_OpenURL(std::string(url).c_str()) != 0)
        Log::Warning(std::string("Could not open the link: ") + SDL_GetError());
    return true;
}

void Platform::Quit() {
    if (!quit_) EventLog::Emit("quit");
    quit_ = true;
}

}  // namespace sky
