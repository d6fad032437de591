#include "promo/AdLinkOpener.h"

#include "core/App.h"
#include "core/MgrPrefab.h"
#include "engine/platform/Platform.h"
#include "engine/core/World.h"
#include "promo/AdItemMessage.h"
#include "promo/AdStoreLink.h"
#include "promo/AdUnitMessage.h"

namespace sky {

void AdLinkOpener::Open(World& world, const AdItemMessage& item) {
    const App* app = App::Instance();
    if (!app) return;
    Open(world, AdStoreLink::For(app->_ExportType, item), item.AppleAdd);
}

void AdLinkOpener::Open(World& world, const AdUnitMessage& unit) {
    const App* app = App::Instance();
    if (!app) return;
    Open(world, AdStoreLink::For(app->_ExportType, unit), unit.AppleAdd);
}

void AdLinkOpener::Open(World& world, const std::string& storeLink, const std::string& appleAdd) {
    const App* app = App::Instance();
    auto* platform = world.GetSystem<Platform>();
    if (!app || !platform) return;
    switch (AdStoreLink::StoreOf(app->_ExportType)) {
        case AdStore::Google:
        case AdStore::Amazon:
        case AdStore::HuaWei:
            if (!storeLink.empty()) platform->OpenURL(storeLink);
            return;
        case AdStore::Apple: {
            // Only a plain store id goes out, in the store's own link form.
            auto id = appleAdd.empty() ? std::nullopt : AdStoreLink::AppleStoreId(appleAdd);
            ShowParentGate([&world, id] {
                if (!id) return;
                if (auto* p = world.GetSystem<Platform>()) p->OpenURL("itms-apps://itunes.apple.com/app/id" + *id);
            });
            return;
        }
        case AdStore::None: return;
    }
}

void AdLinkOpener::ShowParentGate(std::function<void()> onPass) {
    if (gateOverride) return gateOverride(std::move(onPass));
    if (MgrPrefab* prefab = App::Prefab()) prefab->ShowParentGate(std::move(onPass));
}

}  // namespace sky
