// Shared by the JSON fuzz targets: the input bytes as a JSON document, parsed without exceptions,
// and a quiet log (readers warn about most inputs). A target with set-up of its own defines
// SKY_FUZZ_OWN_INIT and its own LLVMFuzzerInitialize.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace sky::fuzz {

inline std::optional<nlohmann::json> ParseJson(const std::uint8_t* data, std::size_t size) {
    auto doc = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return std::nullopt;
    return doc;
}

// A broken promise of the code under test: stop, so the fuzzer keeps the input.
inline void Check(bool promise) {
    if (!promise) __builtin_trap();
}

}  // namespace sky::fuzz

#ifndef SKY_FUZZ_OWN_INIT
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sky::Log::SetConsoleLevel(sky::LogLevel::Error);
    return 0;
}
#endif
