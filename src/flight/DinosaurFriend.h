// The friend waiting on the end runway: once the end runway is placed it cheers twice, 4.75 s and
// 7.75 s later, and then stays in its breathing idle.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {

class SkeletonAnimation;

class DinosaurFriend final : public Component {
    SKY_COMPONENT(DinosaurFriend)
public:
    Ref<SkeletonAnimation> _SA;
    std::string idleName = "huxi";
    std::string happyName = "kaixin";
    std::string dinosaurCallName;  // call sound, set per scene

    void Fields(FieldVisitor& v) override;

    void StartCheering();
    // Invoked by name, repeatedly, until the friend has cheered twice.
    void HappyAnimPlay();

    int cheerCount() const { return _cheerCount; }

private:
    int _cheerCount = 0;
};

}  // namespace sky
