// Opens a promoted app's store page for the build's channel: Google, Amazon and HuaWei builds at
// once through Platform::OpenURL; the Apple build only after the parental gate.
#pragma once

#include <functional>
#include <string>

namespace sky {

class World;
struct AdItemMessage;
struct AdUnitMessage;

class AdLinkOpener {
public:
    static void Open(World& world, const AdItemMessage& item);
    static void Open(World& world, const AdUnitMessage& unit);

    // The parental gate in front of every way out of an Apple build (MgrPrefab::ShowParentGate);
    // without a gate to pass the way stays shut.
    static void ShowParentGate(std::function<void()> onPass);
    // Replaces the gate (tests); empty: the game's own gate.
    static inline std::function<void(std::function<void()>)> gateOverride;

private:
    static void Open(World& world, const std::string& storeLink, const std::string& appleAdd);
};

}  // namespace sky
