#include "flight/PlaneRunwayManage.h"

#include <algorithm>
#include <cmath>

#include "core/helpers/Detection.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "flight/DinosaurFriend.h"
#include "flight/PlaneRunwayItem.h"
#include "flight/PlayerPlane.h"

namespace sky {

namespace {
// Segments ahead of the plane's segment before one is moved from behind to the front.
constexpr std::size_t kRecycleIndex = 14;
}  // namespace

void PlaneRunwayManage::Fields(FieldVisitor& v) {
    v.Field("runways", runways);
    v.Field("endRunway", endRunway);
    v.Field("_DF", _DF);
}

void PlaneRunwayManage::Start() {
    // The friend usually comes inside the end runway's template, out of reach of scene ids.
    if (!_DF && endRunway) _DF.Reset(endRunway->GetComponentInChildren<DinosaurFriend>(true));
    if (Camera* cam = Camera::main()) _cameraTransform.Reset(cam->gameObject());
    // How far ahead the runway appears follows the screen's width.
    Detection::LayOut(*this, {}, [this] {
        if (Camera* cam = Camera::main()) {
            float left = cam->ScreenToWorldPoint(Vec3(0, 0, 10)).x;
            float right = cam->ScreenToWorldPoint(Vec3(cam->pixelWidth(), 0, 10)).x;
            _leadDistance = (right - left) * 0.5f + 7;
        }
    });
    SetRunway(RunwaySide::NoRunway);
}

void PlaneRunwayManage::SetPlayer(GameObject* plane) {
    _planeTransform.Reset(plane);
    _plane.Reset(plane ? plane->GetComponent<PlayerPlane>() : nullptr);
}

void PlaneRunwayManage::Update() {
    if (!_planeTransform || !_plane) return;
    const float planeY = _planeTransform->position().y;
    const bool low = planeY < _plane->minHigh + 3 && _plane->GetControlMode() == PlayerPlane::ControlMode::PlayerControl;
    if (_placed || low)
        SetRunway(_plane->GetFlyDirection() == PlayerPlane::FlyDirection::Right ? RunwaySide::RightRunway
                                                                               : RunwaySide::LeftRunway);
    if (_cameraTransform && _cameraTransform->position().y > kParkCameraY) SetRunway(RunwaySide::NoRunway);
    if (_placed) Recycle();
}

float PlaneRunwayManage::X(std::size_t i) const { return runways[i] ? runways[i]->position().x : 0; }

void PlaneRunwayManage::SetX(std::size_t i, float x) {
    if (!runways[i]) return;
    Vec3 p = runways[i]->position();
    runways[i]->SetPosition(Vec3(x, p.y, p.z));
}

void PlaneRunwayManage::Recycle() {
    const std::size_t n = runways.size();
    if (n <= kRecycleIndex) return;
    const float planeX = _planeTransform->position().x;
    if (_side == RunwaySide::RightRunway && planeX > X(kRecycleIndex)) {
        std::rotate(runways.begin(), runways.begin() + 1, runways.end());
        SetX(n - 1, X(n - 2) + kSpacing);
        for (std::size_t i = 1; i < n; ++i) SetX(i, X(i - 1) + kSpacing);
    } else if (_side == RunwaySide::LeftRunway && planeX < X(n - kRecycleIndex)) {
        std::rotate(runways.rbegin(), runways.rbegin() + 1, runways.rend());
        SetX(0, X(1) - kSpacing);
        for (std::size_t i = n - 1; i-- > 0;) SetX(i, X(i + 1) - kSpacing);
    }
}

void PlaneRunwayManage::SetRunway(RunwaySide side) {
    if (side == _side) return;
    const std::size_t n = runways.size();
    for (auto& segment : runways)  // laid again or parked, none stays hidden under an end runway
        if (segment) segment->SetActive(true);
    const float planeX = _planeTransform ? _planeTransform->position().x : 0;
    auto place = [&](std::size_t i, const Vec3& p) {
        if (runways[i]) runways[i]->SetPosition(p);
    };
    auto pos = [&](std::size_t i) { return runways[i] ? runways[i]->position() : Vec3(0, kLaidY, 0); };
    // Parked segments all sit in one spot: their bodies rest, so they make no contacts there.
    auto simulate = [&](std::size_t i, bool on) {
        if (runways[i])
            if (auto* body = runways[i]->GetComponent<Rigidbody2D>()) body->SetSimulated(on);
    };
    auto popUp = [&](std::size_t i) {
        if (runways[i])
            if (auto* item = runways[i]->GetComponent<PlaneRunwayItem>()) item->PopUp();
    };

    if (n > 0 && side == RunwaySide::RightRunway) {
        if (!_placed) {
            // Starts just beyond the right edge of the view, without animation.
            for (std::size_t i = 0; i < n; ++i)
                place(i, Vec3(planeX + _leadDistance + kSpacing * float(i), kLaidY, 0)), simulate(i, true);
            _placed = true;
        } else {
            // Turned right over a laid runway: lay it again from its far end.
            place(0, pos(n - 1) + Vec3(kSpacing, 0, 0));
            for (std::size_t i = 1; i < n; ++i) place(i, pos(i - 1) + Vec3(kSpacing, 0, 0));
            if (!_raised) {
                for (std::size_t i = 0; i < n; ++i) popUp(i);
                _raised = true;
            }
        }
    } else if (n > 0 && side == RunwaySide::LeftRunway) {
        if (!_placed) {
            for (std::size_t i = 0; i < n; ++i)
                place(i, Vec3(planeX - _leadDistance - kSpacing * float(n - 1 - i), kLaidY, 0)), simulate(i, true);
            _placed = true;
        } else {
            place(n - 1, pos(0) - Vec3(kSpacing, 0, 0));
            for (std::size_t i = n - 1; i-- > 0;) place(i, pos(i + 1) - Vec3(kSpacing, 0, 0));
            if (!_raised) {
                for (std::size_t i = n; i-- > 0;) popUp(i);
                _raised = true;
            }
        }
    } else if (side == RunwaySide::NoRunway) {
        for (std::size_t i = 0; i < n; ++i) place(i, Vec3(0, kParkedY, 0)), simulate(i, false);
        _placed = false;
        _raised = false;
    }
    _side = side;
}

void PlaneRunwayManage::PlaceEndRunway(float side) {
    const float planeX = _planeTransform ? _planeTransform->position().x : 0;
    if (endRunway) {
        float x = planeX + side * kEndDistance;
        // On a laid runway the end's strips fall on the segments' grid (moved by at most half a
        // segment) and take the place of the segments under them, so the child sees one runway.
        // The plane's stop does not depend on where the end stands.
        const bool laid = _placed && !runways.empty() && runways.front();
        if (laid) x = X(0) + std::round((x - X(0)) / kSpacing) * kSpacing;
        endRunway->SetActive(true);
        endRunway->SetPosition(Vec3(x, kLaidY, 0));
        endRunway->SetLocalScale(Vec3(side, 1, 1));
        if (laid) HideCoveredSegments();
    }
    if (_DF) {
        _DF->gameObject()->SetActive(true);
        _DF->StartCheering();
    }
}

void PlaneRunwayManage::HideCoveredSegments() {
    // The end's strips are its children named "Strip...", each one segment long.
    float lo = 0, hi = 0;
    bool any = false;
    for (GameObject* child : endRunway->children()) {
        if (child->name().rfind("Strip", 0) != 0) continue;
        const float x = child->position().x;
        lo = any ? std::min(lo, x) : x;
        hi = any ? std::max(hi, x) : x;
        any = true;
    }
    if (!any) return;
    const float margin = kSpacing / 2;
    for (std::size_t i = 0; i < runways.size(); ++i)
        if (runways[i] && X(i) > lo - margin && X(i) < hi + margin) runways[i]->SetActive(false);
}

SKY_REGISTER_COMPONENT(PlaneRunwayManage);

}  // namespace sky
