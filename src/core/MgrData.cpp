#include "core/MgrData.h"

namespace sky {

SKY_REGISTER_COMPONENT(MgrData);

}  // namespace sky
