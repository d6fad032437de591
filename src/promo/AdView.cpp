/*
 * Builds the promotion page by copying a poster or icon model for each chosen app, and closes it
 * again. Start finds the page's parts, sets up the layout and starts two routines that add posters
 * and icons side by side, with a pause after each copy. _icons stays -1 until BuildIcons is
 * through, and PlaceDown uses that value to put the bottom marker at the window's bottom in the
 * meantime. Closing restarts the feed on the button that opened the page, then destroys the page.
 */
#include "promo/AdView.h"

#include <algorithm>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/helpers/Detection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "promo/AdButton.h"
#include "promo/AdFeed.h"
#include "promo/AdItem.h"
#include "promo/AdPoster.h"
#include "promo/PosterMove.h"
#include "ui/UIEventListener.h"
#include "ui/UIPanel.h"
#include "ui/UIRoot.h"
#include "ui/UIScrollView.h"
#include "ui/UIWidget.h"

namespace sky {
namespace {

// A shown copy of the inactive model under parent, its picture on the way; null when the model
// could not be copied.
template <class Widget>
GameObject* AddWidget(World& world, GameObject& model, GameObject& parent, Vec3 position, const AdItemMessage& item) {
    GameObject* copy = SceneLoader::Clone(world, model, &parent);
    if (!copy) return nullptr;
    copy->SetActive(true);
    copy->SetLocalPosition(position);
    // A copy without the widget component still counts as added; no picture is requested for it.
    if (auto* widget = copy->GetComponent<Widget>()) widget->LoadPicture(item);
    return copy;
}

}  // namespace

void AdView::Fields(FieldVisitor& v) {
    v.Field("_Root", _Root);
    v.Field("_BG", _BG);
    v.Field("_AdItem", _AdItem);
    v.Field("_AdPoster", _AdPoster);
    v.Field("_Close", _Close);
    v.Field("_MoveView", _MoveView);
    v.Field("_PosterMove", _PosterMove);
    v.Field("_Down", _Down);
    v.Field("_AdButton", _AdButton);
}

Vec3 AdView::PosterPosition(int k) {
    // Posters fan out from the centre, left side first: k 0, 1, 2, 3, 4 gives m 0, 1, 1, 2, 2 and
    // x 0, -570, 570, -1140, 1140. The step of 570 leaves 14 between posters 556 wide.
    const int m = (k + 1) / 2;
    return {570.0f * static_cast<float>(k % 2 == 1 ? -m : m), -145, 0};
}

Vec3 AdView::IconPosition(int k) {
    // Icon 7 lands in column 1 of row 1: x is -310 + 122 = -188 and y is -345 - 128 = -473.
    return {-310.0f + 122.0f * static_cast<float>(k % kIconsPerRow), -345.0f - 128.0f * static_cast<float>(k / kIconsPerRow), 0};
}

void AdView::FitToWindow() {
    const float h = WindowHeight();
    // The background covers the window however tall, behind the title and the grid.
    if (GameObject* bg = _BG.Get())
        if (auto* widget = bg->GetComponent<UIWidget>()) widget->SetHeight(std::max(576.0f, h));
    PlaceDown(_icons);
}

// _Down marks the content's bottom: below the last row, and at least the window's bottom.
void AdView::PlaceDown(int icons) {
    GameObject* down = _Down.Get();
    if (!down) return;
    const float h = WindowHeight();
    if (icons < 0) return down->SetLocalPosition({0, 1 - h, 0});
    // No icons take the same room as one row.
    const int row = icons > 0 ? (icons - 1) / kIconsPerRow : 0;
    const float y = -345.0f - 128.0f * static_cast<float>(row + 1) - 10.0f;
    // With 13 icons the last row is 2 and y is -345 - 384 - 10 = -739. A window 576 tall is
    // shorter than that, so the marker goes to -738; one 800 tall puts it at -799.
    down->SetLocalPosition(h < -y ? Vec3{0, y + 1, 0} : Vec3{0, 1 - h, 0});
}

float AdView::WindowHeight() const {
    UIRoot* root = UIRoot::Find(world());
    // Without a UI root the height falls back to 576, which is also the least height FitToWindow
    // gives the background.
    return root ? root->activeHeight() : 576.0f;
}

void AdView::Start() {
    _panel = gameObject()->GetComponentInChildren<UIPanel>();
    _scrollView = gameObject()->GetComponentInChildren<UIScrollView>();
    if (_PosterMove) _posterMoveComponent = _PosterMove->GetComponent<PosterMove>();
    Detection::LayOut(*this, {_Close.Get()}, [this] {
        Detection::AdjustForWideScreen(_Close.Get(), DetectionKind::AdClose);
        FitToWindow();
    });

    const App* app = App::Instance();
    // Without an App the icons are chosen as for a GoogleFree build.
    const StoreChannel channel = app ? app->_ExportType : StoreChannel::GoogleFree;
    // Both routines take their list by value, so each keeps its own ids across its waits.
    StartRoutine(BuildPosters(AdFeed::PosterIds()));
    StartRoutine(BuildIcons(AdFeed::IconIds(channel)));

    if (GameObject* close = _Close.Get()) {
        auto& onPress = UIEventListener::Get(close)->onPress;
        // Drops listeners already on the button, leaving OnClosePressed as its press handler.
        onPress.Clear();
        onPress.Add([this](GameObject* o, bool pressed) { OnClosePressed(o, pressed); }, this);
    }
}

Routine AdView::BuildPosters(std::vector<int> ids) {
    Log::Info("poster " + std::to_string(ids.size()));
    const int own = App::Instance() ? App::Instance()->_AppID : 0;
    // The running game goes first, so it does not use up a place under the cap: with a cap of 4,
    // five ids that include it once lose no further poster.
    std::erase(ids, own);
    // A list longer than "PosterNum" loses its last poster, one only, as the feeds expect (a
    // random list never exceeds the number). A feed without the number sets no cap.
    const int cap = AdFeed::Message ? AdFeed::Message->PosterNum : 0;
    if (cap > 0 && static_cast<int>(ids.size()) > cap) ids.pop_back();

    GameObject* model = _AdPoster.Get();
    GameObject* parent = _PosterMove.Get();
    if (!model || !parent) co_return;
    int k = 0;
    for (const AdItemMessage& item : AdFeed::ItemsFor(ids, own)) {
        GameObject* poster = AddWidget<AdPoster>(world(), *model, *parent, PosterPosition(k++), item);
        // One failed copy ends the carousel here; posters already added stay.
        if (!poster) co_return;
        if (PosterMove* move = _posterMoveComponent.Get()) move->_PosterLists.emplace_back(poster);
        co_await WaitSeconds(0.1);
    }
}

Routine AdView::BuildIcons(std::vector<int> ids) {
    const int own = App::Instance() ? App::Instance()->_AppID : 0;
    GameObject* model = _AdItem.Get();
    GameObject* parent = _MoveView.Get();
    int k = 0;
    if (model && parent) {
        for (const AdItemMessage& item : AdFeed::ItemsFor(ids, own)) {
            // A failed copy ends the loop but not the routine, so the icons built so far are still
            // counted and the marker placed.
            if (!AddWidget<AdItem>(world(), *model, *parent, IconPosition(k), item)) break;
            ++k;
            co_await WaitSeconds(0.06);
        }
    }
    // From here iconsBuilt() is true, even when the model or parent is absent and the count is 0.
    _icons = k;
    PlaceDown(k);
}

void AdView::OnClosePressed(GameObject*, bool pressed) {
    // Only the press half of a tap counts, and _closed lets just the first one through, since the
    // back key calls this method too.
    if (!pressed || _closed) return;
    _closed = true;
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    if (AdButton* button = _AdButton.Get()) {
        button->RestartFeed();
        _AdButton = {};
    }
    world().Destroy(gameObject());
    if (auto* store = world().GetSystem<ResourceStore>()) store->UnloadUnused();
}

SKY_REGISTER_COMPONENT(AdView);

}  // namespace sky
