#include "menus/QuitApp.h"

#include "core/App.h"
#include "core/MgrLevel.h"
#include "core/MgrResource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/core/ResourceStore.h"
#include "engine/core/SceneLoader.h"
#include "menus/ConfirmView.h"
#include "ui/UIRoot.h"
#include "ui/UITools.h"

namespace sky {

void QuitApp::Fields(FieldVisitor& v) {
    v.Field("_BackType", _BackType);
    v.Field("LevelName", LevelName);
}

void QuitApp::Update() {
    auto* input = world().GetSystem<Input>();
    if (!input || !input->GetKey(Key::Escape)) {
        _closedPage = false;
        return;
    }
    // A page over the screen takes the key first; the key then rests until it is let go, so
    // holding it closes one page and does not also leave the screen.
    if (_closedPage) return;
    if (CloseTopPage()) {
        _closedPage = true;
        return;
    }
    switch (_BackType) {
        case BackAction::Quit:
            if (auto* platform = world().GetSystem<Platform>()) platform->Quit();
            break;
        case BackAction::EXP:
            // Held down, the key arrives every frame: one dialog is enough.
            if (!world().FindObjectOfType<ConfirmView>(true)) OpenConfirm();
            break;
        case BackAction::Title:
        case BackAction::Defult:
            if (MgrLevel* level = App::Level()) level->LoadLevel(LevelName, 0, LoadMode::LoadingCacheStreamFadeAsync);
            break;
    }
}

bool QuitApp::CloseTopPage() {
    // The gate sits over everything it guards; of the other pages the newest is on top.
    BackClosablePage* top = nullptr;
    for (BackClosablePage* page : world().FindObjectsOfType<BackClosablePage>())
        if (!top || page->backLayer() >= top->backLayer()) top = page;
    if (!top) return false;
    top->CloseForBackKey();
    return true;
}

void QuitApp::OpenConfirm() {
    auto asset = App::Resource() ? App::Resource()->Load(kConfirmTemplate, ResourceRoot::PrefabRoot, AssetKind::Template)
                                 : nullptr;
    if (!asset || !asset->document) {
        Log::Error(std::string("There is no template \"") + kConfirmTemplate + "\" to ask before leaving");
        return;
    }
    UIRoot* root = UIRoot::Find(world());
    GameObject* dialog = root ? UITools::AddChildFrom(root->gameObject(), *asset->document)
                              : SceneLoader::Instantiate(world(), *asset->document);
    if (!dialog) return;
    if (auto* view = dialog->GetComponent<ConfirmView>()) view->_BackLevelName = LevelName;
}

SKY_REGISTER_COMPONENT(QuitApp);

}  // namespace sky
