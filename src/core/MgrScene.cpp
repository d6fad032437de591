#include "core/MgrScene.h"

#include "core/App.h"
#include "core/helpers/MyData.h"

namespace sky {

std::string MyData::mapName;
std::string MyData::planeName;

void MgrScene::Awake() { App::SetScene(this); }

SKY_REGISTER_COMPONENT(MgrScene);
SKY_REGISTER_COMPONENT(MS_EXP);
SKY_REGISTER_COMPONENT(MS_SelectMap);
SKY_REGISTER_COMPONENT(MS_SelectPlane);

}  // namespace sky
