// PNG files made in memory for tests and benchmarks: all-zero (transparent black) pictures of any
// size, colour type and interlace, whose image data may inflate to more than the picture needs:
// a "zip bomb" that declares 2048x2048 and inflates to a gigabyte fits in about 1 MB.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sky::test {

// The bytes a picture's image data inflates to: a filter byte and the packed pixels per row,
// per Adam7 pass when interlaced.
inline std::uint64_t PngRawBytes(std::uint32_t w, std::uint32_t h, int channels, int depth, bool interlaced) {
    auto rows = [&](std::uint64_t pw, std::uint64_t ph) {
        return pw && ph ? ph * (1 + (pw * channels * depth + 7) / 8) : 0;
    };
    if (!interlaced) return rows(w, h);
    static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& p : kPass)
        total += rows(w > std::uint32_t(p[0]) ? (w - p[0] + p[2] - 1) / p[2] : 0,
                      h > std::uint32_t(p[1]) ? (h - p[1] + p[3] - 1) / p[3] : 0);
    return total;
}

// A zlib stream of `total` zero bytes. Large streams are made from one compressed megabyte
// repeated (a full flush makes each megabyte compress the same), so a gigabyte takes milliseconds.
inline std::string ZlibZeros(std::uint64_t total) {
    constexpr std::size_t kBlock = 1 << 20;
    const std::vector<Bytef> zeros(2 * kBlock, 0);
    z_stream z{};
    deflateInit(&z, 9);
    std::string out;
    auto run = [&](std::size_t n, int flush) {
        std::string piece;
        z.next_in = const_cast<Bytef*>(zeros.data());
        z.avail_in = uInt(n);
        Bytef buffer[16384];
        do {
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            piece.append(reinterpret_cast<char*>(buffer), sizeof buffer - z.avail_out);
        } while (z.avail_out == 0 || z.avail_in > 0);
        return piece;
    };
    std::uint64_t left = total;
    if (left > 2 * kBlock) {
        out += run(kBlock, Z_FULL_FLUSH);  // the header and the first megabyte
        const std::string repeated = run(kBlock, Z_FULL_FLUSH);
        left -= 2 * kBlock;
        out += repeated;
        for (; left > kBlock; left -= kBlock) out += repeated;
    }
    out += run(std::size_t(left), Z_FINISH);
    deflateEnd(&z);
    // The trailer holds the checksum of all the zeros, not only of those deflate saw.
    uLong adler = adler32(0, nullptr, 0);
    const uLong block = adler32(adler32(0, nullptr, 0), zeros.data(), kBlock);
    std::uint64_t n = total;
    for (; n >= kBlock; n -= kBlock) adler = adler32_combine(adler, block, kBlock);
    adler = adler32_combine(adler, adler32(adler32(0, nullptr, 0), zeros.data(), uInt(n)), z_off_t(n));
    for (int i = 0; i < 4; ++i) out[out.size() - 4 + i] = char((adler >> (24 - 8 * i)) & 0xFF);
    return out;
}

// A PNG of w x h zero pixels (colour type 0, 2, 4 or 6) whose image data inflates to `inflated`
// bytes, or to exactly what the picture needs when that is 0.
inline std::string ZeroPng(std::uint32_t w, std::uint32_t h, int colorType = 6, int depth = 8,
                           bool interlaced = false, std::uint64_t inflated = 0) {
    const int channels = colorType == 0 ? 1 : colorType == 2 ? 3 : colorType == 4 ? 2 : 4;
    if (inflated == 0) inflated = PngRawBytes(w, h, channels, depth, interlaced);
    auto be32 = [](std::string& s, std::uint32_t v) {
        for (int i = 3; i >= 0; --i) s += char((v >> (8 * i)) & 0xFF);
    };
    std::string png = "\x89PNG\r\n\x1a\n";
    auto chunk = [&](const char* type, const std::string& data) {
        be32(png, std::uint32_t(data.size()));
        std::string body = type + data;
        png += body;
        be32(png, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string header;
    be32(header, w);
    be32(header, h);
    header += char(depth);
    header += char(colorType);
    header += std::string(2, '\0');  // deflate, adaptive filters
    header += char(interlaced ? 1 : 0);
    chunk("IHDR", header);
    const std::string data = ZlibZeros(inflated);
    for (std::size_t at = 0; at < data.size(); at += 1 << 16) chunk("IDAT", data.substr(at, 1 << 16));
    chunk("IEND", "");
    return png;
}

}  // namespace sky::test
