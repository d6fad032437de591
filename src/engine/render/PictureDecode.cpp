#include "engine/render/PictureDecode.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace sky {
namespace {

enum class ImageType { Unknown, Png, Jpeg };

struct ImageHeader {
    ImageType type = ImageType::Unknown;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;   // PNG only
    int colorType = 0;  // PNG only
    bool interlaced = false;
};

std::uint32_t BigEndian16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Reads the declared picture size without decoding, so a tiny file declaring a huge picture is
// turned away before the decoder allocates for it.
ImageHeader ReadImageHeader(std::span<const std::uint8_t> b) {
    ImageHeader header;
    // PNG: signature, then the IHDR chunk (length, "IHDR", width, height, depth, colour type,
    // compression, filter, interlace).
    if (b.size() >= 29 && std::equal(kPngSignature, kPngSignature + 8, b.begin())) {
        if (std::equal(b.begin() + 12, b.begin() + 16, "IHDR")) {
            header.type = ImageType::Png;
            header.width = BigEndian32(&b[16]);
            header.height = BigEndian32(&b[20]);
            header.bitDepth = b[24];
            header.colorType = b[25];
            header.interlaced = b[28] != 0;
        }
        return header;
    }
    // JPEG: walk the marker segments up to the first start-of-frame.
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        std::size_t i = 2;
        while (i + 1 < b.size()) {
            if (b[i] != 0xFF) return header;
            std::uint8_t marker = b[i + 1];
            if (marker == 0xFF) {  // fill byte
                ++i;
                continue;
            }
            i += 2;
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
            if (marker == 0xD9 || marker == 0xDA) return header;  // image ended or data began
            if (i + 2 > b.size()) return header;
            std::uint32_t length = BigEndian16(&b[i]);
            if (length < 2) return header;
            bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                                marker != 0xCC;
            if (startOfFrame) {
                if (length < 7 || i + 7 > b.size()) return header;
                header.type = ImageType::Jpeg;
                header.height = BigEndian16(&b[i + 3]);
                header.width = BigEndian16(&b[i + 5]);
                return header;
            }
            i += length;
        }
    }
    return header;
}

std::string SizeText(std::uint64_t w, std::uint64_t h) { return std::to_string(w) + "x" + std::to_string(h); }

// The bytes a PNG's image data inflates to: per row a filter byte and the packed pixels, per
// Adam7 pass when interlaced. Zero for a colour type and depth PNG does not have.
std::uint64_t PngImageDataBytes(const ImageHeader& h) {
    int channels = 0;
    switch (h.colorType) {
        case 0: channels = 1; break;  // grey
        case 2: channels = 3; break;  // RGB
        case 3: channels = 1; break;  // palette
        case 4: channels = 2; break;  // grey + alpha
        case 6: channels = 4; break;  // RGBA
        default: return 0;
    }
    if (h.bitDepth != 1 && h.bitDepth != 2 && h.bitDepth != 4 && h.bitDepth != 8 && h.bitDepth != 16) return 0;
    const std::uint64_t bitsPerPixel = std::uint64_t(channels) * h.bitDepth;
    auto rows = [&](std::uint64_t w, std::uint64_t rowCount) {
        if (w == 0 || rowCount == 0) return std::uint64_t{0};
        return rowCount * (1 + (w * bitsPerPixel + 7) / 8);
    };
    if (!h.interlaced) return rows(h.width, h.height);
    static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};  // x0, y0, dx, dy
    std::uint64_t total = 0;
    for (const auto& p : kPass) {
        std::uint64_t w = h.width > std::uint32_t(p[0]) ? (h.width - p[0] + p[2] - 1) / p[2] : 0;
        std::uint64_t n = h.height > std::uint32_t(p[1]) ? (h.height - p[1] + p[3] - 1) / p[3] : 0;
        total += rows(w, n);
    }
    return total;
}

// Inflates the PNG's IDAT stream into a small scratch buffer, counting, and stops as soon as it
// yields more than the declared picture needs. The decoder would inflate all of it (and warn).
bool PngInflatesWithin(std::span<const std::uint8_t> b, std::uint64_t limit, std::string& error) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        error = "cannot start inflating";
        return false;
    }
    std::uint8_t scratch[64 * 1024];
    std::uint64_t produced = 0;
    bool ended = false, ok = true, sawEnd = false;
    std::size_t at = 8;
    while (ok && at + 12 <= b.size()) {
        const std::uint32_t length = BigEndian32(&b[at]);
        const std::uint8_t* type = &b[at + 4];
        // The decoder does not stop at a chunk that runs past the end: it reads on for ever.
        if (length > b.size() - at - 12) {
            error = "a chunk is cut short by the end of the file";
            ok = false;
            break;
        }
        if (std::equal(type, type + 4, "IDAT")) {
            z.next_in = const_cast<Bytef*>(&b[at + 8]);
            z.avail_in = length;
            while (z.avail_in > 0 && !ended) {
                z.next_out = scratch;
                z.avail_out = sizeof scratch;
                int rc = inflate(&z, Z_NO_FLUSH);
                produced += sizeof scratch - z.avail_out;
                if (produced > limit) {
                    error = "its image data inflates to more than the " + std::to_string(limit) +
                            " bytes its size needs";
                    ok = false;
                    break;
                }
                if (rc == Z_STREAM_END) ended = true;
                else if (rc != Z_OK) {
                    error = "its image data is not a valid zlib stream";
                    ok = false;
                    break;
                }
            }
        } else if (std::equal(type, type + 4, "IEND")) {
            sawEnd = true;
            break;
        }
        at += 12 + std::size_t(length);
    }
    inflateEnd(&z);
    if (ok && !sawEnd) {
        error = "the file is cut short before its end chunk";
        ok = false;
    }
    return ok;
}

}  // namespace

std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits,
                                            std::string& error) {
    if (bytes.empty()) {
        error = "no bytes";
        return std::nullopt;
    }
    if (bytes.size() > limits.maxBytes || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = std::to_string(bytes.size()) + " bytes, over the " + std::to_string(limits.maxBytes) + "-byte cap";
        return std::nullopt;
    }
    const ImageHeader header = ReadImageHeader(bytes);
    if (header.type == ImageType::Unknown) {
        error = std::to_string(bytes.size()) + " bytes that are not a PNG or JPEG";
        return std::nullopt;
    }
    const std::int64_t capW = limits.maxWidth, capH = limits.maxHeight;
    if (header.width == 0 || header.height == 0 || header.width > capW || header.height > capH) {
        error = SizeText(header.width, header.height) + " pixels, allowed 1x1 to " +
                SizeText(std::max<std::int64_t>(capW, 0), std::max<std::int64_t>(capH, 0));
        return std::nullopt;
    }
    if (header.type == ImageType::Png) {
        const std::uint64_t needed = PngImageDataBytes(header);
        if (needed == 0) {
            error = "a PNG of colour type " + std::to_string(header.colorType) + " and depth " +
                    std::to_string(header.bitDepth);
            return std::nullopt;
        }
        if (!PngInflatesWithin(bytes, needed, error)) return std::nullopt;
    }

    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // Decode only the type the header showed: the generic loader would also try formats that
    // have no signature (TGA) and "succeed" on junk.
    SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, header.type == ImageType::Png ? "PNG" : "JPG");
    if (decoded == nullptr) {
        error = std::string("cannot decode: ") + IMG_GetError();
        return std::nullopt;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (argb == nullptr) {
        error = std::string("cannot convert: ") + SDL_GetError();
        return std::nullopt;
    }
    std::optional<DecodedPicture> picture;
    if (argb->w > capW || argb->h > capH || argb->w <= 0 || argb->h <= 0) {
        // The decoder disagreed with the header; trust neither.
        error = "decoded to " + SizeText(std::max(argb->w, 0), std::max(argb->h, 0)) + " pixels";
    } else if (SDL_LockSurface(argb) == 0) {
        picture.emplace();
        picture->width = argb->w;
        picture->height = argb->h;
        picture->argb.resize(std::size_t(argb->w) * argb->h);
        for (int y = 0; y < argb->h; ++y)
            std::memcpy(&picture->argb[std::size_t(y) * argb->w],
                        static_cast<const std::uint8_t*>(argb->pixels) + std::ptrdiff_t(y) * argb->pitch,
                        std::size_t(argb->w) * 4);
        SDL_UnlockSurface(argb);
    } else {
        error = std::string("cannot read the pixels: ") + SDL_GetError();
    }
    SDL_FreeSurface(argb);
    return picture;
}

namespace {

// One background thread for every picture decode, started on first use and joined at exit.
// Decodes are bounded (see DecodePicture), so a queue of them drains quickly.
class DecodeThread {
public:
    static DecodeThread& Get() {
        static DecodeThread thread;
        return thread;
    }
    void Push(std::weak_ptr<PictureDecodeOp> op) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(op));
            if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
        }
        wake_.notify_one();
    }
    ~DecodeThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (worker_.joinable()) worker_.join();
    }

private:
    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            std::shared_ptr<PictureDecodeOp> op = queue_.front().lock();
            queue_.pop_front();
            if (!op) continue;  // nobody waits for it any more
            lock.unlock();
            op->Run();
            op.reset();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::weak_ptr<PictureDecodeOp>> queue_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace

std::shared_ptr<PictureDecodeOp> PictureDecodeOp::Start(std::string bytes, PictureLimits limits) {
    auto op = std::make_shared<PictureDecodeOp>(std::move(bytes), limits);
    DecodeThread::Get().Push(op);
    return op;
}

void PictureDecodeOp::Run() {
    picture_ = DecodePicture(std::span(reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size()),
                             limits_, error_);
    bytes_.clear();
    bytes_.shrink_to_fit();
    done_.store(true, std::memory_order_release);
}

}  // namespace sky
