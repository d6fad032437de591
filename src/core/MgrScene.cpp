/*
 * Waking makes a controller the app's current scene; the subclasses inherit this unchanged.
 */
#include "core/MgrScene.h"

#include "core/App.h"

namespace sky {

void MgrScene::Awake() { App::SetScene(this); }

SKY_REGISTER_COMPONENT(MgrScene);
SKY_REGISTER_COMPONENT(MS_EXP);
SKY_REGISTER_COMPONENT(MS_SelectMap);
SKY_REGISTER_COMPONENT(MS_SelectPlane);

}  // namespace sky
