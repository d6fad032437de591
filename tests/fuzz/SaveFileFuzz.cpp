// libFuzzer target: the save file (prefs.sqlite). First byte odd: the rest is the file itself, a
// damaged or foreign database. Even: the rest is values (key\0value\0 ...) saved by one session
// into a sound file, so the next one reads values nobody checked. Opening either uses the file or
// moves it aside and starts afresh; every value the game keeps is then read, written and read
// back. Nothing may crash, and a value written is the value read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <cstdio>
#include <algorithm>
#include <unistd.h>

#include "FuzzJson.h"
#include "engine/platform/KeyValueStore.h"

namespace {
std::filesystem::path Dir() {
    static const std::filesystem::path dir =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
        ("skyhop-save-fuzz-" + std::to_string(::getpid()));
    return dir;
}
// Keys the game reads back at start-up, and one it never wrote.
constexpr const char* kKeys[] = {"FirstRun", "CenterRateInterval", "e_01", "lantern", "Sound", "absent"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sky;
    std::filesystem::remove_all(Dir());
    std::filesystem::create_directories(Dir());
    const auto file = Dir() / "prefs.sqlite";
    if (size > 0 && (data[0] & 1)) {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    } else if (size > 0) {
        KeyValueStore earlier;
        earlier.Open(file);
        std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
        while (!rest.empty()) {
            auto key = rest.substr(0, rest.find('\0'));
            rest.remove_prefix(std::min(rest.size(), key.size() + 1));
            auto value = rest.substr(0, rest.find('\0'));
            rest.remove_prefix(std::min(rest.size(), value.size() + 1));
            int n = 0;
            bool number = !value.empty() && value.size() < 12 &&
                          std::sscanf(std::string(value).c_str(), "%d", &n) == 1;
            if (number) earlier.SetInt(key, n);
            else earlier.SetString(key, value);
        }
    }
    KeyValueStore store;
    store.Open(file);
    for (const char* key : kKeys) {
        (void)store.HasKey(key);
        int n = store.GetInt(key, 7);
        std::string text = store.GetString(key, "x");
        store.SetInt(key, n);
        fuzz::Check(store.GetInt(key, 7) == n);
        store.SetString(std::string(key) + "_text", text);
        fuzz::Check(store.GetString(std::string(key) + "_text") == text);
    }
    store.Close();
    return 0;
}
