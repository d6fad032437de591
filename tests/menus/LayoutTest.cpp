// Every menu screen and every page opened over one, at 4:3, 16:9 and 2.2:1, in English and
// Chinese: once it has settled, every button and every interface label lies wholly on screen.
#include <gtest/gtest.h>

#include "LayoutCheck.h"
#include "MenuGame.h"
#include "core/MgrPrefab.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/ResourceStore.h"
#include "promo/CenterRate.h"
#include "ui/UITools.h"

namespace sky {
namespace {

using test::MenuGame;

struct Screen {
    int width, height;
    const char* lang;
};

class Layout : public ::testing::TestWithParam<Screen> {
protected:
    std::unique_ptr<MenuGame> Start(const std::string& scene) {
        Options o;
        o.width = GetParam().width;
        o.height = GetParam().height;
        auto g = std::make_unique<MenuGame>(scene, GetParam().lang, std::filesystem::path{}, o);
        EXPECT_TRUE(g->booted) << scene;
        return g;
    }

    void CheckScreen(MenuGame& g, const std::string& what, bool hasButtons = true) {
        test::ExpectLaidOut(g.world(), Vec2(float(GetParam().width), float(GetParam().height)),
                            what + " (" + GetParam().lang + ")", hasButtons);
    }

    // A copy of a resource template under the scene's UI root, checked, then removed.
    void CheckPage(MenuGame& g, const std::string& path) {
        auto doc = g.world().GetSystem<ResourceStore>()->LoadTemplate(path);
        ASSERT_TRUE(doc) << path;
        GameObject* root = g.Find("PromoUI");
        ASSERT_TRUE(root);
        GameObject* page = UITools::AddChildFrom(root, *doc);
        ASSERT_TRUE(page) << path;
        g.Run(1.5);
        CheckScreen(g, path);
        g.world().Destroy(page);
        g.Frame();
    }

    bool chinese() const { return std::string(GetParam().lang) == "zh-Hans"; }
};

TEST_P(Layout, TitleAndThePagesOverIt) {
    auto g = Start("title");
    g->Run(2.0);
    CheckScreen(*g, "title");
    CheckPage(*g, chinese() ? "privacy_chinese" : "privacy_english");
    CheckPage(*g, chinese() ? "contactus_cn" : "contactus_en");
    CheckPage(*g, "Prefabs/Ad/AdView");
    CheckPage(*g, "Prefabs/Confirm/ConfirmView");
    GameObject* gate = App::Prefab()->ShowParentGate([] {});
    ASSERT_TRUE(gate);
    g->Run(1.5);
    CheckScreen(*g, "parental gate");
}

TEST_P(Layout, MapChoiceAndItsRatingDialog) {
    auto g = Start("selectmap");
    g->Run(3.0);
    CheckScreen(*g, "selectmap");
    PlayerPrefs::Get().SetInt(CenterRate::kVisitsKey, 5);
    CheckPage(*g, "Prefabs/Rate/CenterRate");
}

TEST_P(Layout, PlaneChoice) {
    auto g = Start("selectplane");
    g->Run(3.0);
    CheckScreen(*g, "selectplane", false);  // its planes scroll
}

TEST_P(Layout, Collection) {
    auto g = Start("collection");
    g->Run(2.5);
    CheckScreen(*g, "collection");
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout,
                         ::testing::Values(Screen{1024, 768, "en"}, Screen{1024, 768, "zh-Hans"},
                                           Screen{1920, 1080, "en"}, Screen{1920, 1080, "zh-Hans"},
                                           Screen{2376, 1080, "en"}, Screen{2376, 1080, "zh-Hans"}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    (std::string(info.param.lang) == "en" ? "_en" : "_zh");
                         });

// A screen laid out at one size follows the window to others by the same rules as at the
// start: a touch script's size steps go through the display as a resized window does, and once
// each has settled every button and label is where a game started at that size puts it (and on
// screen). The sizes go back and forth across the wide-screen line, so a wide-screen move is
// undone and never made twice.
struct Resized {
    const char* scene;
    const char* page;  // a page opened over it before the first resize, or none
    bool hasButtons;
    bool allOnScreen = true;  // false where scenery with colliders scrolls past (a map)
};

class Relayout : public ::testing::TestWithParam<std::tuple<Resized, const char*>> {
protected:
    static constexpr double kPageAt = 0.5, kFirstLook = 1.9, kStepGap = 2.0;

    // A game of the parameter's scene and language at `size`, with its page opened at kPageAt,
    // run to `seconds`; `sizes` are size steps, one every kStepGap seconds.
    std::unique_ptr<MenuGame> Play(glm::ivec2 size, const std::vector<glm::ivec2>& sizes, test::TempDir& dir) {
        const auto& [screen, lang] = GetParam();
        Options o;
        o.width = size.x;
        o.height = size.y;
        o.seed = 7;
        nlohmann::json script = nlohmann::json::array();
        for (std::size_t i = 0; i < sizes.size(); ++i)
            script.push_back({{"t", kStepGap * double(i + 1)}, {"size", {sizes[i].x, sizes[i].y}}});
        if (!sizes.empty()) o.inputFile = dir.Write("sizes.json", script).string();
        auto g = std::make_unique<MenuGame>(screen.scene, lang, std::filesystem::path{}, o);
        EXPECT_TRUE(g->booted);
        g->Run(kPageAt);
        if (screen.page) {
            if (std::string(screen.page) == "Prefabs/Rate/CenterRate")
                PlayerPrefs::Get().SetInt(CenterRate::kVisitsKey, 5);
            auto doc = g->world().GetSystem<ResourceStore>()->LoadTemplate(screen.page);
            EXPECT_TRUE(doc && g->Find("PromoUI") && UITools::AddChildFrom(g->Find("PromoUI"), *doc));
        }
        return g;
    }
};

TEST_P(Relayout, EverySizeChangeLaysTheScreenOutAsAStartAtThatSize) {
    const auto& [screen, lang] = GetParam();
    const std::vector<glm::ivec2> sizes = {{1024, 768}, {2376, 1080}, {1024, 768}, {2376, 1080}, {1920, 1080}};
    test::TempDir dir;
    std::vector<std::map<std::string, test::ScreenBox>> seen;
    {
        auto g = Play({1280, 720}, sizes, dir);
        g->Run(kFirstLook - kPageAt);
        if (screen.allOnScreen)
            test::ExpectLaidOut(g->world(), {1280, 720}, std::string(screen.scene) + " at the start", screen.hasButtons);
        for (glm::ivec2 size : sizes) {
            g->Run(kStepGap);
            Platform& platform = g->game->host->platform();
            ASSERT_EQ(glm::ivec2(platform.screenWidth, platform.screenHeight), size);
            if (screen.allOnScreen)
                test::ExpectLaidOut(g->world(), Vec2(size), std::string(screen.scene) + " after a resize (" + lang + ")",
                                    screen.hasButtons);
            seen.push_back(test::LaidOut(g->world(), Vec2(size)));
        }
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        auto fresh = Play(sizes[i], {}, dir);
        fresh->Run(kFirstLook + kStepGap * double(i + 1) - kPageAt);
        const std::string at = std::to_string(sizes[i].x) + "x" + std::to_string(sizes[i].y) + " (" + lang + ")";
        for (const auto& [name, box] : test::LaidOut(fresh->world(), Vec2(sizes[i]))) {
            auto it = seen[i].find(name);
            if (it == seen[i].end()) {
                ADD_FAILURE() << screen.scene << " resized to " << at << " has no " << name;
                continue;
            }
            const test::ScreenBox& got = it->second;
            const float off = std::max({std::abs(got.x0 - box.x0), std::abs(got.y0 - box.y0), std::abs(got.x1 - box.x1),
                                        std::abs(got.y1 - box.y1)});
            EXPECT_LT(off, 1.0f) << screen.scene << " resized to " << at << ": " << name << " at " << got
                                 << ", started there at " << box;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Relayout,
                         ::testing::Combine(::testing::Values(Resized{"title", "Prefabs/Ad/AdView", true},
                                                              Resized{"selectmap", "Prefabs/Rate/CenterRate", true},
                                                              Resized{"selectplane", nullptr, false},
                                                              Resized{"collection", nullptr, true},
                                                              Resized{"e_01", nullptr, true, false}),
                                            ::testing::Values("en", "zh-Hans")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).scene) +
                                    (std::string(std::get<1>(info.param)) == "en" ? "_en" : "_zh");
                         });

}  // namespace
}  // namespace sky
