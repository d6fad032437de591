// libFuzzer target: arbitrary bytes as the content folder's build.json. Whatever it holds, a
// start scene comes out (the splash when it names none), and nothing may crash or throw.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzJson.h"
#include "app/GameHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string scene = sky::GameHost::StartSceneFrom(std::string_view(reinterpret_cast<const char*>(data), size));
    sky::fuzz::Check(!scene.empty());
    return 0;
}
