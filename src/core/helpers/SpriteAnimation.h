// A flip-book on a sprite widget: the atlas sprites whose names begin with a prefix, shown one
// after another, each for its own duration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace sky {

class UISprite;

// What is left when a pass ends: Null keeps the last frame unless m_Loop starts another pass,
// Empty sets the widget's alpha to 0, FirstFrame goes back to frame 0.
enum class LastFrameType : std::int32_t { Null = 0, Empty = 1, FirstFrame = 2 };

template <>
struct EnumNames<LastFrameType> {
    // Listed in the order of the enum values 0 to 2; a new value needs its name here and a higher
    // count.
    static constexpr const char* const names[] = {"Null", "Empty", "FirstFrame"};
    static constexpr int count = 3;
};

class SpriteAnimation final : public Component {
    SKY_COMPONENT(SpriteAnimation)
public:
    float m_Delay = 0;
    std::string m_Prefix;
    bool m_Loop = true;
    bool m_AutoPlay = true;
    bool m_StartHide = false;
    bool m_PixelPerfect = false;
    LastFrameType m_LastFrameType = LastFrameType::Null;
    float m_DefaultDelta = 0.1f;
    // Where a forward Play begins, and where the index returns when a pass runs off either end.
    std::int32_t m_StartFrame = 0;
    // Seconds for each frame, by frame index. Left empty, it gets one m_DefaultDelta per frame
    // found.
    std::vector<float> m_FixedDeltas;

    void Fields(FieldVisitor& v) override;

    const std::string& prefix() const { return m_Prefix; }
    void SetPrefix(const std::string& prefix);
    bool playing() const { return playing_; }
    bool hidden() const;
    int frameIndex() const { return index_; }
    const std::vector<std::string>& frames() const { return frames_; }

    void Play(bool forward);
    void ResetToFirst();
    void ShowFrame(int index);
    void Pause() { playing_ = false; }
    void Resume() { playing_ = true; }
    void Hide();
    void Show();

    void Start() override;
    void Update() override;

private:
    void RebuildFrames();
    void Display(int index);
    UISprite* sprite_ = nullptr;
    bool spriteLooked_ = false;
    std::vector<std::string> frames_;
    bool playing_ = false;
    int index_ = 0;
    // Seconds spent on the current frame; below zero while the start delay runs.
    float timer_ = 0;
    bool forward_ = true;
};

}  // namespace sky
