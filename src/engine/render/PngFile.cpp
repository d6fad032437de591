#include "engine/render/PngFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include <zlib.h>

namespace sky {
namespace {

void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void PutChunk(std::vector<unsigned char>& out, const char (&type)[5], const unsigned char* data, std::size_t size) {
    PutU32(out, std::uint32_t(size));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    PutU32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// An 8-bit RGBA PNG. Screenshots are written while a run waits for them, so the encoder takes
// zlib's fastest level; the "Sub" filter keeps flat art small even so.
bool Encode(const std::uint32_t* argb, int width, int height, std::vector<unsigned char>& out, std::string& error) {
    const std::size_t stride = std::size_t(width) * 4 + 1;
    std::vector<unsigned char> raw(stride * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        unsigned char* row = raw.data() + stride * std::size_t(y);
        row[0] = 1;  // Sub: each byte minus the same byte of the pixel on its left
        const std::uint32_t* src = argb + std::size_t(y) * std::size_t(width);
        std::uint32_t left = 0;
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = src[x];
            unsigned char* px = row + 1 + std::size_t(x) * 4;
            px[0] = static_cast<unsigned char>((p >> 16) - (left >> 16));
            px[1] = static_cast<unsigned char>((p >> 8) - (left >> 8));
            px[2] = static_cast<unsigned char>(p - left);
            px[3] = static_cast<unsigned char>((p >> 24) - (left >> 24));
            left = p;
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_SPEED) != Z_OK) {
        error = "cannot encode: the picture does not compress";
        return false;
    }
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.assign(std::begin(kSignature), std::end(kSignature));
    std::vector<unsigned char> header;
    PutU32(header, std::uint32_t(width));
    PutU32(header, std::uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
    PutChunk(out, "IHDR", header.data(), header.size());
    PutChunk(out, "IDAT", packed.data(), packedSize);
    PutChunk(out, "IEND", nullptr, 0);
    return true;
}

}  // namespace

bool WritePngFile(const std::string& path, const std::uint32_t* argb, int width, int height, std::string& error) {
    std::vector<unsigned char> png;
    if (!argb || width <= 0 || height <= 0) {
        error = "no picture";
        return false;
    }
    if (!Encode(argb, width, height, png, error)) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    // Each step reports its own errno; the close flushes what is buffered, so it can fail too.
    int failure = 0;
    errno = 0;
    if (std::fwrite(png.data(), 1, png.size(), file) != png.size()) failure = errno ? errno : EIO;
    errno = 0;
    if (!failure && std::fflush(file) != 0) failure = errno ? errno : EIO;
    errno = 0;
    if (std::fclose(file) != 0 && !failure) failure = errno ? errno : EIO;
    bool written = failure == 0;
    if (!written) error = std::strerror(failure);
    return written;
}

}  // namespace sky
