// Writing a picture as a PNG file, with every step checked: encoding, each write, the flush and
// the close. A full disk or a path that takes no data (a folder, /proc/version) is a failure
// with its reason, never a file reported as written.
#pragma once

#include <cstdint>
#include <string>

namespace sky {

// `argb` holds width x height pixels, row after row, in SDL_PIXELFORMAT_ARGB8888. False and
// `error` set when the file could not be written whole.
bool WritePngFile(const std::string& path, const std::uint32_t* argb, int width, int height, std::string& error);

}  // namespace sky
