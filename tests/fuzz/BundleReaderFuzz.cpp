// libFuzzer target: arbitrary bytes as an asset bundle, as a download or the download cache hands
// them over. Every asset and scene the bundle names is loaded (sounds made into clips). Nothing
// may crash, throw, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzJson.h"
#include "engine/content/AssetBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sky;
    auto bundle = AssetBundle::FromBytes("fuzz", std::string_view(reinterpret_cast<const char*>(data), size));
    if (!bundle) return 0;
    for (const std::string& name : bundle->AssetNames()) {
        for (AssetKind kind : {AssetKind::Any, AssetKind::Template, AssetKind::AudioClip})
            (void)bundle->LoadAsset(name, kind);
        fuzz::Check(bundle->Contains(name));
    }
    for (const std::string& scene : bundle->SceneNames()) (void)bundle->LoadScene(scene);
    bundle->Unload(true);
    return 0;
}
