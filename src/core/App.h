// The application root: made from the "App" template on first use, kept for the whole run, and
// the only way components reach the shared managers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace sky {

class MgrTool;
class MgrData;
class MgrResource;
class MgrBundle;
class MgrAudio;
class MgrPrefab;
class MgrLevel;
class MgrScene;

enum class StoreChannel : std::int32_t {
    GoogleFree = 0, GooglePaid = 1, AmazonFree = 2, AmazonPaid = 3, HuaWeiFree = 4, HuaWeiPaid = 5, ApplePay = 6,
};
enum class AssetSource : std::int32_t { Resource = 0, Bundle = 1 };

template <>
struct EnumNames<StoreChannel> {
    static constexpr const char* const names[] = {"GoogleFree", "GooglePaid", "AmazonFree", "AmazonPaid",
                                                  "HuaWeiFree", "HuaWeiPaid", "ApplePay"};
    static constexpr int count = 7;
};
template <>
struct EnumNames<AssetSource> {
    static constexpr const char* const names[] = {"Resource", "Bundle"};
    static constexpr int count = 2;
};

// What the command line changes in the root's settings. The host adds it to the world before the
// root wakes, and the root copies it in Awake; kept by the world, so two runs never share it.
struct AppOverrides final : WorldSystem {
    std::optional<StoreChannel> channel;   // replaces the template's channel
    std::optional<std::string> promoHost;  // one host for every promotion feed and picture
};

class App final : public Component {
    SKY_COMPONENT(App)
public:
    // Build settings, authored on the "App" template.
    TemplateRef _FingerGesture;
    StoreChannel _ExportType = StoreChannel::GoogleFree;
    AssetSource _AssetType = AssetSource::Resource;
    std::int32_t _AppID = 0;
    std::string _CountryCode;
    std::string _RateUrlGoogleFree, _RateUrlGooglePaid, _RateUrlAmazonFree, _RateUrlAmazonPaid,
        _RateUrlHuaWeiFree, _RateUrlHuaWeiPaid, _RateUrlApplePay;
    // The promotion hosts, one per row of the server table (see AdServer); http(s) URLs ending
    // in "/", under which the feeds live in "ad2/" and "adtop/".
    std::string _PromoHostGoogle, _PromoHostAmazon, _PromoHostHuaWeiChina, _PromoHostAppleChina,
        _PromoHostAppleIntl;
    // Off: no promotion widget ever asks a server for anything (a build can also leave the
    // promotion out entirely with the CMake option SKYHOP_PROMOTION=OFF).
    bool _PromoEnabled = true;

    void Fields(FieldVisitor& v) override;

    // The root, made from the template when absent.
    static App* Instance();
    static bool EnsureInstance();
    static MgrTool* Tool();
    static MgrData* Data();
    static MgrResource* Resource();
    static MgrBundle* Bundle();
    static MgrAudio* Audio();
    static MgrPrefab* Prefab();
    static MgrLevel* Level();
    // The current scene's controller; a bare one on a new "MgrScene" object when there is none.
    static MgrScene* Scene();
    static void SetScene(MgrScene* controller);

    // True only during the first launch on this device.
    static bool FirstRun;
    static std::optional<StoreChannel> ParseChannel(std::string_view name);
    // From the command line (AppOverrides): one host for every promotion feed and picture,
    // whatever the channel and country.
    std::optional<std::string> promoHostOverride;
    // The rating link of this build's channel.
    const std::string& RateUrl() const;

    void Awake() override;

private:
    void RegisterManagers();
    void CheckFirstRun();
    template <class T>
    T* FindOrCreateManager();
};

}  // namespace sky
