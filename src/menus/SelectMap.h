// The map screen: six dinosaur flags (one per map), the big dinosaur and the trophy that opens
// the collection. A flag press records the map and leads to plane selection.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace sky {

class BigDniosaur;

class SelectMap final : public Component {
    SKY_COMPONENT(SelectMap)
public:
    struct MapRow {
        const char* scene;        // written to MyData.mapName
        const char* colourSound;  // says the flag's colour
        float soundDelay;         // s after the press
    };
    static constexpr MapRow kMaps[6] = {
        {"e_01", "dino_yellow", 0.5f}, {"e_02", "dino_green", 0.5f}, {"e_03", "dino_red", 0.3f},
        {"e_04", "dino_cyan", 0.4f},   {"e_05", "dino_purple", 0.6f}, {"e_06", "dino_blue", 0.8f},
    };

    std::vector<Ref<GameObject>> headflagsGO;  // in map order
    Ref<GameObject> collectParents;
    Ref<GameObject> collectButton;
    Ref<BigDniosaur> _bigDinosaur;

    void Fields(FieldVisitor& v) override;

    void OnFlagPressed(int flag, bool pressed);
    void OnCollectionClicked(GameObject* button);

    void Start() override;

private:
    void PlayEntrySounds();
    void BindCollectionButton();
    void LeaveForPlanes();
};

}  // namespace sky
