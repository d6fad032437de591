// Opens a promoted app's store page for the build's channel: Google, Amazon and HuaWei builds at
// once through Platform::OpenURL; the Apple build only after the parental gate. One tap opens
// one link: until the last one is handled (kSettle seconds after it went out, or its gate closed)
// further taps on any promoted app are ignored.
#pragma once

#include <functional>
#include <string>

namespace sky {

class GameObject;
class World;
struct AdItemMessage;
struct AdUnitMessage;

class AdLinkOpener {
public:
    static void Open(World& world, const AdItemMessage& item);
    static void Open(World& world, const AdUnitMessage& unit);
    static constexpr double kSettle = 0.5;  // run-time seconds

    // The parental gate in front of every way out of an Apple build (MgrPrefab::ShowParentGate);
    // without a gate to pass the way stays shut.
    static GameObject* ShowParentGate(std::function<void()> onPass);
    // Replaces the gate (tests); empty: the game's own gate.
    static inline std::function<void(std::function<void()>)> gateOverride;

private:
    // Whether a link opened before is still being handled; if not, takes the turn.
    static bool Busy(World& world);
    static void Open(World& world, const std::string& storeLink, const std::string& appleAdd);
};

}  // namespace sky
