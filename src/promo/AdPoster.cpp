/*
 * Passes drags on the poster to the carousel above it and hands the picture request to the shared
 * picture widget.
 */
#include "promo/AdPoster.h"

#include "engine/core/GameObject.h"
#include "promo/AdFeed.h"
#include "promo/PosterMove.h"
#include "ui/UIEventListener.h"

namespace sky {

void AdPoster::Awake() {
    UIEventListener::Get(gameObject())->onDrag.Add([this](GameObject* o, Vec2 d) { OnPosterDragged(o, d); }, this);
}

void AdPoster::LoadPicture(const AdItemMessage& item) {
    _posterMove = gameObject()->GetComponentInParent<PosterMove>();
    StartLoading(item, AdFeed::PosterPictureUrl(item), "poster of app", {{kWidth, kHeight}, false});
}

void AdPoster::OnPosterDragged(GameObject*, Vec2 delta) {
    PosterMove* move = _posterMove.Get();
    if (!move) move = gameObject()->GetComponentInParent<PosterMove>();
    if (!move || move->isMove) return;
    // A drag of +25 slides by -1 and one of -25 by 1; exactly 20 either way does nothing.
    if (delta.x > kDragToSlide) move->Slide(-1);
    else if (delta.x < -kDragToSlide) move->Slide(1);
}

SKY_REGISTER_COMPONENT(AdPoster);

}  // namespace sky
