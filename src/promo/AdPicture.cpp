/*
 * Fetches a picture by URL, retries failures and turns the bytes into a texture. Load clears the
 * result and starts Run on the owner; Run waits for the download and then takes one of two paths.
 * With a render device the decode runs in the background and FinishDecode makes the texture;
 * without one Decode keeps the bytes and the size from the header. The steps share one
 * AdPictureResult, whose attempts field also drives the loop.
 */
#include "promo/AdPicture.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/platform/Network.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/core/World.h"
#include "promo/AdFeedLoader.h"
#include "promo/AdServer.h"

namespace sky {
namespace {

// Both formats store these numbers high byte first: the bytes 01 00 give 256.
std::uint32_t Be16(const unsigned char* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t Be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The size a PNG or JPEG declares, read without decoding; used only when there is no device to
// decode on, so the same picture is accepted or refused with or without one.
std::optional<std::pair<std::uint32_t, std::uint32_t>> DeclaredSize(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the signature (8), the first chunk's length and type (4 each) and the width
    // and height (4 each), so the reads below stay inside the buffer.
    if (n >= 24 && std::equal(kPng, kPng + 8, b)) {
        if (!std::equal(b + 12, b + 16, "IHDR")) return std::nullopt;
        return std::pair{Be32(b + 16), Be32(b + 20)};
    }
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    // JPEG: marker segments up to the first start-of-frame.
    std::size_t i = 2;
    while (i + 1 < n) {
        if (b[i] != 0xFF) return std::nullopt;
        const unsigned char marker = b[i + 1];
        // A marker may be preceded by extra 0xFF fill bytes; stepping one byte lets the next 0xFF
        // introduce it.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        i += 2;
        // These markers stand alone, with no length field to skip.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        // End of image or start of scan before any frame header leaves the size unknown; the last
        // test keeps the two length bytes inside the buffer.
        if (marker == 0xD9 || marker == 0xDA || i + 2 > n) return std::nullopt;
        const std::uint32_t length = Be16(b + i);
        if (length < 2) return std::nullopt;
        // 0xC4, 0xC8 and 0xCC lie in the start-of-frame range but are not frame headers, so they
        // are skipped like other segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || i + 7 > n) return std::nullopt;
            // After the length come a precision byte, the height and then the width. The bytes 00
            // 11 08 01 00 02 00 give height 256 and width 512, returned as {512, 256}.
            return std::pair{Be16(b + i + 5), Be16(b + i + 3)};
        }
        // The length counts its own two bytes but not the marker, and i already stands on it:
        // length 16 at i = 4 leads to the next marker at 20. An overlong length ends the loop.
        i += length;
    }
    return std::nullopt;
}

}  // namespace

RoutineHandle AdPicture::Load(Component& owner, std::string url, int attempts, AdPictureResult& out) {
    // Cleared before the routine starts, because Run counts its attempts in this same object and a
    // reload must begin at zero.
    out = {};
    return owner.StartRoutine(Run(owner, std::move(url), attempts, out));
}

Routine AdPicture::Run(Component& owner, std::string url, int attempts, AdPictureResult& out) {
    // Zero or a negative count still makes one request.
    attempts = std::max(1, attempts);
    while (out.attempts < attempts) {
        ++out.attempts;
        auto op = AdFeedLoader::RequestPicture(owner.world(), url);
        // No request was made, so repeating it is pointless; the attempt is counted all the same.
        if (!op) {
            out.error = "not requested";
            Log::Warning("promo: picture " + url + " not requested; giving up");
            co_return;
        }
        co_await WaitFor(op);
        if (op->result().ok) {
            // Decoded off the frame loop: a hostile picture can take long even within the caps.
            std::shared_ptr<PictureDecodeOp> decode = StartDecode(owner.world(), op->result().body);
            if (decode) {
                co_await WaitFor(decode);
                // A picture that fails to decode falls through to the warning and uses up an
                // attempt, just like a failed download. Two failures followed by a success leave
                // out.attempts at 3.
                if (FinishDecode(owner.world(), *decode, out)) co_return;
            } else if (Decode(owner.world(), op->result().body, out)) {
                co_return;
            }
        } else {
            out.error = op->error();
        }
        Log::Warning("promo: picture " + url + " failed (attempt " + std::to_string(out.attempts) + " of " +
                     std::to_string(attempts) + "): " + out.error);
    }
}

namespace {
RenderDevice* DeviceOf(World& world) {
    auto* render = world.GetSystem<RenderSystem>();
    return render ? render->device() : nullptr;
}
}  // namespace

std::shared_ptr<PictureDecodeOp> AdPicture::StartDecode(World& world, std::string_view bytes) {
    RenderDevice* device = DeviceOf(world);
    if (!device) return nullptr;
    // The decode outlives this call, so it gets its own copy of the bytes rather than the caller's
    // view.
    return device->Textures().DecodeEncodedImage(std::string(bytes), AdServer::kPictureMaxBytes,
                                                 AdServer::kPictureMaxSide, AdServer::kPictureMaxSide);
}

bool AdPicture::FinishDecode(World& world, const PictureDecodeOp& decode, AdPictureResult& out) {
    // Looked up again because frames have passed since StartDecode; if the device is gone, the
    // texture stays empty and the attempt fails.
    RenderDevice* device = DeviceOf(world);
    TextureHandle texture;
    if (decode.picture() && device) texture = device->Textures().FromDecodedImage(*decode.picture());
    if (!texture) {
        out.error = "not a usable PNG or JPEG (" + (decode.error().empty() ? "no device" : decode.error()) + ")";
        return false;
    }
    out.width = texture->Width();
    out.height = texture->Height();
    out.texture = std::move(texture);
    out.ok = true;
    out.error.clear();
    return true;
}

bool AdPicture::Decode(World& world, std::string_view bytes, AdPictureResult& out) {
    auto* render = world.GetSystem<RenderSystem>();
    // Decodes within this call when there is a device, unlike the StartDecode path, so the caller
    // waits for the whole picture.
    if (RenderDevice* device = render ? render->device() : nullptr) {
        // The cache checks the same caps and logs its own reason.
        TextureHandle texture = device->Textures().FromEncodedImage(bytes, AdServer::kPictureMaxBytes,
                                                                    AdServer::kPictureMaxSide, AdServer::kPictureMaxSide);
        if (!texture) {
            out.error = "not a usable PNG or JPEG";
            return false;
        }
        out.width = texture->Width();
        out.height = texture->Height();
        out.texture = std::move(texture);
    } else {
        const auto size = DeclaredSize(bytes);
        if (!size) {
            out.error = "not a PNG or JPEG";
            return false;
        }
        const auto [w, h] = *size;
        const auto side = static_cast<std::uint32_t>(AdServer::kPictureMaxSide);
        // The sides are compared unsigned, before the casts to int below, so a huge declared size
        // cannot pass as a negative number.
        if (w == 0 || h == 0 || w > side || h > side || bytes.size() > AdServer::kPictureMaxBytes) {
            out.error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels and " +
                        std::to_string(bytes.size()) + " bytes is over the caps";
            return false;
        }
        out.width = static_cast<int>(w);
        out.height = static_cast<int>(h);
        out.bytes = std::string(bytes);
    }
    out.ok = true;
    // Clears the reason left by an earlier failed attempt.
    out.error.clear();
    return true;
}

}  // namespace sky
