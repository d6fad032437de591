// The top promotion panel: three app icons that slide in at the top of a screen when the
// top-panel feed names exactly three apps for this game and store, then shake one after
// another, over and over, to be noticed. Its object sits under a UI root and keeps to the top
// edge of the screen (x as authored).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "promo/AdFeedLoader.h"
#include "promo/AdUnitMessage.h"
#include "promo/AiAdFeed.h"

namespace sky {

class AiAdIcon;
class TweenPosition;

class AiAdPanel final : public Component {
    SKY_COMPONENT(AiAdPanel)
public:
    static inline std::string& AdUrl = AiAdFeed::AdUrl;
    static constexpr double kShakeGap = 0.6;    // s between two icons
    static constexpr double kCyclePause = 2.0;  // s after the last icon

    Ref<GameObject> _Ad;
    std::vector<Ref<AiAdIcon>> _Icons;  // slot i shows unit i
    Ref<GameObject> _BG;                // its UITexture takes the feed's colour
    Ref<TweenPosition> _TweenPosition;
    int UnitDis = 110;  // not used

    std::optional<AiAdMessage> _AiAdMessage;
    std::vector<int> appIds;
    std::vector<AdUnitMessage> UnitList;
    int MaxNum = 0;

    void Fields(FieldVisitor& v) override;

    Routine AdTopShow();
    void SwithAdress();
    Routine IE_ShakeAni();

    bool shown() const { return _shown; }

    void Start() override;

private:
    AiAdFeedResult _top;
    bool _shown = false;
};

}  // namespace sky
