/*
 * Plays atlas sprites as a flip-book. RebuildFrames collects the names that match the prefix, Play
 * sets the direction, index and timer, and Update adds the frame time and steps the index, with
 * Display putting the frame on the widget. When the index runs off either end, m_LastFrameType
 * decides what is left to see and m_Loop whether playing goes on.
 */
#include "core/helpers/SpriteAnimation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "ui/UIAtlas.h"
#include "ui/UISprite.h"

namespace sky {

void SpriteAnimation::Fields(FieldVisitor& v) {
    v.Field("m_Delay", m_Delay, {0, 1e5f, "s"});
    v.Field("m_Prefix", m_Prefix);
    v.Field("m_Loop", m_Loop);
    v.Field("m_AutoPlay", m_AutoPlay);
    v.Field("m_StartHide", m_StartHide);
    v.Field("m_PixelPerfect", m_PixelPerfect);
    v.Field("m_LastFrameType", m_LastFrameType);
    v.Field("m_DefaultDelta", m_DefaultDelta, {0, 1e5f, "s"});
    v.Field("m_StartFrame", m_StartFrame);
    v.Field("m_FixedDeltas", m_FixedDeltas);
}

void SpriteAnimation::SetPrefix(const std::string& prefix) {
    if (prefix == m_Prefix) return;
    m_Prefix = prefix;
    RebuildFrames();
}

void SpriteAnimation::RebuildFrames() {
    // The lookup is made once and a miss is remembered too, so a sprite widget added afterwards is
    // not picked up.
    if (!spriteLooked_) {
        sprite_ = GetComponent<UISprite>();
        spriteLooked_ = true;
    }
    frames_.clear();
    if (sprite_)
        if (auto atlas = sprite_->atlas())
            for (const std::string& name : atlas->SpriteNames())
                if (name.starts_with(m_Prefix)) frames_.push_back(name);
    // Plain string order decides the sequence: "run10" sorts before "run2", so numbered frames
    // need leading zeros.
    std::sort(frames_.begin(), frames_.end());
    // Filled only while empty. After a prefix change the earlier durations stay, and Update uses
    // m_DefaultDelta for frames past their end.
    if (m_FixedDeltas.empty()) m_FixedDeltas.assign(frames_.size(), m_DefaultDelta);
}

bool SpriteAnimation::hidden() const { return sprite_ && sprite_->alpha() <= 0; }

void SpriteAnimation::Hide() {
    if (sprite_) sprite_->SetAlpha(0);
}

void SpriteAnimation::Show() {
    if (sprite_) sprite_->SetAlpha(1);
}

void SpriteAnimation::Display(int index) {
    if (!sprite_ || index < 0 || index >= int(frames_.size())) return;
    sprite_->SetSprite(frames_[std::size_t(index)]);
    if (m_PixelPerfect) sprite_->MakePixelPerfect();
}

void SpriteAnimation::Start() {
    RebuildFrames();
    // Both endings belong to a single pass; with m_Loop left on, Update would go straight on to
    // m_StartFrame after them.
    if (m_LastFrameType == LastFrameType::Empty || m_LastFrameType == LastFrameType::FirstFrame) m_Loop = false;
    if (m_StartHide) Hide();
    if (m_AutoPlay) Play(true);
}

void SpriteAnimation::Play(bool forward) {
    forward_ = forward;
    RebuildFrames();
    Invoke("Show", m_Delay);
    playing_ = true;
    // The delay is a negative start: with m_Delay 0.5 and a first frame of 0.1, the timer climbs
    // from -0.5 and the frame changes after just over 0.6 s.
    timer_ = -m_Delay;
    // Forward restarts at m_StartFrame. Backward goes on from the current index, except that 0
    // jumps to the last frame: 7 when there are 8.
    if (forward) index_ = m_StartFrame;
    else if (index_ == 0) index_ = int(frames_.size()) - 1;
    Display(index_);
}

void SpriteAnimation::ResetToFirst() {
    playing_ = false;
    index_ = 0;
    Display(0);
}

void SpriteAnimation::ShowFrame(int index) {
    if (index < 0 || index >= int(frames_.size())) return;
    playing_ = false;
    index_ = index;
    Display(index);
    Show();
}

void SpriteAnimation::Update() {
    if (!playing_ || frames_.size() < 2) return;
    timer_ += world().GetTime().deltaTime;
    if (m_FixedDeltas.size() < 2) return;
    float duration = index_ >= 0 && index_ < int(m_FixedDeltas.size()) ? m_FixedDeltas[std::size_t(index_)] : m_DefaultDelta;
    if (timer_ > duration) {
        timer_ = 0;
        index_ += forward_ ? 1 : -1;
    }
    if (index_ >= int(frames_.size()) || index_ < 0) {
        if (m_LastFrameType == LastFrameType::FirstFrame) ResetToFirst();
        else if (m_LastFrameType == LastFrameType::Empty) Hide();
        index_ = m_StartFrame;
        playing_ = m_Loop;
        if (!m_Loop) return;
    }
    Display(index_);
}

// Play calls Show by its name through Invoke, so the name registered here must match that string.
SKY_REGISTER_COMPONENT(SpriteAnimation, .Method("Show", &SpriteAnimation::Show).Method("Hide", &SpriteAnimation::Hide));

}  // namespace sky
