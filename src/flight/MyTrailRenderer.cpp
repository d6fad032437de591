#include "flight/MyTrailRenderer.h"

#include <algorithm>

#include "engine/render/TrailRenderer.h"

namespace sky {

void MyTrailRenderer::Fields(FieldVisitor& v) {
    v.Field("_TR", _TR);
    v.Field("g", g);
    v.Field("gak", gak);
    v.Field("colorA", colorA);
    v.Field("speedA", speedA);
}

void MyTrailRenderer::SetOrder() {
    if (_TR) _TR->sortingOrder = kSortingOrder;
}

void MyTrailRenderer::BeginFade(float time, float frameTime) {
    if (!_TR) return;
    g = _TR->colorGradient;
    // A gradient without alpha keys reads as opaque; give it keys so it can fade too.
    if (g.alphaKeys.empty()) g.alphaKeys = {{1, 0}, {1, 1}};
    gak = g.alphaKeys;
    colorA.assign(gak.size(), 0);
    speedA.assign(gak.size(), 0);
    // Frames the fade lasts; a zero time (or a frozen frame) fades nothing per frame rather than
    // dividing by zero, except that a zero time clears at once.
    const float frames = frameTime > 0 ? time / frameTime : 0;
    for (std::size_t i = 0; i < gak.size(); ++i) {
        colorA[i] = gak[i].alpha;
        if (time <= 0)
            speedA[i] = colorA[i];
        else
            speedA[i] = frames > 0 ? colorA[i] / frames : 0;
    }
}

void MyTrailRenderer::FadeStep() {
    if (!_TR) return;
    const std::size_t n = std::min({gak.size(), colorA.size(), speedA.size()});
    for (std::size_t i = 0; i < n; ++i) {
        colorA[i] = std::max(0.0f, colorA[i] - speedA[i]);
        gak[i].alpha = colorA[i];
    }
    g.alphaKeys = gak;
    _TR->colorGradient = g;
}

}  // namespace sky
