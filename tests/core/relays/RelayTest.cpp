// Contact and visibility relays, and the wide-screen layout.
#include <gtest/gtest.h>

#include "TestGame.h"
#include "core/helpers/Detection.h"
#include "core/relays/Collider2DEvent.h"
#include "core/relays/VisibleEvent.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/platform/Display.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/physics/Rigidbody2D.h"

namespace sky {
namespace {

// The relay hands its listeners its own object first and the other collider second. A second Get
// on the same object must return the existing relay, or every contact would be reported twice.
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
    // Kinematic, so neither gravity nor the contact moves the plane; only the SetPosition calls
    // below do.
    plane->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    plane->AddComponent<BoxCollider2D>();

    // Entries read "Prop<Player" for an enter and "Prop>" for an exit, so one list checks the
    // names, the tag and the order together.
    std::vector<std::string> seen;
    int stays = 0;
    relay->Event_TriggerEnter2D.Add([&](GameObject* self, Collider2D* other) {
        seen.push_back(self->name() + "<" + other->gameObject()->tag());
    });
    // Add returns the id that Remove needs to take off this listener alone.
    int stayId = relay->Event_TriggerStay2D.Add([&](GameObject*, Collider2D*) { ++stays; });
    relay->Event_TriggerExit2D.Add([&](GameObject* self, Collider2D*) { seen.push_back(self->name() + ">"); });
    game.Run(0.1);
    EXPECT_TRUE(seen.empty());
    plane->SetPosition({0, 0, 0});  // moved by its transform, as the plane is
    game.Run(0.1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Prop<Player"}));
    EXPECT_GE(stays, 3);
    // Removed while the two still overlap: the contact goes on, but the count must not.
    relay->Event_TriggerStay2D.Remove(stayId);
    int before = stays;
    game.Run(0.1);
    EXPECT_EQ(stays, before);
    plane->SetPosition({5, 0, 0});
    game.Run(0.1);
    EXPECT_EQ(seen.back(), "Prop>");
}

// The limit is strict: 1800 / 900 is exactly 2 and not wide, while 1890 / 900 = 2.1 is. On a wide
// screen Home moves from x = -300 to 50 and keeps its y and z; otherwise it stays put.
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
    // ApplyWideLayout does not ask for the screen shape, so a world without a camera will do. A
    // kind outside the enum and None both leave the object where the AdClose layout put it.
    World w;
    GameObject* probe = w.CreateObject("probe");
    Detection::ApplyWideLayout(probe, DetectionKind::AdClose);
    EXPECT_FLOAT_EQ(probe->localPosition().x, -432.3f);
    Detection::ApplyWideLayout(probe, static_cast<DetectionKind>(9));
    Detection::ApplyWideLayout(probe, DetectionKind::None);
    EXPECT_FLOAT_EQ(probe->localPosition().x, -432.3f);
}

// A placement made once at the start is made again, by the same rules, each time the screen
// changes size: the wide-screen move is undone on a narrow screen, a nudge from the authored
// place never piles up, and a layout whose owner is gone is not run.
TEST(RelayTest, LayOutRunsAgainFromTheAuthoredPlaceOnEveryResize) {
    test::TestGame game;  // 1280x720
    ASSERT_TRUE(game.BootEmpty());
    World& w = game.world();
    GameObject* cam = w.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    GameObject* home = w.CreateObject("Home");
    home->SetLocalPosition({-300, 200, 1});
    GameObject* owner = w.CreateObject("Owner");
    int runs = 0;
    // The layout runs once right away and then after each change of size. It adds 1 to the current
    // y, so y stays 201 over all runs only because the listed objects are put back to their
    // authored place before each one.
    Detection::LayOut(*VisibleEvent::Get(owner), {home}, [&] {
        ++runs;
        Detection::AdjustForWideScreen(home, DetectionKind::Home);
        home->SetLocalPosition(home->localPosition() + Vec3(0, 1, 0));
    });
    EXPECT_EQ(home->localPosition(), Vec3(-300, 201, 1));
    Display* display = Display::Of(w);
    ASSERT_TRUE(display);
    struct Step {
        int w, h;
        Vec3 home;
        int runs;
    };
    // 2376 / 1080 = 2.2 is wide and 1024 / 768 = 1.33 is not. The last step asks for the size
    // already set, so the count stays at 4.
    for (const Step& s : {Step{2376, 1080, {50, 201, 1}, 2}, Step{1024, 768, {-300, 201, 1}, 3},
                          Step{2376, 1080, {50, 201, 1}, 4}, Step{2376, 1080, {50, 201, 1}, 4}}) {
        // The request is checked only after a frame has run, when the new size has reached the
        // platform and the layout.
        display->RequestSize({s.w, s.h});
        game.host->Frame(1.0f / 60);
        EXPECT_EQ(game.host->platform().screenWidth, s.w);
        EXPECT_EQ(game.host->platform().screenHeight, s.h);
        EXPECT_EQ(home->localPosition(), s.home) << s.w << "x" << s.h;
        EXPECT_EQ(runs, s.runs) << s.w << "x" << s.h;
    }
    w.Destroy(owner);
    // This frame lets the destruction finish before the size changes.
    game.host->Frame(1.0f / 60);
    display->RequestSize({1024, 768});
    game.host->Frame(1.0f / 60);
    EXPECT_EQ(runs, 4);
    // Home keeps its wide-screen place on the narrow screen: without its owner, the layout neither
    // runs nor puts anything back.
    EXPECT_EQ(home->localPosition(), Vec3(50, 201, 1));
}

}  // namespace
}  // namespace sky
