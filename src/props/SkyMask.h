// Tints a full-sky sprite by the main camera's height, in four bands: the band is the first
// whose upper height (`m_High`, ascending) the camera is at or below; above the last one the
// band stays as it was. A band change fades the sprite to that band's colour over 1 s.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace sky {

class SkyMask final : public Component {
    SKY_COMPONENT(SkyMask)
public:
    enum class SkyZone : std::int32_t { one = 0, two = 1, three = 2, four = 3 };
    static constexpr int kBands = 4;
    static constexpr float kFadeTime = 1.0f;  // s

    std::vector<Color> m_Color;  // sprite colour per band
    std::vector<float> m_High;   // upper camera height of each band, ascending
    Ref<GameObject> _camera;     // the main camera, found at start when not authored
    float _cameraY = 0;
    SkyZone _zone = SkyZone::one;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // The band for a camera height; `current` when above the last band.
    SkyZone ZoneFor(float y, SkyZone current) const;
    void SetZone(SkyZone zone);

private:
    bool _ready = false;
};

template <>
struct EnumNames<SkyMask::SkyZone> {
    static constexpr const char* const names[] = {"one", "two", "three", "four"};
    static constexpr int count = 4;
};

}  // namespace sky
