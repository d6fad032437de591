// libFuzzer target: arbitrary bytes as a picture through the texture cache, the way art and
// downloaded pictures reach it: the first byte picks SVG art (rasterised at a size the second
// byte picks) or an encoded PNG/JPEG under the download caps. Nothing may crash or hang; a
// texture that comes back is at most the size asked for (less where the screen caps it), or,
// for a picture of one colour, its own small size; an encoded picture fits the caps.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TextureCache.h"

namespace {

std::unique_ptr<sky::RenderDevice> g_device;
std::string g_svgPath;

void Check(bool promise) {
    if (!promise) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace sky;
    Log::SetConsoleLevel(LogLevel::Error);
    RenderDeviceDef def;
    def.width = 64;
    def.height = 64;
    g_device = RenderDevice::Create(def);
    if (!g_device) __builtin_trap();
    g_svgPath = (std::filesystem::temp_directory_path() / ("skyhop-picture-fuzz-" + std::to_string(getpid()) + ".svg")).string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sky;
    if (size < 2) return 0;
    TextureCache& cache = g_device->Textures();
    constexpr int kCap = 2048;
    if (data[0] & 1) {
        {
            std::ofstream out(g_svgPath, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
        }
        const int side = 1 + data[1] % 200;
        TextureHandle t = cache.GetSvg(g_svgPath, side, side);
        if (t) {
            // A flat picture comes back at its own size, whatever was asked.
            const glm::vec2 own = cache.SvgNaturalSize(g_svgPath).value_or(glm::vec2(0.0f));
            // Compared as doubles: a file may state a size no int holds.
            const double mostW = std::max<double>(TextureCache::SizeBucket(side), std::ceil(own.x));
            const double mostH = std::max<double>(TextureCache::SizeBucket(side), std::ceil(own.y));
            Check(t->Width() > 0 && t->Height() > 0 && t->Width() <= mostW && t->Height() <= mostH);
        }
        cache.Clear();  // the next input is another file at the same path
    } else {
        TextureHandle t = cache.FromEncodedImage(
            std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), 2 << 20, kCap, kCap);
        if (t) Check(t->Width() > 0 && t->Width() <= kCap && t->Height() > 0 && t->Height() <= kCap);
    }
    return 0;
}
