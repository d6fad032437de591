/*
 * Counts visits in PlayerPrefs and shows a rating dialog once the count is high enough. Start
 * reads the counter, decides on showing, and stores the next value; the buttons are bound by a
 * delayed call. Either answer overwrites the counter with kRestart and destroys the dialog's
 * object, so the stored number is what links one visit to the next.
 */
#include "promo/CenterRate.h"

#include <limits>

#include <string>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "core/MgrTool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerPrefs.h"
#include "ui/UIEventListener.h"

namespace sky {

void CenterRate::Fields(FieldVisitor& v) {
    v.Field("_All", _All);
    v.Field("_OK", _OK);
    v.Field("_Late", _Late);
    v.Field("_Platforms", _Platforms);
    v.Field("_Chinese", _Chinese);
    v.Field("_ChineseTr", _ChineseTr);
    v.Field("_English", _English);
    v.Field("_Num", _Num);
    v.Field("_First", _First);
}

int CenterRate::ReadVisits() { return PlayerPrefs::Get().GetInt(kVisitsKey, 0); }

void CenterRate::WriteVisits(int n) {
    PlayerPrefs::Get().SetInt(kVisitsKey, n);
}

void CenterRate::ShowStoreLogo() {
    App* app = App::Instance();
    if (!app) return;
    // No index equals -1, so a channel that matches no case hides every logo. ApplePay returns
    // before the loop and leaves the logos as they were authored.
    int shown = -1;
    switch (app->_ExportType) {
        case StoreChannel::GoogleFree:
        case StoreChannel::GooglePaid: shown = 0; break;
        case StoreChannel::AmazonFree:
        case StoreChannel::AmazonPaid: shown = 1; break;
        case StoreChannel::HuaWeiFree:
        case StoreChannel::HuaWeiPaid: shown = 2; break;
        case StoreChannel::ApplePay: return;
    }
    for (std::size_t i = 0; i < _Platforms.size(); ++i)
        if (GameObject* logo = _Platforms[i].Get()) logo->SetActive(int(i) == shown);
}

void CenterRate::Start() {
    // Hidden first, so the dialog stays out of sight on visits that do not reach the threshold.
    if (_All) _All->SetActive(false);
    ShowStoreLogo();
    int v = ReadVisits();
    Log::Info("CenterRate visits: " + std::to_string(v));
    // With _Num at 2 and a new counter, visits reading 0, 1 and 2 stay quiet and the fourth,
    // reading 3, shows the dialog. After an answer the counter runs from -7 to 2, which is ten
    // quiet visits. An unanswered dialog shows again next time, since the counter keeps rising.
    if (v > _Num) {
        if (_All) _All->SetActive(true);
        auto* platform = world().GetSystem<Platform>();
        // Without a Platform system the English texts are used.
        SystemLanguage lang = platform ? platform->language() : SystemLanguage::English;
        auto& texts = Platform::UsesChinese(lang) ? _Chinese
                      : lang == SystemLanguage::ChineseTraditional                                   ? _ChineseTr
                                                                                                     : _English;
        for (auto& t : texts)
            if (t) t->SetActive(true);
        // The screen may close within the second, so the call looks the dialog up again before
        // binding.
        Ref<CenterRate> me(this);
        if (MgrTool* tool = App::Tool())
            tool->DelayCall(1, [me] {
                if (CenterRate* c = me.Get()) c->BindButtons();
            });
    }
    // A counter edited up to the top stays there (and the prompt keeps showing) rather than wrap.
    WriteVisits(v < std::numeric_limits<int>::max() ? v + 1 : v);
}

void CenterRate::BindButtons() {
    if (_OK) UIEventListener::Get(_OK)->onClick.Add([this](GameObject* b) { OnRateClicked(b); }, this);
    if (_Late) UIEventListener::Get(_Late)->onClick.Add([this](GameObject* b) { OnLaterClicked(b); }, this);
}

void CenterRate::OnRateClicked(GameObject*) {
    // Both buttons share this flag, so the first answer counts and later taps do nothing.
    if (_answered) return;
    _answered = true;
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    App* app = App::Instance();
    // The Apple channel has no rating link here: its rating goes through the gate (Rate).
    if (app && app->_ExportType != StoreChannel::ApplePay)
        if (auto* platform = world().GetSystem<Platform>()) platform->OpenURL(app->RateUrl());
    // Replaces the increased value that Start stored for this visit.
    WriteVisits(kRestart);
    world().Destroy(gameObject());
}

void CenterRate::OnLaterClicked(GameObject*) {
    if (_answered) return;
    _answered = true;
    if (MgrAudio* audio = App::Audio()) audio->PlayOnce("button_press", 1, 1);
    WriteVisits(kRestart);
    world().Destroy(gameObject());
}

SKY_REGISTER_COMPONENT(CenterRate);

}  // namespace sky
