#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TextureCache.h"
#include "engine/PngSamples.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace sky {
namespace {

const std::string kDataDir = std::string(SKYHOP_TEST_DATA) + "/render/";

// Counts warning and error lines while alive.
class LogCounter {
public:
    LogCounter() : id_(Log::AddSink([this](LogLevel level, const std::string& line) {
                       if (level == LogLevel::Info) return;
                       ++count;
                       last = line;
                   })) {}
    ~LogCounter() { Log::RemoveSink(id_); }
    int count = 0;
    std::string last;

private:
    int id_;
};

std::unique_ptr<RenderDevice> Offscreen(int w, int h) {
    RenderDeviceDef def;
    def.width = w;
    def.height = h;
    return RenderDevice::Create(def);
}

// Draws the texture over the whole device on black and returns the picture.
std::vector<std::uint32_t> DrawFullScreen(RenderDevice& device, const TextureHandle& texture) {
    const glm::ivec2 s = device.Size();
    const glm::vec2 corners[4] = {{0, 0}, {s.x, 0}, {s.x, s.y}, {0, s.y}};
    device.BeginFrame({0, 0, 0, 1});
    EXPECT_TRUE(device.DrawTexture(texture, corners));
    device.EndFrame();
    return device.ReadPixels();
}

int Channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

TEST(RenderTextureCache, SizeBucketsGrowAtMostAnEighth) {
    EXPECT_EQ(TextureCache::SizeBucket(0), 0);
    for (int n = 1; n <= 5000; ++n) {
        const int b = TextureCache::SizeBucket(n);
        ASSERT_GE(b, n);
        ASSERT_LE(b, std::max(n + 7, n + n / 8)) << n;
        ASSERT_EQ(TextureCache::SizeBucket(b), b) << "bucket sizes are their own bucket, n=" << n;
    }
}

TEST(RenderTextureCache, SvgRasterisesAtBucketSizeWithStraightColours) {
    auto device = Offscreen(64, 32);
    ASSERT_NE(device, nullptr);
    TextureCache& cache = device->Textures();
    const std::string path = kDataDir + "two_tone.svg";

    TextureHandle svg = cache.GetSvg(path, 64, 32);
    ASSERT_TRUE(svg);
    EXPECT_EQ(svg->Width(), 64);
    EXPECT_EQ(svg->Height(), 32);
    EXPECT_EQ(svg->NaturalSize(), glm::vec2(40, 20));
    EXPECT_EQ(cache.GetSvg(path, 61, 30), svg) << "same bucket, same texture";
    TextureHandle big = cache.GetSvg(path, 72, 36);
    ASSERT_TRUE(big);
    EXPECT_NE(big, svg);
    EXPECT_EQ(big->Width(), 72);
    // A steady size is rasterised exactly, one such size per picture at a time: other steady sizes
    // of the same art share buckets, until nothing draws with the exact one any more.
    TextureHandle exact = cache.GetSvg(path, 61, 30, TextureCache::Fit::Exact);
    ASSERT_TRUE(exact);
    EXPECT_EQ(glm::ivec2(exact->Width(), exact->Height()), glm::ivec2(61, 30));
    EXPECT_EQ(cache.GetSvg(path, 61, 30, TextureCache::Fit::Exact), exact);
    EXPECT_EQ(cache.GetSvg(path, 63, 31, TextureCache::Fit::Exact), svg) << "another steady size: its bucket";
    const std::size_t cachedBytes = cache.CachedBytes();
    exact.reset();
    TextureHandle other = cache.GetSvg(path, 63, 31, TextureCache::Fit::Exact);
    ASSERT_TRUE(other);
    EXPECT_EQ(glm::ivec2(other->Width(), other->Height()), glm::ivec2(63, 31));
    EXPECT_EQ(cache.CachedBytes(), cachedBytes) << "exact sizes live as long as what draws them";
    other.reset();

    const std::vector<std::uint32_t> px = DrawFullScreen(*device, svg);
    ASSERT_EQ(px.size(), 64u * 32u);
    auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y) * 64 + x]; };
    EXPECT_EQ(at(16, 8) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(at(48, 8) & 0xFFFFFF, 0x0000FFu);
    // Half-transparent green over black: about 128. Premultiplied pixels taken as straight give 64.
    EXPECT_NEAR(Channel(at(32, 24), 8), 128, 8);
    EXPECT_EQ(Channel(at(32, 24), 16), 0);
}

// While GL starts the first frame is rehearsed: art it asks for is rasterised on workers and
// handed over, the same picture, when the frame is drawn for real.
TEST(RenderTextureCache, ArtAskedForWhileGlStartsIsRasterisedMeanwhile) {
    const std::string path = kDataDir + "two_tone.svg";
    auto reference = Offscreen(64, 32);
    ASSERT_NE(reference, nullptr);
    const std::vector<std::uint32_t> expected = DrawFullScreen(*reference, reference->Textures().GetSvg(path, 64, 32));

    LogCounter log;
    auto device = Offscreen(64, 32);
    ASSERT_NE(device, nullptr);
    device->WarmUp();
    TextureCache& cache = device->Textures();
    device->SetRehearsal(true);
    EXPECT_FALSE(cache.GetSvg(path, 64, 32)) << "on its way";
    EXPECT_FALSE(cache.GetSvg(path, 72, 36)) << "one job per document; drawn for real later";
    device->SetRehearsal(false);
    device->BeginFrame({0, 0, 0, 1});
    TextureHandle small = cache.GetSvg(path, 64, 32);
    TextureHandle big = cache.GetSvg(path, 72, 36);
    device->EndFrame();
    ASSERT_TRUE(small && big);
    EXPECT_EQ(small->Width(), 64);
    EXPECT_EQ(big->Width(), 72);
    EXPECT_EQ(cache.GetSvg(path, 64, 32), small) << "cached once handed over";
    EXPECT_EQ(DrawFullScreen(*device, small), expected);
    EXPECT_EQ(log.count, 0) << log.last;
}

// A picture is never rasterised with more pixels than can be on screen, and one of a single
// colour comes at its own size, whatever it covers: the sizes a huge sprite asks for are cheap.
TEST(RenderTextureCache, HugeRequestsAreHeldToWhatTheScreenCanShow) {
    auto device = Offscreen(64, 32);
    ASSERT_NE(device, nullptr);
    TextureCache& cache = device->Textures();
    TextureHandle picture = cache.GetSvg(kDataDir + "two_tone.svg", 8192, 7795);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 72) << "the screen's diagonal (71.6), bucketed";
    EXPECT_EQ(picture->Height(), 72);

    TextureHandle flat = cache.GetSvg(kDataDir + "flat.svg", 8192, 7795);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->PixelSize(), glm::vec2(40, 20));
    EXPECT_EQ(cache.GetSvg(kDataDir + "flat.svg", 3, 900), flat) << "one texture for every size";
    for (std::uint32_t p : DrawFullScreen(*device, flat)) ASSERT_EQ(p & 0xFFFFFF, 0x1D1B3Au);
    EXPECT_LE(cache.CachedBytes(), 72u * 72u * 4u + 40u * 20u * 4u);
}

// Besides the pictures something draws with, the cache keeps about a screen of pictures for
// later: past that the least recently used of those go, so a scene left long ago does not keep
// its pictures. A picture still held is neither dropped nor counted.
TEST(RenderTextureCache, KeepsAboutAScreenOfPicturesForLater) {
    auto device = Offscreen(1280, 720);
    ASSERT_NE(device, nullptr);
    TextureCache& cache = device->Textures();
    const std::string path = kDataDir + "two_tone.svg";
    const TextureHandle held = cache.GetSvg(path, 1280, 720);
    ASSERT_TRUE(held);
    std::size_t asked = 0;
    for (int w : {1024, 1152, 1408, 1536})
        for (int h : {512, 576, 640}) {
            TextureHandle picture = cache.GetSvg(path, w, h);
            ASSERT_TRUE(picture);
            asked += picture->ByteSize();
        }
    const std::size_t screen = 1280u * 720u * 4u;
    ASSERT_GT(asked, 5 * screen);
    // Give or take the newest, which stays whatever its size.
    EXPECT_LE(cache.CachedBytes() - held->ByteSize(), 2 * screen + screen / 4);
    EXPECT_GE(cache.CachedBytes() - held->ByteSize(), screen);
    EXPECT_EQ(cache.GetSvg(path, 1280, 720), held) << "held: still cached";
}

// A one-colour opaque picture over the whole screen as the frame's first draw (the sky) becomes
// the frame's clear colour: the same picture, tint included, and what follows draws over it.
TEST(RenderTextureCache, AScreenWideFlatPictureFirstIsTheClearColour) {
    auto device = Offscreen(64, 32);
    ASSERT_NE(device, nullptr);
    TextureHandle flat = device->Textures().GetSvg(kDataDir + "flat.svg", 64, 32);
    TextureHandle picture = device->Textures().GetSvg(kDataDir + "two_tone.svg", 32, 16);
    ASSERT_TRUE(flat && picture);
    const glm::vec2 screen[4] = {{-5, -5}, {70, -5}, {70, 40}, {-5, 40}};
    const glm::vec2 corner[4] = {{0, 0}, {32, 0}, {32, 16}, {0, 16}};
    const glm::vec4 tint{0.5f, 0.8f, 1.0f, 1.0f};
    device->BeginFrame({1, 0, 0, 1});
    EXPECT_TRUE(device->DrawTexture(flat, screen, {}, tint));
    EXPECT_TRUE(device->DrawTexture(picture, corner));
    device->EndFrame();
    const std::vector<std::uint32_t> px = device->ReadPixels();
    ASSERT_EQ(px.size(), 64u * 32u);
    const auto expect = [&](int v, float t) { return int(std::lround(float(v) * t)); };
    const std::uint32_t sky = px[20 * 64 + 48];
    EXPECT_EQ(Channel(sky, 16), expect(0x1D, 0.5f));
    EXPECT_EQ(Channel(sky, 8), expect(0x1B, 0.8f));
    EXPECT_EQ(Channel(sky, 0), 0x3A);
    EXPECT_EQ(px[4 * 64 + 8] & 0xFFFFFF, 0xFF0000u) << "the later picture is drawn over it";
}

TEST(RenderTextureCache, SvgNaturalSizeFallsBackToViewBox) {
    auto device = Offscreen(16, 16);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Textures().SvgNaturalSize(kDataDir + "viewbox_only.svg"), glm::vec2(30, 60));
    TextureHandle t = device->Textures().GetSvg(kDataDir + "viewbox_only.svg", 30, 60);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->NaturalSize(), glm::vec2(30, 60));
}

TEST(RenderTextureCache, BrokenOrMissingSvgGivesEmptyHandleAndLogsOnce) {
    auto device = Offscreen(16, 16);
    ASSERT_NE(device, nullptr);
    for (const char* name : {"broken.svg", "no_such_file.svg"}) {
        SCOPED_TRACE(name);
        LogCounter log;
        const std::string path = kDataDir + name;
        EXPECT_FALSE(device->Textures().GetSvg(path, 32, 32));
        EXPECT_FALSE(device->Textures().GetSvg(path, 64, 64));  // asked again next frame
        EXPECT_FALSE(device->Textures().SvgNaturalSize(path));
        EXPECT_EQ(log.count, 1);
    }
    EXPECT_FALSE(device->Textures().GetSvg(kDataDir + "two_tone.svg", 0, 10));
}

// Encodes a small picture, 8x4: left half orange, right half teal.
std::vector<std::uint8_t> Encode(bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect left{0, 0, 4, 4};
    SDL_Rect right{4, 0, 4, 4};
    SDL_FillRect(s, &left, 0xFFFF8000);
    SDL_FillRect(s, &right, 0xFF008080);
    std::vector<std::uint8_t> bytes(64 * 1024);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    const int result = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 95) : IMG_SavePNG_RW(s, rw, 0);
    EXPECT_EQ(result, 0) << IMG_GetError();
    bytes.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bytes;
}

TEST(RenderTextureCache, EncodedPngAndJpegDecodeWithTheirColours) {
    auto device = Offscreen(8, 4);
    ASSERT_NE(device, nullptr);
    for (bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "jpeg" : "png");
        const std::vector<std::uint8_t> bytes = Encode(jpeg);
        TextureHandle t = device->Textures().FromEncodedImage(bytes, bytes.size(), 8, 4);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Width(), 8);
        EXPECT_EQ(t->Height(), 4);
        const std::vector<std::uint32_t> px = DrawFullScreen(*device, t);
        ASSERT_EQ(px.size(), 32u);
        const int tolerance = jpeg ? 24 : 0;
        EXPECT_NEAR(Channel(px[8 + 1], 16), 0xFF, tolerance);
        EXPECT_NEAR(Channel(px[8 + 1], 8), 0x80, tolerance);
        EXPECT_NEAR(Channel(px[8 + 6], 16), 0x00, tolerance);
        EXPECT_NEAR(Channel(px[8 + 6], 0), 0x80, tolerance);
    }
}

TEST(RenderTextureCache, UntrustedBytesAreRejected) {
    auto device = Offscreen(16, 16);
    ASSERT_NE(device, nullptr);
    const std::vector<std::uint8_t> png = Encode(false);
    const std::vector<std::uint8_t> jpeg = Encode(true);

    // Honest signature and header, but a 100000 x 100000 picture in a few dozen bytes.
    std::vector<std::uint8_t> bomb(png.begin(), png.begin() + 33);
    const std::uint8_t huge[8] = {0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0};
    std::memcpy(&bomb[16], huge, 8);
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    // A chunk that claims more bytes than the file has, the end chunk still after it: the
    // decoder read on for ever (found by fuzzing).
    std::vector<std::uint8_t> overlong = png;
    const auto idat = std::search(overlong.begin(), overlong.end(), std::begin("IDAT"), std::begin("IDAT") + 4);
    ASSERT_NE(idat, overlong.end());
    idat[-2] = 0x7F;  // length's second byte: some 8 MB
    std::vector<std::uint8_t> jpegJunk = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
    jpegJunk.resize(200, 0xAB);
    const std::string html = "<html><body>502 Bad Gateway</body></html>";

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t maxBytes;
        int maxWidth, maxHeight;
        const char* reason;  // which guard must turn it away
    };
    const Case cases[] = {
        {"empty", {}, 1000, 64, 64, "no bytes"},
        {"over the byte cap", png, png.size() - 1, 64, 64, "byte cap"},
        {"wider than allowed", png, png.size(), 7, 64, "8x4 pixels"},
        {"taller than allowed", jpeg, jpeg.size(), 64, 3, "8x4 pixels"},
        // Must be stopped by the header, before the decoder allocates for it.
        {"declares a huge picture", bomb, 1000, 4096, 4096, "100000x100000 pixels"},
        {"truncated png", truncated, 1000, 64, 64, "cut short"},
        {"png chunk longer than the file", overlong, 1000, 64, 64, "cut short"},
        {"jpeg marker then junk", jpegJunk, 1000, 64, 64, "not a PNG or JPEG"},
        {"an error page", {html.begin(), html.end()}, 1000, 64, 64, "not a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCounter log;
        EXPECT_FALSE(device->Textures().FromEncodedImage(c.bytes, c.maxBytes, c.maxWidth, c.maxHeight));
        EXPECT_EQ(log.count, 1);
        EXPECT_NE(log.last.find(c.reason), std::string::npos) << log.last;
    }
}

// The decoder inflates all of a PNG's image data, however much more than the picture needs
// there is: a 1 MB file declaring 2048x2048 inflated to a gigabyte took seconds.
TEST(RenderTextureCache, PngWhoseDataInflatesPastItsSizeIsRefused) {
    auto device = Offscreen(16, 16);
    ASSERT_NE(device, nullptr);
    struct Case {
        const char* name;
        std::string png;
        bool accepted;
    };
    const Case cases[] = {
        {"2048x2048 RGBA", test::ZeroPng(2048, 2048), true},
        {"grey 16-bit interlaced", test::ZeroPng(5, 3, 0, 16, true), true},
        {"RGB interlaced", test::ZeroPng(9, 17, 2, 8, true), true},
        {"grey+alpha", test::ZeroPng(3, 1, 4), true},
        {"one byte more than the rows", test::ZeroPng(16, 16, 6, 8, false, test::PngRawBytes(16, 16, 4, 8, false) + 1),
         false},
        {"2048x2048 inflating to 1 GiB", test::ZeroPng(2048, 2048, 6, 8, false, std::uint64_t(1) << 30), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCounter log;
        TextureHandle t = device->Textures().FromEncodedImage(c.png, 2u << 20, 2048, 2048);
        EXPECT_EQ(bool(t), c.accepted) << log.last;
        if (c.accepted) continue;
        EXPECT_LT(c.png.size(), 1100000u);
        EXPECT_NE(log.last.find("inflates to more than"), std::string::npos) << log.last;
    }
}

TEST(RenderTextureCache, PicturesDecodeInTheBackgroundAndUploadOnTheDrawingThread) {
    auto device = Offscreen(8, 4);
    ASSERT_NE(device, nullptr);
    const std::vector<std::uint8_t> encoded = Encode(false);
    auto good = device->Textures().DecodeEncodedImage(std::string(encoded.begin(), encoded.end()), 1000, 8, 4);
    auto bomb = device->Textures().DecodeEncodedImage(
        test::ZeroPng(2048, 2048, 6, 8, false, std::uint64_t(1) << 30), 2u << 20, 2048, 2048);
    auto unwanted = device->Textures().DecodeEncodedImage(test::ZeroPng(64, 64), 1u << 20, 64, 64);
    unwanted.reset();  // dropped before it ran: skipped, and nothing is left behind
    for (int i = 0; i < 3000 && !(good->IsDone() && bomb->IsDone()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(good->IsDone() && bomb->IsDone());
    EXPECT_FALSE(bomb->picture());
    EXPECT_NE(bomb->error().find("inflates to more than"), std::string::npos) << bomb->error();
    ASSERT_TRUE(good->picture()) << good->error();
    TextureHandle t = device->Textures().FromDecodedImage(*good->picture());
    ASSERT_TRUE(t);
    const std::vector<std::uint32_t> px = DrawFullScreen(*device, t);
    ASSERT_EQ(px.size(), 32u);
    EXPECT_EQ(Channel(px[8 + 1], 16), 0xFF);
    EXPECT_EQ(Channel(px[8 + 6], 0), 0x80);
}

}  // namespace
}  // namespace sky
