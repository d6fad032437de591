// A drag kept inside a rectangle measured against the orthographic main camera's view, for
// backgrounds wider or taller than the screen.
#pragma once

#include <cstdint>

#include "core/drag/DragObject.h"

namespace sky {

enum class DragSide : std::int32_t { Center = 0, Left = 1, Right = 2 };

template <>
struct EnumNames<DragSide> {
    static constexpr const char* const names[] = {"Center", "Left", "Right"};
    static constexpr int count = 3;
};

class DragRangeObject final : public DragObject {
    SKY_COMPONENT(DragRangeObject)
public:
    DragSide _Side = DragSide::Center;
    Vec2 _MoveRange{0, 0};
    Vec2 _FixCenter{0, 0};
    Vec3 _CenterPos{0, 0, 0};

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void ResetPosition();

    Vec2 xRange() const { return xRange_; }
    Vec2 yRange() const { return yRange_; }

protected:
    void Dragged(Vec2 delta) override;

private:
    Vec2 xRange_{0, 0}, yRange_{0, 0};
    Vec3 initialLocal_{0, 0, 0};  // where the object starts, for ResetPosition
    bool placed_ = false;         // the start at the chosen edge has been taken
};

}  // namespace sky
