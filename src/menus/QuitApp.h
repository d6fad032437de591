// The device back key (Escape): quits, asks before leaving a flight, or goes back a screen.
// With the parental gate, a privacy or contact page or the promotion page open, it closes that
// page instead.
#pragma once

#include <cstdint>
#include <string>

#include "core/MgrLevel.h"
#include "engine/core/Component.h"

namespace sky {

class QuitApp final : public Component, public BackKeyHandler {
    SKY_COMPONENT(QuitApp)
public:
    enum class BackAction : std::int32_t { Defult = 0, Quit = 1, Title = 2, EXP = 3 };
    static constexpr const char* kConfirmTemplate = "Confirm/ConfirmView";

    BackAction _BackType = BackAction::Title;
    std::string LevelName = "title";

    void Fields(FieldVisitor& v) override;
    void Update() override;

private:
    void OpenConfirm();
    // Closes the topmost page over the screen; false when none is open.
    bool CloseTopPage();
    bool _closedPage = false;  // the key, still held, has closed a page
};

template <>
struct EnumNames<QuitApp::BackAction> {
    static constexpr const char* const names[] = {"Defult", "Quit", "Title", "EXP"};
    static constexpr int count = 4;
};

}  // namespace sky
