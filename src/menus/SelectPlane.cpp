/*
 * Builds a row of planes from the template files in a folder, shows it in a sliding intro, then
 * lets the child drag it and choose. BuildRow has to run before PlayIntro, which gathers the
 * entries' drag handles, measures the limits into _snap and waits with the colliders off.
 * EnableBrowsing then opens the row: Update holds the panel near its limits, and OnPanelPressed
 * sends it back when it is released past an end. ChoosePlane loads the map stored in MyData.
 */
#include "menus/SelectPlane.h"

#include <algorithm>
#include <filesystem>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrLevel.h"
#include "core/MgrTool.h"
#include "core/helpers/Detection.h"
#include "core/helpers/MyData.h"
#include "core/helpers/MyTween.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/World.h"
#include "menus/MyDragObject.h"
#include "menus/SelectPlaneItem.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/TweenPosition.h"
#include "ui/UIEventListener.h"

namespace sky {

void SelectPlane::Fields(FieldVisitor& v) {
    v.Field("m_Planes", m_Planes);
    v.Field("m_Panel", m_Panel);
    v.Field("rightPrompt", rightPrompt);
    v.Field("planeFolder", planeFolder);
    v.Field("pictureScale", pictureScale, {0.01f, 100});
}

std::vector<std::string> SelectPlane::ListPlaneTemplates() const {
    std::vector<std::string> names;
    auto* store = world().GetSystem<ResourceStore>();
    // An empty list makes BuildRow leave the authored row as it is.
    if (!store || planeFolder.empty() || !ResourceStore::IsSafePath(planeFolder)) return names;
    std::error_code ec;
    // With the error code given, a missing folder makes an empty loop rather than an exception.
    for (auto& entry : std::filesystem::directory_iterator(store->resourceDir() / planeFolder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    // A directory is listed in no fixed order. The sort goes by characters, so a name ending in 10
    // comes before one ending in 2.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Whether a live component is one of the pictures the row shows: a skeleton or sprite that is
// not tinted invisible (a hidden alternative layer).
bool ShowsPicture(Component& c) {
    // The casts below rely on this exact match of the type name.
    const std::string_view type = c.TypeName();
    if (type == SkeletonAnimation::kTypeName) return static_cast<SkeletonAnimation&>(c).color.a > 0;
    if (type == SpriteRenderer::kTypeName) return static_cast<SpriteRenderer&>(c).color.a > 0;
    return false;
}

// Cuts a template's copy, still asleep, down to its pictures: every other component goes, and so
// do inactive objects and objects left with nothing to show. Names and placement stay; tags and
// layers go back to the defaults, so nothing takes the picture for the plane. False when
// nothing is left.
bool KeepPicturesOnly(World& world, GameObject& object) {
    for (const auto& c : object.components())
        if (c->IsAlive() && !ShowsPicture(*c)) world.DestroyImmediate(c.get());
    // A copy of the list, since destroying a child changes the object's own.
    const std::vector<GameObject*> children = object.children();
    bool kept = false;
    for (GameObject* child : children) {
        // A child without a picture survives if something below it has one, because that picture's
        // placement hangs on it.
        if (child->activeSelf() && KeepPicturesOnly(world, *child)) kept = true;
        else world.DestroyImmediate(child);
    }
    // Whatever is still alive here passed ShowsPicture in the first loop.
    for (const auto& c : object.components())
        if (c->IsAlive()) kept = true;
    object.SetTag("Untagged");
    object.SetLayer(0);
    return kept;
}

}  // namespace

void SelectPlane::DressEntry(GameObject* entry, const std::string& templateName) {
    auto* store = world().GetSystem<ResourceStore>();
    auto doc = store ? store->LoadTemplate(planeFolder + "/" + templateName) : nullptr;
    // Without a template the entry keeps the look it has.
    if (!doc) return;
    // The copy is made asleep (inactive before its components could wake), so none of the
    // plane's flight behaviour runs; its fields are read as for any copy of the template.
    World& w = world();
    w.BeginBatch();
    GameObject* shown = SceneLoader::Instantiate(w, *doc, nullptr, SceneLoader::TemplateFile(planeFolder + "/" + templateName));
    if (shown) shown->SetActive(false);
    w.EndBatch();
    if (!shown) return;
    // Tested before the old picture is removed, so a template with nothing to show leaves the
    // entry as it was.
    if (!KeepPicturesOnly(w, *shown)) {
        w.DestroyImmediate(shown);
        return;
    }
    // BuildRow clones entries that are already dressed, so a clone brings another plane's picture
    // along. The search must come before the new object takes the same name under this entry.
    if (GameObject* old = entry->Find("Picture")) w.DestroyImmediate(old);
    shown->SetName("Picture");
    shown->SetParent(entry, false);
    // The template root's own placement is dropped; the picture sits at the entry's origin, sized
    // by pictureScale alone.
    shown->SetLocalPosition(Vec3(0));
    shown->SetLocalRotation(Quat(1, 0, 0, 0));
    shown->SetLocalScale(Vec3(pictureScale));
    shown->SetActive(true);
    if (auto* item = entry->GetComponent<SelectPlaneItem>()) {
        // The item may still refer to skeletons that went with the old picture.
        item->_SA.clear();
        for (auto* sa : shown->GetComponentsInChildren<SkeletonAnimation>(true)) item->_SA.emplace_back(sa);
    }
}

void SelectPlane::BuildRow() {
    std::vector<std::string> names = ListPlaneTemplates();
    std::vector<GameObject*> looks;
    for (auto& p : m_Planes)
        if (p) looks.push_back(p.Get());
    if (names.empty() || looks.empty() || !m_Panel) return;

    std::vector<Ref<GameObject>> row;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The authored entries are used first, then cloned in turn: with 3 looks and 5 names,
        // entries 3 and 4 are clones of looks 0 and 1.
        GameObject* entry = i < looks.size() ? looks[i] : SceneLoader::Clone(world(), *looks[i % looks.size()], m_Panel);
        if (!entry) continue;
        entry->SetName(names[i]);
        DressEntry(entry, names[i]);
        if (auto* item = entry->GetComponent<SelectPlaneItem>()) item->_selectPlane.Reset(this);
        // Dragging a plane moves the whole row, not the plane alone.
        if (auto* drag = entry->GetComponent<MyDragObject>()) drag->dragTarget = m_Panel;
        // Evenly over the row's width about the panel's origin.
        Vec3 p = entry->localPosition();
        // Each entry takes the middle of an equal share: 5 names land at -0.8, -0.4, 0, 0.4 and
        // 0.8 times _halfContent.
        p.x = -_halfContent + 2 * _halfContent * (float(i) + 0.5f) / float(names.size());
        entry->SetLocalPosition(p);
        row.emplace_back(entry);
    }
    // With fewer templates than authored entries, the ones left over go, and the new list no
    // longer holds them.
    for (std::size_t i = names.size(); i < looks.size(); ++i) world().DestroyImmediate(looks[i]);
    m_Planes = std::move(row);
}

void SelectPlane::Start() {
    BuildRow();
    StartRoutine(PlayIntro());
}

void SelectPlane::SetColliders(bool enabled, bool entriesOnly) {
    for (auto& p : m_Planes)
        if (p)
            if (auto* c = p->GetComponent<BoxCollider2D>()) c->SetEnabled(enabled);
    if (!entriesOnly && m_Panel)
        if (auto* c = m_Panel->GetComponent<BoxCollider2D>()) c->SetEnabled(enabled);
}

Routine SelectPlane::PlayIntro() {
    if (MgrAudio* audio = App::Audio()) {
        audio->PlayTracked("background_atm", true, 1, 1);
        audio->PlayTracked("transition", false, 1, 1);
    }
    _dragObjects.clear();
    // An entry without a drag handle adds an empty Ref, so the loops over this list test each one.
    for (auto& p : m_Planes)
        if (p) _dragObjects.emplace_back(p->GetComponent<MyDragObject>());
    if (m_Panel) _dragObjects.emplace_back(m_Panel->GetComponent<MyDragObject>());
    // Nothing can be dragged or chosen until EnableBrowsing turns the colliders on again.
    SetColliders(false, false);

    if (m_Panel) {
        auto* tween = m_Panel->GetComponent<TweenPosition>();
        if (!tween) tween = m_Panel->AddComponent<TweenPosition>();
        _panelTween.Reset(tween);
    }
    // The row's limits and the prompt at the right edge follow the screen's width.
    auto measure = [this] {
        if (Camera* cam = Camera::main()) {
            Vec3 left = cam->ScreenToWorldPoint(Vec3(0, 0, 10));
            Vec3 right = cam->ScreenToWorldPoint(Vec3(cam->pixelWidth(), 0, 10));
            _halfScreen = (right.x - left.x) * 0.5f;
            if (rightPrompt) rightPrompt->SetPosition(Vec3(right.x - 2, 0, 0));
        }
        // The panel may move until the row's edge meets the screen's: a half content of 24 and a
        // half screen of 9 would give 15. The limits must mirror each other, as PanelSnap::Hold
        // measures from 0.
        _snap.max = _halfContent - _halfScreen;
        _snap.min = -_snap.max;
    };
    // The limits have to be measured before the tween below takes them as its ends.
    Detection::LayOut(*this, {}, measure);

    if (TweenPosition* tween = _panelTween.Get()) {
        tween->worldSpace = false;
        // For a row wider than the screen, min shows its right end, and the run to max finishes on
        // the first planes.
        tween->from = Vec3(_snap.min, 0, 0);
        tween->to = Vec3(_snap.max, 0, 0);
        tween->duration = 2;
        tween->method = TweenPosition::Method::Linear;
        tween->style = TweenPosition::Style::Once;
        tween->delay = 0;
        tween->ResetToBeginning();
        tween->PlayForward();
    }
    // The routine pauses here while the tween runs; clicks are bound only afterwards.
    co_await WaitSeconds(kIntroSeconds);

    EnableBrowsing();
    for (auto& p : m_Planes)
        if (p)
            if (auto* item = p->GetComponent<SelectPlaneItem>()) item->BindClick();
    if (rightPrompt) rightPrompt->SetActive(true);
}

void SelectPlane::EnableBrowsing() {
    _browsing = true;
    // The intro's tween is used again for the snap, so its slow linear run is replaced by the
    // short eased one.
    if (TweenPosition* tween = _panelTween.Get()) PanelSnap::SetUpGlide(*tween);
    SetColliders(true, false);
    // The planes and the panel share one handler, since a press on either one takes hold of the
    // row.
    for (auto& d : _dragObjects)
        if (d)
            UIEventListener::Get(d->gameObject())
                ->onPress.Add([this](GameObject* o, bool pressed) { OnPanelPressed(o, pressed); }, this);
}

void SelectPlane::Update() {
    if (!_browsing || !m_Panel) return;
    _panelX = _snap.Hold(*m_Panel, _dragObjects);
    // The first tap or key once browsing has begun fades the prompt, and the flag keeps it from
    // fading twice.
    if (_promptShowing) {
        auto* input = world().GetSystem<Input>();
        bool pressed = input && input->GetMouseButtonDown();
        for (int k = 0; input && k < int(Key::Count) && !pressed; ++k) pressed = input->GetKeyDown(Key(k));
        if (pressed) {
            _promptShowing = false;
            if (rightPrompt) MyTween::AlphaTo(rightPrompt, 0.6f, 0, MyTween::Method::Linear, MyTween::Style::Once, 0);
        }
    }
}

// A press stops the glide and yields no position, so nothing more happens. With limits of 15
// either way, a release at 17 glides back to 15. Press gives a position only if the tween exists,
// which the dereference in GlideTo's call needs.
void SelectPlane::OnPanelPressed(GameObject*, bool pressed) {
    // Released inside the ends, the row glides on by itself.
    if (auto p = PanelSnap::Press(_panelTween.Get(), m_Panel.Get(), pressed))
        if (auto end = _snap.EndAt(p->x)) _snap.GlideTo(*_panelTween, *end, _dragObjects);
}

void SelectPlane::ChoosePlane(GameObject* entry) {
    std::string map = MyData::Of(world()).mapName;
    if (map.empty()) {
        // Reached without a map choice (started here directly): fly the first map.
        Log::Warning("No map was chosen; flying " + std::string(kFallbackMap));
        map = kFallbackMap;
        // Written back so that MyData names the map that is about to load.
        MyData::Of(world()).mapName = map;
    }
    // Refused while the screen still comes in: the planes stay live for the next tap.
    MgrLevel* level = App::Level();
    if (!level || !level->LoadLevel(map, 1.2f, LoadMode::LoadingCacheStreamFadeInAsync)) return;
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("press_plane", false, 1, 1);
    if (MgrTool* tool = App::Tool()) tool->Bounce(entry, 0);
    // Only the planes go dead; the panel's own collider is left as it is.
    SetColliders(false, true);
}

SKY_REGISTER_COMPONENT(SelectPlane);

}  // namespace sky
