/*
 * Turns a tap on a promoted app into one opened store page. Both public Open overloads pick the
 * link for the build's channel and meet in the private one, which takes the turn through Busy and
 * then opens the link or shows the parental gate. The turn is a single static record shared by all
 * promoted apps.
 */
#include "promo/AdLinkOpener.h"

#include "core/App.h"
#include "core/MgrPrefab.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/core/World.h"
#include "promo/AdItemMessage.h"
#include "promo/AdStoreLink.h"
#include "promo/AdUnitMessage.h"

namespace sky {

namespace {
struct LinkTurn {
    const World* world = nullptr;
    double until = -1;     // run time the last link settles
    Ref<GameObject> gate;  // the gate the last link waits behind
};
LinkTurn& Turn() {
    static LinkTurn turn;
    return turn;
}
}  // namespace

bool AdLinkOpener::Busy(World& world) {
    LinkTurn& turn = Turn();
    double now = world.GetTime().unscaledTime;
    // The clock test catches a new world at the old address: until is at most kSettle ahead of the
    // time it was set, so a larger gap means time restarted. With until at 100.5 and now at 2, 2.5
    // < 100.5 clears the turn.
    if (turn.world != &world || now + kSettle < turn.until) turn = {&world, -1, {}};  // another game
    if (now < turn.until || turn.gate) return true;
    turn.until = now + kSettle;
    return false;
}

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
    // Busy stands last because it takes the turn when it answers false; a missing App or platform
    // must not use it up.
    if (!app || !platform || Busy(world)) return;
    switch (AdStoreLink::StoreOf(app->_ExportType)) {
        case AdStore::Google:
        case AdStore::Amazon:
        case AdStore::HuaWei:
            if (!storeLink.empty()) platform->OpenURL(storeLink);
            return;
        case AdStore::Apple: {
            // Only a plain store id goes out, in the store's own link form.
            auto id = appleAdd.empty() ? std::nullopt : AdStoreLink::AppleStoreId(appleAdd);
            // The id is captured by value since it outlives this call. Without an id the gate
            // still appears, but passing it opens nothing.
            Turn().gate = ShowParentGate([&world, id] {
                if (!id) return;
                if (auto* p = world.GetSystem<Platform>()) p->OpenURL("itms-apps://itunes.apple.com/app/id" + *id);
            });
            return;
        }
        case AdStore::None: return;
    }
}

GameObject* AdLinkOpener::ShowParentGate(std::function<void()> onPass) {
    if (gateOverride) {
        gateOverride(std::move(onPass));
        return nullptr;
    }
    MgrPrefab* prefab = App::Prefab();
    return prefab ? prefab->ShowParentGate(std::move(onPass)) : nullptr;
}

}  // namespace sky
