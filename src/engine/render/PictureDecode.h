// Decoding untrusted PNG/JPEG bytes to pixels, on the calling thread or on a background one.
//
// Only CPU work happens here; turning the pixels into a texture is the drawing thread's job
// (TextureCache::FromDecodedImage). The bytes come from a server, so everything is bounded
// before the decoder sees it: the byte count, the declared size, and for a PNG the number of
// bytes its compressed image data inflates to (a 1 MB file can inflate to a gigabyte).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace sky {

struct PictureLimits {
    std::size_t maxBytes = 0;  // encoded bytes
    int maxWidth = 0;          // pixels
    int maxHeight = 0;
};

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // width x height pixels, SDL_PIXELFORMAT_ARGB8888, tightly packed
};

// Any thread. Null and `error` set (one line, no "rejected" prefix) when the bytes are over the
// limits or not a well-formed PNG/JPEG.
std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits,
                                            std::string& error);

// A decode running on the background decode thread. Routines wait for it with WaitFor; the
// frame loop only ever reads a flag. Dropping the last handle before it ran skips the work.
class PictureDecodeOp final : public AsyncOperation {
public:
    static std::shared_ptr<PictureDecodeOp> Start(std::string bytes, PictureLimits limits);

    bool IsDone() const override { return done_.load(std::memory_order_acquire); }
    // Valid once done: the pixels, or null with the reason in error().
    const std::optional<DecodedPicture>& picture() const { return picture_; }
    const std::string& error() const { return error_; }

    PictureDecodeOp(std::string bytes, PictureLimits limits) : bytes_(std::move(bytes)), limits_(limits) {}
    void Run();  // the decode thread

private:
    std::string bytes_;
    PictureLimits limits_;
    std::optional<DecodedPicture> picture_;
    std::string error_;
    std::atomic<bool> done_{false};
};

}  // namespace sky
