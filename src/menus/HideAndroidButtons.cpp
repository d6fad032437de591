/*
 * Registers the marker component with the engine; it adds no behaviour.
 */
#include "menus/HideAndroidButtons.h"

namespace sky {

SKY_REGISTER_COMPONENT(HideAndroidButtons);

}  // namespace sky
