// A small UI world for the toolkit's tests: a 1280x720 screen (1024x576 virtual pixels, 1.25
// screen pixels each), input, physics, optionally an offscreen device, and a UI root with its
// camera. Widgets are placed in
// virtual pixels; Screen() gives where a virtual point shows on screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/platform/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/World.h"
#include "ui/UIEventListener.h"
#include "ui/UIRoot.h"
#include "ui/UISprite.h"
#include "ui/UITools.h"

namespace sky::test {

struct UIFixture {
    // `draw`: also the shipped content and an offscreen device of the screen's size.
    explicit UIFixture(int width = 1280, int height = 720, bool draw = false) {
        platform = world.AddSystem(std::make_unique<Platform>());
        platform->screenWidth = width;
        platform->screenHeight = height;
        input = world.AddSystem(std::make_unique<Input>());
        world.AddSystem(std::make_unique<Physics2D>());
        if (draw) {
            world.AddSystem(std::make_unique<ResourceStore>(ResourceStore::DefaultContentDir()));
            render = world.AddSystem(
                std::make_unique<RenderSystem>(world, RenderDevice::Create({RenderMode::Offscreen, width, height})));
        }
        root = world.CreateObject("UI Root")->AddComponent<UIRoot>();
    }

    // A sprite widget with a box collider the size of the widget.
    GameObject* Widget(const std::string& name, Vec2 position, Vec2 size, int depth = 0, GameObject* parent = nullptr) {
        GameObject* o = UITools::AddChild(parent ? parent : root->gameObject(), name);
        o->SetLocalPosition({position, 0});
        auto* w = o->AddComponent<UISprite>();
        w->SetDimensions(size.x, size.y);
        w->SetDepth(depth);
        o->AddComponent<BoxCollider2D>()->SetSize(size);
        return o;
    }

    Vec2 Screen(Vec2 virtualPoint) const {
        Vec3 world = root->gameObject()->TransformPoint({virtualPoint, 0});
        return Vec2(root->uiCamera()->WorldToScreenPoint(world));
    }

    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
    }
    void Down(Vec2 virtualPoint, int finger = 0) { input->PointerDown(finger, Screen(virtualPoint)), Frame(); }
    void Move(Vec2 virtualPoint, int finger = 0) { input->PointerMove(finger, Screen(virtualPoint)), Frame(); }
    void Up(Vec2 virtualPoint, int finger = 0) { input->PointerUp(finger, Screen(virtualPoint)), Frame(); }
    void Tap(Vec2 virtualPoint, int finger = 0) { Down(virtualPoint, finger), Up(virtualPoint, finger); }

    World world;
    Platform* platform = nullptr;
    Input* input = nullptr;
    RenderSystem* render = nullptr;
    UIRoot* root = nullptr;
};

// Writes every event an object's listener hears as "name.press", "name.release", "name.click",
// "name.drag(dx,dy)".
struct EventTrace {
    std::vector<std::string> lines;
    void Listen(GameObject* o) {
        auto* l = UIEventListener::Get(o);
        std::string n = o->name();
        l->onPress.Add([this, n](GameObject*, bool down) { lines.push_back(n + (down ? ".press" : ".release")); });
        l->onClick.Add([this, n](GameObject*) { lines.push_back(n + ".click"); });
        l->onDrag.Add([this, n](GameObject*, Vec2 d) {
            lines.push_back(n + ".drag(" + std::to_string(int(std::lround(d.x))) + "," +
                            std::to_string(int(std::lround(d.y))) + ")");
        });
    }
};

}  // namespace sky::test
