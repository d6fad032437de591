#include "engine/render/OverdrawCut.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>
#include <vector>

namespace sky {
namespace {

using Keep = OverdrawCut::Keep;

OverdrawCut::Shape Quad(ScreenBox box, bool opaque = false) { return {box, true, opaque, std::nullopt}; }

float Area(const ScreenBox& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }

// A background and one shape drawn over it: what is kept of the background.
TEST(OverdrawCutTest, LaterOpaqueUprightQuadsHideWhatTheyCoverAndNothingElse) {
    const ScreenBox back{0, 0, 400, 300};
    struct Case {
        std::string what;
        OverdrawCut::Shape cover;
        Keep expected;
        float keptArea;  // of the background's pieces
    };
    const std::vector<Case> cases = {
        {"covers it all", Quad({-10, -10, 410, 310}, true), Keep::Hidden, 0},
        {"covers the lower half", Quad({0, 150, 400, 300}, true), Keep::Pieces, 400 * 150},
        {"a hole in the middle", Quad({100, 100, 200, 200}, true), Keep::Pieces, 400 * 300 - 100 * 100},
        {"blended: hides nothing", Quad({-10, -10, 410, 310}, false), Keep::Whole, 0},
        {"too small to bother", Quad({10, 10, 60, 60}, true), Keep::Whole, 0},
        {"turned: not a cover", {{-10, -10, 410, 310}, false, true, std::nullopt}, Keep::Whole, 0},
        {"clipped to the left half", {{-10, -10, 410, 310}, true, true, ScreenBox{0, 0, 200, 300}}, Keep::Pieces,
         200 * 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverdrawCut cut;
        const std::vector<OverdrawCut::Shape> shapes = {Quad(back), c.cover};
        const auto kept = cut.Cut(shapes);
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(kept[0].keep, c.expected);
        EXPECT_EQ(kept[1].keep, Keep::Whole);  // nothing is drawn after the cover
        if (c.expected != Keep::Pieces) continue;
        float area = 0;
        ScreenBox hole = c.cover.bounds;
        if (c.cover.scissor) hole = *c.cover.scissor;
        for (const ScreenBox& p : cut.pieces().subspan(kept[0].first, kept[0].count)) {
            area += Area(p);
            EXPECT_TRUE(back.Contains(p));
            EXPECT_FALSE(hole.Overlaps(p));
        }
        EXPECT_FLOAT_EQ(area, c.keptArea);  // pieces neither overlap nor leave gaps
    }
}

TEST(OverdrawCutTest, OnlyLaterCoversCountAndOtherShapesGoOnlyWhenWhollyHidden) {
    OverdrawCut cut;
    const OverdrawCut::Shape triangle{{50, 50, 150, 150}, false, false, std::nullopt};
    const OverdrawCut::Shape wide{{50, 50, 450, 150}, false, false, std::nullopt};
    const std::vector<OverdrawCut::Shape> shapes = {Quad({0, 0, 300, 300}, true), triangle, wide,
                                                    Quad({0, 0, 300, 300}, true), Quad({0, 0, 300, 300})};
    const auto kept = cut.Cut(shapes);
    EXPECT_EQ(kept[0].keep, Keep::Hidden);  // the same picture drawn again over it
    EXPECT_EQ(kept[1].keep, Keep::Hidden);
    EXPECT_EQ(kept[2].keep, Keep::Whole);  // reaches out of the cover: drawn whole
    EXPECT_EQ(kept[3].keep, Keep::Whole);  // the cover itself; what is blended after it shows
    EXPECT_EQ(kept[4].keep, Keep::Whole);
}

// A piece of a quad takes the texture coordinates the whole quad has there, whatever the corner
// order and however the picture is flipped.
TEST(OverdrawCutTest, PiecesKeepTheWholeQuadsTextureCoordinates) {
    const glm::vec2 corners[4] = {{100, 0}, {0, 0}, {0, 50}, {100, 50}};  // flipped in x
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const auto whole = OverdrawCut::UprightBox(corners);
    ASSERT_TRUE(whole);
    glm::vec2 at[4], uv[4];
    OverdrawCut::PieceCorners(corners, uvs, *whole, {25, 10, 50, 50}, at, uv);
    EXPECT_EQ(at[0], glm::vec2(50, 10));
    EXPECT_LT(glm::distance(uv[0], glm::vec2(0.5f, 0.2f)), 1e-6f);
    EXPECT_EQ(at[2], glm::vec2(25, 50));
    EXPECT_LT(glm::distance(uv[2], glm::vec2(0.75f, 1.0f)), 1e-6f);

    const glm::vec2 sheared[4] = {{0, 0}, {100, 0}, {110, 50}, {10, 50}};
    EXPECT_FALSE(OverdrawCut::UprightBox(sheared));
}

}  // namespace
}  // namespace sky
