// The promotion page, made from the template "Ad/AdView" when the promotion button is tapped:
// a carousel of posters at the top and a scrolling grid of icons, six to a row, below. What it
// shows is the choice kept in AdFeed. Closing it makes the button fetch and choose again.
#pragma once

#include <vector>

#include "core/MgrLevel.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace sky {

class AdButton;
class PosterMove;
class UIPanel;
class UIScrollView;

class AdView final : public Component, public BackClosablePage {
    SKY_COMPONENT(AdView)
public:
    // The back key closes it as the close button would.
    Layer backLayer() const override { return Layer::PromotionPage; }
    void CloseForBackKey() override { OnClosePressed(nullptr, true); }

    Ref<GameObject> _Root, _BG;         // layout only
    Ref<GameObject> _AdItem, _AdPoster;  // inactive models of an icon and a poster, copied
    Ref<GameObject> _Close;
    Ref<GameObject> _MoveView;    // parent of the icons
    Ref<GameObject> _PosterMove;  // parent of the posters
    Ref<GameObject> _Down;        // marks the bottom of the scrolling content
    Ref<AdButton> _AdButton;      // the button that opened the page

    static constexpr int kIconsPerRow = 6;

    void Fields(FieldVisitor& v) override;

    Routine BuildPosters(std::vector<int> ids);
    Routine BuildIcons(std::vector<int> ids);
    void OnClosePressed(GameObject* object, bool pressed);

    // Local position of poster k and icon k.
    static Vec3 PosterPosition(int k);
    static Vec3 IconPosition(int k);

    void Start() override;

private:
    float WindowHeight() const;
    void FitToWindow();
    void PlaceDown(int icons);

    float _posterSpacing = 570;
    Vec3 _iconOrigin{-310, -345, 0};
    Vec2 _iconSpacing{122, 128};
    Ref<UIPanel> _panel;
    Ref<UIScrollView> _scrollView;
    Ref<PosterMove> _posterMoveComponent;
    bool _closed = false;
    int _icons = -1;  // icons built, -1 while building
};

}  // namespace sky
