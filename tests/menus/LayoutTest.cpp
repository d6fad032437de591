// Every menu screen and every page opened over one, at 4:3, 16:9 and 2.2:1, in English and
// Chinese: once it has settled, every button and every interface label lies wholly on screen.
#include <gtest/gtest.h>

#include "LayoutCheck.h"
#include "MenuGame.h"
#include "core/MgrPrefab.h"
#include "engine/Platform.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourceStore.h"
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

// A screen laid out at one size follows the window to others: a touch script's size steps go
// through the display as a resized window does, and after each one has settled every button and
// label is on screen again. The sizes go back and forth across the wide-screen line, so a
// wide-screen move is undone and never made twice.
struct Resized {
    const char* scene;
    const char* page;  // a page opened over it before the first resize, or none
    bool hasButtons;
};

class Relayout : public ::testing::TestWithParam<std::tuple<Resized, const char*>> {};

TEST_P(Relayout, EverySizeChangeLaysTheScreenOutAgain) {
    const auto& [screen, lang] = GetParam();
    static const glm::ivec2 kSizes[] = {{1024, 768}, {2376, 1080}, {1024, 768}, {2376, 1080}, {1920, 1080}};
    test::TempDir dir;
    nlohmann::json script = nlohmann::json::array();
    for (std::size_t i = 0; i < std::size(kSizes); ++i)
        script.push_back({{"t", 2.0 * double(i + 1)}, {"size", {kSizes[i].x, kSizes[i].y}}});
    Options o;
    o.width = 1280;
    o.height = 720;
    o.inputFile = dir.Write("sizes.json", script).string();
    MenuGame g(screen.scene, lang, std::filesystem::path{}, o);
    ASSERT_TRUE(g.booted);
    if (screen.page) {
        if (std::string(screen.page) == "Prefabs/Rate/CenterRate") PlayerPrefs::Get().SetInt(CenterRate::kVisitsKey, 5);
        auto doc = g.world().GetSystem<ResourceStore>()->LoadTemplate(screen.page);
        ASSERT_TRUE(doc && g.Find("PromoUI"));
        g.Run(0.5);
        ASSERT_TRUE(UITools::AddChildFrom(g.Find("PromoUI"), *doc));
    }
    g.Run(1.9 - (screen.page ? 0.5 : 0));
    test::ExpectLaidOut(g.world(), {1280, 720}, std::string(screen.scene) + " at the start", screen.hasButtons);
    for (glm::ivec2 size : kSizes) {
        g.Run(2.0);
        Platform& platform = g.game->host->platform();
        ASSERT_EQ(glm::ivec2(platform.screenWidth, platform.screenHeight), size);
        test::ExpectLaidOut(g.world(), Vec2(size),
                            std::string(screen.scene) + " after a resize (" + lang + ")", screen.hasButtons);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Relayout,
                         ::testing::Combine(::testing::Values(Resized{"title", "Prefabs/Ad/AdView", true},
                                                              Resized{"selectmap", "Prefabs/Rate/CenterRate", true},
                                                              Resized{"selectplane", nullptr, false},
                                                              Resized{"collection", nullptr, true}),
                                            ::testing::Values("en", "zh-Hans")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).scene) +
                                    (std::string(std::get<1>(info.param)) == "en" ? "_en" : "_zh");
                         });

}  // namespace
}  // namespace sky
