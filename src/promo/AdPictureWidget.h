// What the promotion page's icons and posters and the top panel's icons share: the picture of
// one app, fetched once the widget is given its app (four tries). When it is in, it takes the
// place of the placeholder and the spinner, and a tap opens the app's store page; until then,
// and for good when every try fails, the placeholder stays and taps do nothing.
//
// Message is the app's feed record: AdItemMessage (page) or AdUnitMessage (top panel).
#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "promo/AdPicture.h"

namespace sky {

template <class Message>
class AdPictureWidget : public Component {
public:
    Ref<GameObject> _Empty;    // placeholder shown until the picture arrives
    Ref<GameObject> _Loading;  // spinner, gone once the picture is in

    void Fields(FieldVisitor& v) override;

    // Ignored until the widget has its app and the spinner is gone; then "button_press" and the
    // app's store page for the build's channel (AdLinkOpener).
    void OnClick(GameObject* button);

    int failures() const { return _failures; }  // requests of the picture that failed
    bool ready() const { return _message && !_Loading; }

protected:
    // How the arrived picture is shown.
    struct Look {
        Vec2 size;                 // virtual pixels of the object's texture widget
        bool fitCollider = false;  // the object's box collider takes the same size
    };

    // Remembers the app and fetches url on this widget. No url: one warning that names the
    // widget (`what`, e.g. "icon of app") and the app id, and nothing more.
    void StartLoading(const Message& message, std::optional<std::string> url, const char* what, Look look);

    std::optional<Message> _message;
    AdPictureResult _picture;

private:
    Routine LoadRoutine(std::optional<std::string> url, std::string what, Look look);
    void ShowPicture(const Look& look);

    int _failures = 0;
};

}  // namespace sky
