// One offscreen 1280x720 frame of 500 sprites through the render system, beside the same 500
// textured quads drawn with bare SDL2 calls on a software renderer: the floor our layer sits on.
// BM_RenderSystemSprites reports `ratio`, its frame time over the floor's.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/RenderDevice.h"
#include "engine/RenderSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextureCache.h"
#include "engine/World.h"

namespace sky {
namespace {

constexpr int kSprites = 500;
constexpr int kWidth = 1280, kHeight = 720;
const char* const kArt[] = {"Textures/Demo/cloud", "Textures/Demo/hill", "Textures/Demo/sun",
                            "Textures/Demo/plane", "Textures/Demo/sparkle"};

// The demo's camera and 500 sprites spread over three depths, turned and sized at random
// (seeded), all on screen.
struct SpriteScene {
    explicit SpriteScene(bool withDevice) {
        std::unique_ptr<RenderDevice> device;
        if (withDevice) {
            RenderDeviceDef def;
            def.width = kWidth;
            def.height = kHeight;
            device = RenderDevice::Create(def);
        }
        system = world.AddSystem(std::make_unique<RenderSystem>(world, std::move(device)));
        GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        Random::Seed(500);
        for (int i = 0; i < kSprites; ++i) {
            float z = float(i % 3) * 7.5f;  // 0, 7.5, 15
            Vec2 half = camera->HalfExtentsAt(z + 10) * 0.85f;
            GameObject* o = world.CreateObject("s");
            o->SetPosition({Random::Range(-half.x, half.x), Random::Range(-half.y, half.y), z});
            o->SetEulerAngles({0, 0, Random::Range(0.0f, 360.0f)});
            auto* s = o->AddComponent<SpriteRenderer>();
            s->sprite = kArt[i % 5];
            s->size = {Random::Range(0.8f, 2.0f), 0};
            sprites.push_back(s);
        }
    }
    World world;
    RenderSystem* system;
    Camera* camera;
    std::vector<SpriteRenderer*> sprites;
};

// The same quads (screen corners, texture size as the sprite would ask) with nothing but SDL.
class BareSdl {
public:
    BareSdl() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        SpriteScene layout(false);
        layout.world.Step(1.0f / 60);
        const CameraView view = layout.camera->View();
        for (SpriteRenderer* s : layout.sprites) {
            Vec2 size = s->localSize();
            glm::mat4 m = s->gameObject()->localToWorld();
            Quad q;
            const Vec2 local[4] = {{-size.x / 2, size.y / 2}, {size.x / 2, size.y / 2}, {size.x / 2, -size.y / 2},
                                   {-size.x / 2, -size.y / 2}};
            const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 4; ++i) {
                Vec3 p = view.WorldToScreenPoint(Vec3(m * Vec4(local[i], 0, 1)));
                q.v[i] = {{p.x, p.y}, {255, 255, 255, 255}, {uv[i].x, uv[i].y}};
            }
            float w = glm::length(Vec2(q.v[1].position.x - q.v[0].position.x, q.v[1].position.y - q.v[0].position.y));
            float h = glm::length(Vec2(q.v[3].position.x - q.v[0].position.x, q.v[3].position.y - q.v[0].position.y));
            q.texture = Texture(TextureCache::SizeBucket(int(w) + 1), TextureCache::SizeBucket(int(h) + 1));
            quads_.push_back(q);
        }
    }
    ~BareSdl() {
        for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    void Frame() {
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetRenderDrawColor(renderer_, 140, 204, 242, 255);
        SDL_RenderClear(renderer_);
        for (const Quad& q : quads_) SDL_RenderGeometry(renderer_, q.texture, q.v, 4, indices, 6);
        SDL_RenderFlush(renderer_);
    }

private:
    struct Quad {
        SDL_Vertex v[4];
        SDL_Texture* texture;
    };
    // A disc on a clear ground, like the art: opaque middle, transparent corners.
    SDL_Texture* Texture(int w, int h) {
        std::vector<std::uint32_t> px(std::size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
                px[std::size_t(y) * w + x] = dx * dx + dy * dy < 0.25f ? 0xFFE04040u : 0u;
            }
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        textures_.push_back(t);
        return t;
    }
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::vector<Quad> quads_;
    std::vector<SDL_Texture*> textures_;
};

template <class F>
double SecondsPerFrame(F&& frame, int frames) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_RenderSystemSprites(benchmark::State& state) {
    SpriteScene scene(true);
    if (!scene.system->device()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    scene.world.Step(1.0f / 60);  // rasterises the art once
    for (auto _ : state) scene.world.Step(1.0f / 60);

    // Floor and ours timed back to back, in turns, so machine load hits both alike.
    BareSdl floor;
    double ours = 0, bare = 0;
    for (int round = 0; round < 5; ++round) {
        bare += SecondsPerFrame([&] { floor.Frame(); }, 10);
        ours += SecondsPerFrame([&] { scene.world.Step(1.0f / 60); }, 10);
    }
    state.counters["ratio"] = ours / bare;
    state.counters["sprites"] = kSprites;
}
BENCHMARK(BM_RenderSystemSprites)->Unit(benchmark::kMillisecond);

void BM_BareSdlQuads(benchmark::State& state) {
    BareSdl floor;
    for (auto _ : state) floor.Frame();
}
BENCHMARK(BM_BareSdlQuads)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
