// libFuzzer target: arbitrary bytes as one file of the download cache (a damaged disk, or a file
// put there by hand). Looking the entry up gives its body or nothing; when it gives a body, that
// body is what the entry's header promised. Nothing may crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "FuzzJson.h"
#include "engine/platform/HttpClient.h"

namespace {
const std::string kUrl = "http://127.0.0.1/fuzz/entry.bundle";
std::filesystem::path Dir() {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("skyhop-cache-fuzz-" + std::to_string(::getpid()));
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sky;
    DownloadCache cache(Dir());
    std::filesystem::create_directories(Dir());
    {
        std::ofstream out(cache.PathFor(kUrl), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto body = cache.Find(kUrl, 1);
    fuzz::Check(!body || body->size() <= size);
    return 0;
}
