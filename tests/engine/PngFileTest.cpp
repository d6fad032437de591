// The PNG writer, read back by the picture library the game loads its art with.
#include "engine/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TestGame.h"

namespace sky {
namespace {

// Odd sizes, see-through pixels and neighbours that differ in every channel: each byte of the
// filtered rows has to come back as written.
TEST(PngFile, PicturesReadBackExactly) {
    test::TempDir dir;
    for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {64, 5}}) {
        std::vector<std::uint32_t> argb(std::size_t(w) * h);
        for (std::size_t i = 0; i < argb.size(); ++i)
            argb[i] = std::uint32_t(i * 2654435761u) ^ (i % 3 == 0 ? 0xff000000u : 0x00ff00ffu);
        std::string path = (dir.path() / ("p" + std::to_string(w) + ".png")).string(), error;
        ASSERT_TRUE(WritePngFile(path, argb.data(), w, h, error)) << error;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* back = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_EQ(back->w, w);
        ASSERT_EQ(back->h, h);
        for (int y = 0; y < h; ++y)
            EXPECT_EQ(std::memcmp(static_cast<unsigned char*>(back->pixels) + y * back->pitch, &argb[std::size_t(y) * w],
                                  std::size_t(w) * 4),
                      0)
                << w << "x" << h << " row " << y;
        SDL_FreeSurface(back);
    }
}

}  // namespace
}  // namespace sky
