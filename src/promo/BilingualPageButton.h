// What the privacy and contact buttons share: the face of the device language shows (Chinese
// for Chinese or Chinese Simplified, else English); a tap bounces the button, plays
// "button_press" and opens the page of that language (a template at the resource store root)
// under the UI root; further taps are ignored until the button's guard has passed.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class BilingualPageButton : public Component {
public:
    Ref<GameObject> _Chinese, _English;  // the two faces
    Ref<GameObject> _OK;                 // moved on wide screens
    Ref<GameObject> _Center;             // bounces when pressed

    void Fields(FieldVisitor& v) override;

    void OnClick(GameObject* button);
    void Rearm() { _ready = true; }
    void MoveForWideScreen();
    // A copy of the named resource template under the scene's UI root; null when either is missing.
    GameObject* OpenPage(const std::string& name);

    void Start() override;

protected:
    struct Pages {
        const char* chinese;  // template names of the two pages
        const char* english;
        float guardSeconds;   // from a tap until the next one counts
        Vec3 wideScreenOK;    // local position of _OK on screens wider than 2:1
    };
    explicit BilingualPageButton(const Pages& pages) : _pages(pages) {}

    // The object whose clicks open the page, asked once the face is chosen.
    virtual GameObject* ClickTarget() = 0;
    bool chinese() const { return _chinese; }

private:
    Pages _pages;
    bool _ready = true;
    bool _chinese = false;
};

}  // namespace sky
