#include "menus/SelectPlane.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrLevel.h"
#include "core/MgrTool.h"
#include "core/helpers/Detection.h"
#include "core/helpers/MyData.h"
#include "core/helpers/MyTween.h"
#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ResourceStore.h"
#include "engine/SceneLoader.h"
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
    if (!store || planeFolder.empty() || !ResourceStore::IsSafePath(planeFolder)) return names;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(store->resourceDir() / planeFolder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Whether a component document's colour leaves it invisible (a hidden alternative skeleton).
bool Invisible(const nlohmann::json& component) {
    auto it = component.find("color");
    if (it == component.end()) return false;
    if (it->is_string()) {
        std::string s = *it;
        return s.size() == 9 && s.substr(7) == "00";
    }
    return it->is_array() && it->size() == 4 && (*it)[3].is_number() && (*it)[3].get<float>() <= 0;
}

// The pictures of a template object: its tree with only names, placement and the skeletons and
// sprites that show, so the row can show the plane without bringing its flight behaviour along.
std::optional<nlohmann::json> PictureOf(const nlohmann::json& object) {
    if (!object.is_object() || object.contains("template") || !object.value("active", true)) return std::nullopt;
    nlohmann::json out = nlohmann::json::object();
    for (const char* key : {"name", "position", "rotation", "scale"})
        if (object.contains(key)) out[key] = object[key];
    nlohmann::json components = nlohmann::json::array();
    if (auto it = object.find("components"); it != object.end() && it->is_array())
        for (auto& comp : *it) {
            std::string type = comp.is_object() ? comp.value("component", "") : "";
            if ((type == "SkeletonAnimation" || type == "SpriteRenderer") && !Invisible(comp)) components.push_back(comp);
        }
    nlohmann::json children = nlohmann::json::array();
    if (auto it = object.find("children"); it != object.end() && it->is_array())
        for (auto& child : *it)
            if (auto pic = PictureOf(child)) children.push_back(std::move(*pic));
    if (components.empty() && children.empty()) return std::nullopt;
    out["components"] = std::move(components);
    out["children"] = std::move(children);
    return out;
}

}  // namespace

void SelectPlane::DressEntry(GameObject* entry, const std::string& templateName) {
    auto* store = world().GetSystem<ResourceStore>();
    auto doc = store ? store->LoadTemplate(planeFolder + "/" + templateName) : nullptr;
    if (!doc) return;
    auto picture = PictureOf(*doc);
    if (!picture) return;
    if (GameObject* old = entry->Find("Picture")) world().DestroyImmediate(old);
    (*picture)["name"] = "Picture";
    (*picture).erase("position");
    (*picture).erase("rotation");
    (*picture)["scale"] = pictureScale;
    GameObject* shown = SceneLoader::Instantiate(world(), *picture, entry);
    if (!shown) return;
    shown->SetName("Picture");
    if (auto* item = entry->GetComponent<SelectPlaneItem>()) {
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
        GameObject* entry = i < looks.size() ? looks[i] : SceneLoader::Clone(world(), *looks[i % looks.size()], m_Panel);
        if (!entry) continue;
        entry->SetName(names[i]);
        DressEntry(entry, names[i]);
        if (auto* item = entry->GetComponent<SelectPlaneItem>()) item->_selectPlane.Reset(this);
        if (auto* drag = entry->GetComponent<MyDragObject>()) drag->dragTarget = m_Panel;
        // Evenly over the row's width about the panel's origin.
        Vec3 p = entry->localPosition();
        p.x = -_halfContent + 2 * _halfContent * (float(i) + 0.5f) / float(names.size());
        entry->SetLocalPosition(p);
        row.emplace_back(entry);
    }
    for (std::size_t i = names.size(); i < looks.size(); ++i) world().DestroyImmediate(looks[i]);
    m_Planes = std::move(row);
}

void SelectPlane::Start() {
    BuildRow();
    StartRoutine(PlayIntro());
}

void SelectPlane::OnDestroy() {
    for (auto& d : _dragObjects)
        if (d)
            if (auto* l = d->GetComponent<UIEventListener>()) l->onPress.RemoveAll(this);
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
    for (auto& p : m_Planes)
        if (p) _dragObjects.emplace_back(p->GetComponent<MyDragObject>());
    if (m_Panel) _dragObjects.emplace_back(m_Panel->GetComponent<MyDragObject>());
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
        _maxX = _halfContent - _halfScreen;
        _minX = -_maxX;
    };
    Detection::LayOut(*this, {}, measure);

    if (TweenPosition* tween = _panelTween.Get()) {
        tween->worldSpace = false;
        tween->from = Vec3(_minX, 0, 0);
        tween->to = Vec3(_maxX, 0, 0);
        tween->duration = 2;
        tween->method = TweenPosition::Method::Linear;
        tween->style = TweenPosition::Style::Once;
        tween->delay = 0;
        tween->ResetToBeginning();
        tween->PlayForward();
    }
    co_await WaitSeconds(kIntroSeconds);

    EnableBrowsing();
    for (auto& p : m_Planes)
        if (p)
            if (auto* item = p->GetComponent<SelectPlaneItem>()) item->BindClick();
    if (rightPrompt) rightPrompt->SetActive(true);
}

void SelectPlane::EnableBrowsing() {
    _browsing = true;
    if (TweenPosition* tween = _panelTween.Get()) {
        tween->duration = 0.4f;
        tween->method = TweenPosition::Method::EaseOut;
    }
    SetColliders(true, false);
    for (auto& d : _dragObjects)
        if (d)
            UIEventListener::Get(d->gameObject())
                ->onPress.Add([this](GameObject* o, bool pressed) { OnPanelPressed(o, pressed); }, this);
}

void SelectPlane::Update() {
    if (!_browsing || !m_Panel) return;
    _panelX = m_Panel->position().x;
    float hard = _maxX + _overscroll;
    if (_panelX >= hard) m_Panel->SetPosition(Vec3(hard, 0, 0));
    else if (_panelX <= -hard) m_Panel->SetPosition(Vec3(-hard, 0, 0));
    if (_panelX >= _maxX || _panelX <= _minX) {
        // Weaker the further past an end: 1.02 at the end, 0.2 less per unit beyond it.
        Vec3 scale(1.02f - (std::abs(_panelX) - _maxX) / _overscroll, 0, 0);
        for (auto& d : _dragObjects)
            if (d) d->dragScale = scale;
    }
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

void SelectPlane::OnPanelPressed(GameObject*, bool pressed) {
    TweenPosition* tween = _panelTween.Get();
    if (!tween || !m_Panel) return;
    if (pressed) {
        tween->SetEnabled(false);
        return;
    }
    Vec3 p = m_Panel->position();
    tween->from = p;
    if (p.x >= _maxX) tween->to = Vec3(_maxX, 0, 0);
    else if (p.x <= _minX) tween->to = Vec3(_minX, 0, 0);
    else return;
    // The glide would carry it on past the end the snap is bringing it back to.
    for (auto& d : _dragObjects)
        if (d) d->StopMoving();
    tween->ResetToBeginning();
    tween->PlayForward();
}

void SelectPlane::ChoosePlane(GameObject* entry) {
    if (MgrAudio* audio = App::Audio()) audio->PlayTracked("press_plane", false, 1, 1);
    if (MgrTool* tool = App::Tool()) tool->Bounce(entry, 0);
    SetColliders(false, true);
    std::string map = MyData::mapName;
    if (map.empty()) {
        // Reached without a map choice (started here directly): fly the first map.
        Log::Warning("No map was chosen; flying " + std::string(kFallbackMap));
        map = kFallbackMap;
        MyData::mapName = map;
    }
    if (MgrLevel* level = App::Level()) level->LoadLevel(map, 1.2f, LoadMode::LoadingCacheStreamFadeInAsync);
}

SKY_REGISTER_COMPONENT(SelectPlane);

}  // namespace sky
