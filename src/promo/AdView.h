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
    // Every icon of the feed is on the page (they come in one by one) and the scroll is laid out.
    bool iconsBuilt() const { return _icons >= 0; }

    // Local position of poster k (in the posters' parent) and icon k (first row at firstRowY).
    static Vec3 PosterPosition(int k);
    static Vec3 IconPosition(int k, float firstRowY = kFullFirstRowY);
    // The posters' scale for a window this many virtual pixels tall, and the first icon row's y
    // below posters of that scale.
    static float PosterScale(float windowHeight);
    static float FirstRowY(float posterScale);

    static constexpr float kPosterTop = -11;      // posters' top edge under the title, in MoveView
    static constexpr float kPosterHeight = 268;
    static constexpr float kFullFirstRowY = -345;  // FirstRowY(1)

    void Start() override;

private:
    float WindowHeight() const;
    void FitToWindow();
    void PlaceDown(int icons);

    Ref<UIPanel> _panel;
    Ref<UIScrollView> _scrollView;
    Ref<PosterMove> _posterMoveComponent;
    bool _closed = false;
    float _firstRowY = kFullFirstRowY;
    std::vector<Ref<GameObject>> _iconObjects;
    int _icons = -1;  // icons built, -1 while building
};

}  // namespace sky
