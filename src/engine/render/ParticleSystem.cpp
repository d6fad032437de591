/*
 * Ages, moves, emits and draws the particles of one object, all kept in a single vector. Each
 * Update hands the frame's time to Simulate, which first ages and moves the live particles and
 * then emits new ones through Spawn, so a newborn is not advanced twice in its first frame. Emit
 * uses the same Spawn for bursts, with no head start. Draw changes no particle: it turns the
 * visible ones into screen-space quads sharing one texture, and ParticleTexture sizes an SVG
 * sprite by the largest quad.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/core/World.h"

namespace sky {
namespace {

constexpr float kGravity = 9.81f;  // units/s²
constexpr int kDiscPixels = 64;

// A white disc with a soft one-pixel rim, shared by every round particle drawn on one device.
TextureHandle Disc(RenderDevice& device) {
    // Held weakly, so the disc lives only while some caller keeps its handle; the next call after
    // that builds a new one. Only the latest device's disc is remembered.
    static std::weak_ptr<Texture> shared;
    static const RenderDevice* owner = nullptr;
    if (owner == &device)
        if (TextureHandle t = shared.lock(); t && t->Valid()) return t;
    std::vector<std::uint32_t> pixels(kDiscPixels * kDiscPixels);
    const float centre = kDiscPixels * 0.5f;
    for (int y = 0; y < kDiscPixels; ++y)
        for (int x = 0; x < kDiscPixels; ++x) {
            float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            // Alpha falls from full to zero over the last pixel before the radius of 32: a
            // distance of 20 clamps to 255, 31.5 gives 128, and a corner at about 44.5 gives 0.
            auto a = std::uint32_t(std::lround(Clamp01(centre - d) * 255));
            pixels[std::size_t(y * kDiscPixels + x)] = (a << 24) | 0xFFFFFFu;
        }
    TextureHandle t = device.CreateTexture(kDiscPixels, kDiscPixels, pixels.data(), kDiscPixels * 4,
                                           {float(kDiscPixels), float(kDiscPixels)});
    shared = t;
    owner = &device;
    return t;
}

}  // namespace

void ParticleSystem::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v.Field("playOnAwake", playOnAwake);
    v.Field("looping", looping);
    v.Field("duration", duration, {0, 1e5f, "s"});
    v.Field("maxParticles", maxParticles, {0, 100000});
    v.Field("emissionRate", emissionRate, {0, 1e5f, "1/s"});
    v.Field("burstCount", burstCount, {0, 100000});
    v.Field("startLifetime", startLifetime, {0, 1e5f, "s"});
    v.Field("startSpeed", startSpeed, {-1e5f, 1e5f, "units/s"});
    v.Field("startSize", startSize, {0, 1e5f, "units"});
    v.Field("startColor", startColor);
    v.Field("gravityModifier", gravityModifier, {-1e3f, 1e3f});
    v.Field("shape", shape);
    v.Field("angle", angle, {0, 180, "degrees"});
    v.Field("radius", radius, {0, 1e5f, "units"});
    v.Field("worldSpace", worldSpace);
    v.Field("sizeOverLifetime", sizeOverLifetime, {0, 1e3f});
    v.Field("alphaOverLifetime", alphaOverLifetime, {0, 1});
    v.Field("sprite", sprite);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Does nothing while already emitting. After Stop, with particles still alive, it goes on to
    // restart the clock and fire the burst again, and the old particles stay.
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    elapsed_ = 0;
    emitCarry_ = 0;
    // Forgets the old place, so an object moved between plays does not smear its first puffs along
    // the jump.
    hasLastEmitter_ = false;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    emitting_ = false;
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Emit(int count) {
    glm::mat4 m = gameObject()->localToWorld();
    for (int i = 0; i < count; ++i) Spawn(m, Vec3(0), 0);
}

void ParticleSystem::Spawn(const glm::mat4& emitter, const Vec3& shift, float preAge) {
    // At the cap new particles are dropped, not swapped for old ones, and a dropped one draws no
    // random numbers.
    if (int(particles_.size()) >= maxParticles) return;
    Vec3 pos(0), dir(0, 1, 0);
    if (shape == ParticleShape::Cone) {
        pos.x = Random::Range(-radius, radius);
        float a = Random::Range(-angle, angle) * kDeg2Rad;
        dir = {-std::sin(a), std::cos(a), 0};
    } else {
        // The square root spreads particles evenly by area: a random value of 0.25 gives half the
        // radius, and that inner disc holds a quarter of the area.
        float r = radius * std::sqrt(Random::Value());
        float a = Random::Range(0.0f, 2 * glm::pi<float>());
        dir = {std::cos(a), std::sin(a), 0};
        pos = dir * r;
    }
    Particle p;
    if (worldSpace) {
        p.position = Vec3(emitter * Vec4(pos, 1)) + shift;
        Vec3 d = glm::mat3(emitter) * dir;
        // Normalizing keeps the object's scale out of the speed; a scale that flattens the
        // direction to zero length leaves the particle at rest instead of dividing by zero.
        p.velocity = glm::length(d) > 0 ? glm::normalize(d) * startSpeed : Vec3(0);
    } else {
        p.position = pos;
        p.velocity = dir * startSpeed;
    }
    p.lifetime = startLifetime;
    p.age = preAge;
    p.position += p.velocity * preAge;
    // A particle already past its lifetime at the end of its birth frame is never stored, nor is
    // any with a lifetime of 0.
    if (p.age < p.lifetime) particles_.push_back(p);
}

void ParticleSystem::Update() {
    // Particles from Emit need simulating even when Play was never called.
    if (!playing_ && particles_.empty()) return;
    Simulate(world().GetTime().deltaTime);
}

void ParticleSystem::Simulate(float dt) {
    // Also keeps the division by dt below from meeting zero.
    if (dt <= 0) return;
    Vec3 gravity(0, -kGravity * gravityModifier, 0);
    // Local particles turn with the object, so world-down is rotated into its space to keep them
    // falling down on screen.
    if (!worldSpace) gravity = glm::inverse(gameObject()->rotation()) * gravity;
    std::erase_if(particles_, [&](Particle& p) {
        p.age += dt;
        if (p.age >= p.lifetime) return true;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        return false;
    });

    glm::mat4 m = gameObject()->localToWorld();
    Vec3 here(m[3]);
    if (emitting_) {
        float span = dt;
        elapsed_ += dt;
        if (!looping && elapsed_ >= duration) {
            // Only the part of the frame before the end emits: with dt 0.1, duration 5 and elapsed
            // 5.04, span is 0.06.
            span = std::max(0.0f, dt - (elapsed_ - duration));
            emitting_ = false;
        }
        // The carry makes low rates work: at 10 per second and dt 0.016 each frame adds 0.16, the
        // seventh reaches 1.12, one particle is born and 0.12 is kept.
        emitCarry_ += emissionRate * span;
        int n = int(emitCarry_);
        emitCarry_ -= float(n);
        // Spread the frame's particles over the frame, along the path the emitter took, so a fast
        // plane leaves an even line of puffs rather than clumps.
        Vec3 moved = hasLastEmitter_ && worldSpace ? here - lastEmitterPosition_ : Vec3(0);
        for (int i = 0; i < n; ++i) {
            // With dt 0.1 and two particles the ages are 0.025 and 0.075, so they sit a quarter
            // and three quarters of the way back along the move.
            float preAge = dt * (float(i) + 0.5f) / float(n);
            Spawn(m, -moved * (preAge / dt), preAge);
        }
    }
    lastEmitterPosition_ = here;
    hasLastEmitter_ = true;
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Bounds ParticleSystem::worldBounds() const {
    glm::mat4 m = gameObject()->localToWorld();
    Vec3 origin(m[3]);
    if (particles_.empty()) return {origin, origin};
    // Starts inside out, so the first particle sets both corners.
    Bounds b{Vec3(1e30f), Vec3(-1e30f)};
    for (const Particle& p : particles_) b.Encapsulate(worldSpace ? p.position : Vec3(m * Vec4(p.position, 1)));
    // Size runs linearly between its birth and end values, so the larger of the two covers every
    // age.
    Vec3 half(startSize * std::max(1.0f, sizeOverLifetime) * 0.5f);
    if (!worldSpace) half *= std::max({std::abs(gameObject()->lossyScale().x), std::abs(gameObject()->lossyScale().y), 1e-6f});
    return {b.min - half, b.max + half};
}

TextureHandle ParticleSystem::ParticleTexture(RenderContext& ctx, int pixels) {
    if (sprite.empty()) {
        // A non-empty textureFile_ means the texture in hand came from a sprite since cleared, so
        // the disc must replace it.
        if (!texture_ || !texture_->Valid() || !textureFile_.empty()) {
            texture_ = Disc(ctx.device);
            textureFile_.clear();
        }
        return texture_;
    }
    int bucket = TextureCache::SizeBucket(std::clamp(pixels, 1, ctx.device.MaxTextureSize()));
    // Particles grow and shrink: the texture in hand, or one made a little larger, serves.
    if (texture_ && texture_->Valid() && textureFile_ == sprite && TextureCache::Serves({textureSize_, textureSize_}, {bucket, bucket}))
        return texture_;
    texture_ = {};
    textureFile_ = sprite;
    textureSize_ = bucket;
    if (auto file = SpriteRenderer::FindArt(world(), sprite))
        texture_ = ctx.device.Textures().GetSvg(*file, bucket, bucket, TextureCache::Fit::Near);
    // Records the real size when it is larger than asked: a bucket of 64 answered with 96x80 is
    // remembered as 96. If no art was found, texture_ stays null and the next call tries again.
    if (texture_) textureSize_ = std::max({bucket, texture_->Width(), texture_->Height()});
    return texture_;
}

void ParticleSystem::Draw(RenderContext& ctx) {
    if (particles_.empty()) return;
    glm::mat4 m = gameObject()->localToWorld();
    float scale = worldSpace ? 1.0f : std::abs(gameObject()->lossyScale().x);
    vertices_.clear();
    indices_.clear();
    float largest = 0;
    for (const Particle& p : particles_) {
        float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1.0f;
        float size = startSize * Lerp(1, sizeOverLifetime, t) * scale;
        float alpha = startColor.a * Lerp(1, alphaOverLifetime, t);
        Vec3 s = ctx.ToScreen(worldSpace ? p.position : Vec3(m * Vec4(p.position, 1)));
        if (!ctx.InFront(s) || alpha <= 0) continue;
        float half = size * ctx.view.PixelsPerUnitAt(s.z) * 0.5f;
        // Skips particles less than half a pixel across.
        if (half < 0.25f) continue;
        largest = std::max(largest, half * 2);
        Vec4 colour{startColor.r, startColor.g, startColor.b, alpha};
        int base = int(vertices_.size());
        vertices_.push_back({{s.x - half, s.y - half}, colour, {0, 0}});
        vertices_.push_back({{s.x + half, s.y - half}, colour, {1, 0}});
        vertices_.push_back({{s.x + half, s.y + half}, colour, {1, 1}});
        vertices_.push_back({{s.x - half, s.y + half}, colour, {0, 1}});
        // Two triangles share the corner at base and the one diagonally opposite; base offsets
        // them past the quads already added.
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (vertices_.empty()) return;
    if (TextureHandle t = ParticleTexture(ctx, int(std::ceil(largest)))) ctx.device.DrawTriangles(vertices_, indices_, t);
}

SKY_REGISTER_COMPONENT(ParticleSystem);

}  // namespace sky
