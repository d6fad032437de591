// One large poster of the promotion page's carousel: its picture when it arrives (four tries),
// then a tap opens the app's store page; a sideways drag slides the carousel.
#pragma once

#include "engine/core/Math.h"
#include "promo/AdItemMessage.h"
#include "promo/AdPictureWidget.h"

namespace sky {

class PosterMove;

class AdPoster final : public AdPictureWidget<AdItemMessage> {
    SKY_COMPONENT(AdPoster)
public:
    static constexpr float kWidth = 556, kHeight = 268;  // virtual pixels
    static constexpr float kDragToSlide = 20;            // pixels of one drag event

    void LoadPicture(const AdItemMessage& item);
    void OnPosterDragged(GameObject* object, Vec2 delta);

    void Awake() override;

private:
    Ref<PosterMove> _posterMove;
};

}  // namespace sky
