// Contact and visibility relays, and the wide-screen layout.
#include <gtest/gtest.h>

#include "TestGame.h"
#include "core/helpers/Detection.h"
#include "core/relays/Collider2DEvent.h"
#include "core/relays/VisibleEvent.h"
#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/Rigidbody2D.h"

namespace sky {
namespace {

TEST(RelayTest, GetAddsOnceAndTriggerEventsNameTheRelayObject) {
    test::TestGame game;
    ASSERT_TRUE(game.BootEmpty());
    World& w = game.world();
    GameObject* prop = w.CreateObject("Prop");
    prop->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    Collider2DEvent* relay = Collider2DEvent::Get(prop);
    EXPECT_EQ(Collider2DEvent::Get(prop), relay);
    EXPECT_EQ(prop->GetComponents<Collider2DEvent>().size(), 1u);

    GameObject* plane = w.CreateObject("Plane");
    plane->SetTag("Player");
    plane->SetPosition({5, 0, 0});
    plane->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    plane->AddComponent<BoxCollider2D>();

    std::vector<std::string> seen;
    int stays = 0;
    relay->Event_TriggerEnter2D.Add([&](GameObject* self, Collider2D* other) {
        seen.push_back(self->name() + "<" + other->gameObject()->tag());
    });
    int stayId = relay->Event_TriggerStay2D.Add([&](GameObject*, Collider2D*) { ++stays; });
    relay->Event_TriggerExit2D.Add([&](GameObject* self, Collider2D*) { seen.push_back(self->name() + ">"); });
    game.Run(0.1);
    EXPECT_TRUE(seen.empty());
    plane->SetPosition({0, 0, 0});  // moved by its transform, as the plane is
    game.Run(0.1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Prop<Player"}));
    EXPECT_GE(stays, 3);
    relay->Event_TriggerStay2D.Remove(stayId);
    int before = stays;
    game.Run(0.1);
    EXPECT_EQ(stays, before);
    plane->SetPosition({5, 0, 0});
    game.Run(0.1);
    EXPECT_EQ(seen.back(), "Prop>");
}

TEST(RelayTest, WideScreenStartsAboveTwoToOne) {
    struct Case {
        int w, h;
        bool wide;
    } cases[] = {{1800, 900, false}, {1890, 900, true}, {1950, 900, true}, {1280, 720, false}};
    for (const Case& c : cases) {
        Options o;
        o.width = c.w;
        o.height = c.h;
        test::TestGame game({}, o);
        ASSERT_TRUE(game.BootEmpty());
        GameObject* cam = game.world().CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        bool ran = false;
        Detection::IfWideScreen([&] { ran = true; });
        EXPECT_EQ(ran, c.wide) << c.w << "x" << c.h;
        GameObject* home = game.world().CreateObject("Home");
        home->SetLocalPosition({-300, 200, 1});
        Detection::AdjustForWideScreen(home, DetectionKind::Home);
        EXPECT_EQ(home->localPosition(), c.wide ? Vec3(50, 200, 1) : Vec3(-300, 200, 1));
    }
    World w;
    GameObject* probe = w.CreateObject("probe");
    Detection::ApplyWideLayout(probe, DetectionKind::AdClose);
    EXPECT_FLOAT_EQ(probe->localPosition().x, -432.3f);
    Detection::ApplyWideLayout(probe, static_cast<DetectionKind>(9));
    Detection::ApplyWideLayout(probe, DetectionKind::None);
    EXPECT_FLOAT_EQ(probe->localPosition().x, -432.3f);
}

}  // namespace
}  // namespace sky
