/*
 * Copies the links' world positions into a LineRenderer after setting it up once.
 */
#include "props/MyRope.h"

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "props/AuthoringCheck.h"

namespace sky {

void MyRope::Fields(FieldVisitor& v) {
    v.Field("chains", chains);
    v.Field("width", width, {0, 100, "units"});
    v.Field("order", order);
}

void MyRope::Start() { SetupLine(); }

void MyRope::SetupLine() {
    _line.Reset(GetComponent<LineRenderer>());
    if (!CheckAuthored(*this, bool(_line), "there is no LineRenderer on the rope")) return;
    if (!CheckAuthored(*this, !chains.empty(), "chains is empty")) return;
    _line->sortingOrder = order;
    _line->useWorldSpace = true;
    _line->startWidth = width;
    _line->endWidth = width;
    // One point per link, all starting at the rope itself. LateUpdate skips an empty link, so its
    // point keeps the last value written, at first this one.
    _line->positions.assign(chains.size(), gameObject()->position());
    // Must come before the direct LateUpdate call, which returns at once while _ready is false.
    _ready = true;
    LateUpdate();
}

// After physics and every Update, so the line shows where the links are drawn this frame.
void MyRope::LateUpdate() {
    if (!_ready || !_line) return;
    for (std::size_t i = 0; i < chains.size() && i < _line->positions.size(); ++i)
        if (chains[i]) _line->positions[i] = chains[i]->position();
}

SKY_REGISTER_COMPONENT(MyRope);

}  // namespace sky
