// Every menu screen and every page opened over one, at 4:3, 16:9 and 2.2:1, in English and
// Chinese: once it has settled, every button and every interface label lies wholly on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "MenuGame.h"
#include "core/MgrPrefab.h"
#include "engine/BoxCollider2D.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourceStore.h"
#include "menus/MyDragObject.h"
#include "promo/AdButton.h"
#include "promo/AiAdPanel.h"
#include "promo/CenterRate.h"
#include "promo/PosterMove.h"
#include "ui/UILabel.h"
#include "ui/UIScrollView.h"
#include "ui/UITools.h"

namespace sky {
namespace {

using test::MenuGame;

struct Screen {
    int width, height;
    const char* lang;
};

std::string PathOf(const GameObject* o) {
    std::string path = o->name();
    for (const GameObject* p = o->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// Content that scrolls past the screen's edges by design (plane row, shelves, icon grid,
// posters), and promotion widgets waiting out of view for a feed.
bool Skipped(const GameObject* o) {
    for (; o; o = o->parent()) {
        if (o->GetComponent<MyDragObject>() || o->GetComponent<UIScrollView>() || o->GetComponent<PosterMove>())
            return true;
        if (auto* panel = o->GetComponent<AiAdPanel>(); panel && !panel->shown()) return true;
        if (auto* button = o->GetComponent<AdButton>(); button && !button->shown()) return true;
    }
    return false;
}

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

    // The camera nearest the top that draws the object's layer.
    static Camera* CameraFor(World& w, const GameObject& o) {
        Camera* best = nullptr;
        for (Camera* c : w.FindObjectsOfType<Camera>())
            if (c->IsActiveAndEnabled() && c->SeesLayer(o.layer()) && (!best || c->depth > best->depth)) best = c;
        return best;
    }

    // Fails for every corner of the box (world space) that the camera puts off screen.
    void ExpectOnScreen(World& w, const GameObject& o, const std::vector<Vec3>& corners, const std::string& what) {
        Camera* cam = CameraFor(w, o);
        ASSERT_TRUE(cam) << what;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Vec3& c : corners) {
            Vec3 s = cam->WorldToScreenPoint(c);
            x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
        }
        const float w0 = float(GetParam().width), h0 = float(GetParam().height), slack = 0.5f;
        std::ostringstream rect;
        rect << "[" << x0 << ", " << y0 << " .. " << x1 << ", " << y1 << "] on " << w0 << "x" << h0;
        EXPECT_TRUE(x0 >= -slack && y0 >= -slack && x1 <= w0 + slack && y1 <= h0 + slack)
            << what << " " << rect.str() << " (" << GetParam().lang << ")";
    }

    // Every button (a solid box collider smaller than the screen) and every interface label.
    void CheckScreen(MenuGame& g, const std::string& what, bool hasButtons = true) {
        World& w = g.world();
        int buttons = 0;
        for (BoxCollider2D* box : w.FindObjectsOfType<BoxCollider2D>()) {
            GameObject* o = box->gameObject();
            if (!box->enabled() || box->isTrigger() || Skipped(o)) continue;
            Vec2 half = box->size() * 0.5f, c = box->offset();
            std::vector<Vec3> corners;
            for (Vec2 d : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
                corners.push_back(o->TransformPoint(Vec3(c + d * half, 0)));
            Camera* cam = CameraFor(w, *o);
            if (!cam) continue;
            Vec3 a = cam->WorldToScreenPoint(corners[0]), b = cam->WorldToScreenPoint(corners[2]);
            // Backdrops and panels that catch taps across the screen are not buttons.
            if (std::abs(b.x - a.x) > 0.6f * GetParam().width || std::abs(b.y - a.y) > 0.6f * GetParam().height)
                continue;
            ++buttons;
            ExpectOnScreen(w, *o, corners, what + ": button " + PathOf(o));
        }
        if (hasButtons) EXPECT_GT(buttons, 0) << what;
        for (UILabel* label : w.FindObjectsOfType<UILabel>()) {
            GameObject* o = label->gameObject();
            if (!label->IsActiveAndEnabled() || label->text().empty() || Skipped(o)) continue;
            Bounds b = label->worldBounds();
            ExpectOnScreen(w, *o, {b.min, {b.max.x, b.min.y, b.min.z}, b.max, {b.min.x, b.max.y, b.min.z}},
                           what + ": label " + PathOf(o));
        }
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

}  // namespace
}  // namespace sky
