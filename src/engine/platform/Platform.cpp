/*
 * Answers the game's questions about the device's language, which links may open and whether
 * quitting was asked for. Construction detects a language code and maps it to the enum that the
 * static queries read through the current world. OpenURL puts each link through one scheme check
 * and logs it whether or not it opens.
 */
#include "engine/platform/Platform.h"
#include "engine/platform/Storage.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/core/EventLog.h"
#include "engine/core/Log.h"

namespace sky {

Platform::Platform() {
    SetLanguage(DetectLanguageCode());
    dataDir = Storage::DefaultDataDir();
}

SystemLanguage Platform::ParseLanguage(std::string_view code) {
    std::string c;
    // "zh_TW" becomes "zh-tw", so environment locales and hyphenated tags meet the same tests
    // below.
    for (char ch : code) c += char(std::tolower(static_cast<unsigned char>(ch == '_' ? '-' : ch)));
    if (c.starts_with("zh")) {
        // Traditional is tested first, so the script outranks the region: "zh-hant-cn" ends here
        // despite its "-cn".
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

std::string Platform::LanguageFromEnvironment(const std::function<const char*(const char*)>& get) {
    // The order gettext reads them in: the LANGUAGE list (its first entry), then the locale that
    // sets the messages' language, LC_ALL over LC_MESSAGES over LANG.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = get(var);
        if (!v || !*v) continue;
        std::string value(v);
        // "zh_TW:en" gives "zh_TW". Without a colon find returns npos and the whole value stays.
        if (std::string_view(var) == "LANGUAGE") value = value.substr(0, value.find(':'));
        value = value.substr(0, value.find_first_of(".@"));
        // A value such as ".UTF-8" has nothing left after the cut, so the next variable gets its
        // turn.
        if (value.empty()) continue;
        // The plain C locale is the system's untranslated one: English.
        return value == "C" || value == "POSIX" ? "en" : value;
    }
    return "";
}

std::string Platform::DetectLanguageCode() {
    // SDL reads LANG before the others, so the environment is read here first, in its own order.
    std::string code = LanguageFromEnvironment([](const char* var) { return std::getenv(var); });
    if (!code.empty()) return code;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            code = locales[0].language;
            if (locales[0].country) code += std::string("-") + locales[0].country;
        }
        // One free releases the whole list; code already holds its own copy of the strings.
        SDL_free(locales);
        if (!code.empty()) return code;
    }
    return "en";
}

bool Platform::IsOpenableUrl(std::string_view url) {
    static constexpr std::string_view kSchemes[] = {"http://", "https://", "market://", "amzn://",
                                                     "appmarket://", "itms-apps://", "hiapplink://"};
    for (char ch : url)
        if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7f) return false;
    std::string lower;
    // Sixteen characters are enough for the longest schemes, which have twelve.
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
    // A failed launch is only logged. The return value says that the link was allowed, also when
    // openUrlsForReal is off.
    if (openUrlsForReal && SDL_OpenURL(std::string(url).c_str()) != 0)
        Log::Warning(std::string("Could not open the link: ") + SDL_GetError());
    return true;
}

void Platform::Quit() {
    // Repeated calls leave a single quit event in the log.
    if (!quit_) EventLog::Emit("quit");
    quit_ = true;
}

}  // namespace sky
