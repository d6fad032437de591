// One large poster of the promotion page's carousel: its picture when it arrives (four tries),
// then a tap opens the app's store page; a sideways drag slides the carousel.
#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "promo/AdItemMessage.h"
#include "promo/AdPicture.h"

namespace sky {

class PosterMove;

class AdPoster final : public Component {
    SKY_COMPONENT(AdPoster)
public:
    Ref<GameObject> _Empty;
    Ref<GameObject> _Loading;

    static constexpr float kWidth = 556, kHeight = 268;  // virtual pixels
    static constexpr float kDragToSlide = 20;            // pixels of one drag event

    void Fields(FieldVisitor& v) override;

    void LoadPicture(const AdItemMessage& item);
    void OnClick(GameObject* button);
    void OnPosterDragged(GameObject* object, Vec2 delta);

    int failures() const { return _failures; }
    bool ready() const { return _item && !_Loading; }

    void Awake() override;

private:
    Routine LoadRoutine();

    std::optional<AdItemMessage> _item;
    Ref<PosterMove> _posterMove;
    AdPictureResult _picture;
    int _failures = 0;
};

}  // namespace sky
