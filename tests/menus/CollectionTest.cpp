// The collection screen: found slots invite a tap, revealed ones show at once, missing ones show a
// shadow, the panel settles.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "MenuGame.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/ResourceStore.h"
#include "engine/render/SpriteRenderer.h"
#include "menus/CollectionItem.h"
#include "menus/CollectionManage.h"

namespace sky {
namespace {

using test::MenuGame;

CollectionItem* Slot(MenuGame& g, const std::string& key) {
    for (auto* item : g.world().FindObjectsOfType<CollectionItem>(true))
        if (item->saveName == key) return item;
    return nullptr;
}

// The prefs are per data folder: set them between boot and the screen's first frame.
TEST(CollectionScreen, FoundSlotIsRevealedByATapAndRevealedSlotsShowAtOnce) {
    MenuGame g("collection");
    ASSERT_TRUE(g.booted);
    const std::string found = "Collection_e_01_1", revealed = "Collection_e_01_2", missing = "Collection_e_01_3";
    PlayerPrefs::Get().SetInt(found, 1);
    PlayerPrefs::Get().SetInt(revealed, 2);
    g.Frame();

    CollectionItem* r = Slot(g, revealed);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->gameObject()->parent()->GetComponent<SpriteRenderer>()->color.a, 0.0f);
    EXPECT_EQ(r->gameObject()->localScale(), Vec3(0.9f));
    EXPECT_FALSE(r->gameObject()->parent()->Find("vr")->activeSelf());
    EXPECT_FALSE(Slot(g, missing)->gameObject()->parent()->Find("vr")->activeSelf());
    // Three looks: a found slot keeps its gift box, a missing one shows the item's shadow.
    auto* shadow = Slot(g, missing);
    EXPECT_FLOAT_EQ(shadow->gameObject()->parent()->GetComponent<SpriteRenderer>()->color.a, 0.0f);
    EXPECT_EQ(shadow->GetComponent<SpriteRenderer>()->color, CollectionItem::kShadow);
    EXPECT_FLOAT_EQ(Slot(g, found)->gameObject()->parent()->GetComponent<SpriteRenderer>()->color.a, 1.0f);
    EXPECT_EQ(r->GetComponent<SpriteRenderer>()->color, Color::White());

    CollectionItem* f = Slot(g, found);
    GameObject* tapTarget = f->gameObject()->parent()->Find("vr");
    g.Run(0.6);
    EXPECT_FALSE(tapTarget->activeSelf());
    g.Run(0.2);
    EXPECT_TRUE(tapTarget->activeSelf());

    g.Run(1.2);  // the panel has dropped in and settled
    g.TapAt(g.Where("Slot_e_01_1"));
    EXPECT_EQ(PlayerPrefs::Get().GetInt(found), 2);
    EXPECT_FALSE(tapTarget->activeSelf());
    EXPECT_EQ(g.Count("add_aperture"), 1);
    g.Run(0.6);
    EXPECT_FLOAT_EQ(f->gameObject()->parent()->GetComponent<SpriteRenderer>()->color.a, 0.0f);
    EXPECT_NEAR(f->gameObject()->localScale().x, 0.9f, 1e-3);
    EXPECT_EQ(PlayerPrefs::Get().GetInt(missing), 0);
}

TEST(CollectionScreen, PanelRestsAtTheNearestHeightAndStaysWithinItsBand) {
    MenuGame g("collection");
    auto* screen = g.world().FindObjectOfType<CollectionManage>();
    ASSERT_NE(screen, nullptr);
    screen->nearPoints = {-7, -3, 1, 5, 7};
    EXPECT_FLOAT_EQ(screen->NearestRest(-4.4f), -3);
    EXPECT_FLOAT_EQ(screen->NearestRest(-1.0f), -3);  // a tie: the one listed first
    EXPECT_FLOAT_EQ(screen->NearestRest(6.2f), 7);

    g.Run(2);
    ASSERT_TRUE(screen->browsing());
    GameObject* panel = screen->collectionPanel;
    EXPECT_NEAR(panel->position().y, -7, 1e-3);
    g.Drag({640, 300}, {640, 100}, 8);  // up by about three units
    g.Run(1.5);
    float y = panel->position().y;
    EXPECT_TRUE(std::abs(y - -3) < 1e-3 || std::abs(y - 1) < 1e-3) << y;

    g.Drag({640, 60}, {640, 719}, 30, false);  // pulling down past the lower end
    EXPECT_LT(panel->position().y, -7.5f);
    EXPECT_GE(panel->position().y, -7 - 2.8f - 1e-3);
    g.input().PointerUp(0, {640, 719});
    g.Run(0.5);
    EXPECT_NEAR(panel->position().y, -7, 0.02);
}

TEST(CollectionScreen, BackButtonLeadsToTheMapScreen) {
    MenuGame g("collection");
    g.Run(1.8);
    g.Tap("BackButton");
    EXPECT_EQ(g.requests, std::vector<std::string>{"selectmap"});
    g.Run(1);
    EXPECT_EQ(g.world().activeScene().name, "selectmap");
}

// Each map's collectibles are stored under the key of one slot here.
TEST(CollectionScreen, EveryCollectibleOfTheMapsHasASlot) {
    std::set<std::string> slots;
    {
        MenuGame g("collection");
        for (auto* item : g.world().FindObjectsOfType<CollectionItem>(true)) slots.insert(item->saveName);
    }
    EXPECT_EQ(slots.size(), 18u);
    const std::regex key("\"saveName\"\\s*:\\s*\"([^\"]+)\"");
    for (int map = 1; map <= 6; ++map) {
        auto text = ReadFile(ResourceStore::DefaultContentDir() / "scenes" / ("e_0" + std::to_string(map) + ".json"));
        if (!text) continue;
        // The map's own items and the collectible templates it places.
        std::vector<std::string> documents{*text};
        const std::regex placed("\"template\"\\s*:\\s*\"(Prefabs/Map/Collection/[^\"]+)\"");
        for (std::sregex_iterator it(text->begin(), text->end(), placed), end; it != end; ++it)
            if (auto t = ReadFile(ResourceStore::DefaultContentDir() / "resources" / ((*it)[1].str() + ".json")))
                documents.push_back(*t);
        for (const std::string& doc : documents) {
            if (doc.find("CollectionFollow") == std::string::npos) continue;
            for (std::sregex_iterator it(doc.begin(), doc.end(), key), end; it != end; ++it)
                EXPECT_TRUE(slots.count((*it)[1])) << "map e_0" << map << " holds " << (*it)[1] << " without a slot";
        }
    }
}

}  // namespace
}  // namespace sky
