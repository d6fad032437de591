// Small particle effects (exhaust puffs, sparkles): particles leave the object's shape with a
// start speed, size, colour and lifetime, fall by the gravity modifier, and shrink or fade
// linearly over their life. Simulated in game time (a time scale of 0 holds them); random
// choices come from sky::Random, so a seeded run repeats exactly.
//
// Play starts emitting (and fires burstCount at once). Stop ends emitting only: live particles
// live out their lives, and the system stops playing when the last one dies.
#pragma once

#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace sky {

enum class ParticleShape {
    Cone,    // from a short line across the object's up (+y), heading within `angle` of up
    Circle,  // from anywhere within `radius` in the object's xy plane, heading outward
};

template <>
struct EnumNames<ParticleShape> {
    static constexpr const char* const names[] = {"Cone", "Circle"};
    static constexpr int count = 2;
};

class ParticleSystem final : public Renderer {
    SKY_COMPONENT(ParticleSystem)
public:
    bool playOnAwake = true;
    bool looping = true;         // off: emits for `duration` seconds after Play, then stops itself
    float duration = 5;          // s
    int maxParticles = 1000;
    float emissionRate = 10;     // particles per second while emitting
    int burstCount = 0;          // particles emitted at once by Play
    float startLifetime = 5;     // s
    float startSpeed = 5;        // units/s
    float startSize = 1;         // units across
    Color startColor = Color::White();
    float gravityModifier = 0;   // times 9.81 units/s² downward
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25;            // cone: most degrees off the object's up
    float radius = 0.1f;         // circle: radius; cone: half the width of its base (units)
    bool worldSpace = true;      // particles stay where they were let go; off: they move with the object
    float sizeOverLifetime = 1;  // size multiplier at the end of life, from 1 at birth
    float alphaOverLifetime = 1; // alpha multiplier at the end of life, from 1 at birth
    std::string sprite;          // SVG under resources/; empty: a plain round particle

    void Fields(FieldVisitor& v) override;

    void Play();
    void Stop();
    // Kills every live particle at once.
    void Clear() { particles_.clear(); }
    // Emits count particles now, playing or not.
    void Emit(int count);
    // True from Play until emitting has stopped and the last particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return int(particles_.size()); }

    struct Particle {
        Vec3 position;   // world, or local to the object when not worldSpace
        Vec3 velocity;   // units/s, same space
        float age = 0;   // s
        float lifetime = 1;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void Update() override;
    Bounds worldBounds() const override;
    void Draw(RenderContext& context) override;

private:
    void Simulate(float dt);
    // One particle, born `preAge` seconds ago where the emitter was then (its place now plus shift).
    void Spawn(const glm::mat4& emitter, const Vec3& shift, float preAge);
    TextureHandle ParticleTexture(RenderContext& ctx, int pixels);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float elapsed_ = 0;       // since Play, s
    float emitCarry_ = 0;     // fraction of a particle owed to the next frame
    bool hasLastEmitter_ = false;
    Vec3 lastEmitterPosition_{0};

    TextureHandle texture_;
    std::string textureFile_;
    int textureSize_ = 0;
    std::vector<RenderVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace sky
