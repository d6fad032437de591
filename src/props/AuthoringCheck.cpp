#include "props/AuthoringCheck.h"

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace sky {

bool CheckAuthored(const Component& prop, bool ok, std::string_view problem) {
    if (ok) return true;
    std::string line = std::string(prop.TypeName()) + " on '" + (prop.gameObject() ? prop.gameObject()->name() : "?") +
                       "': " + std::string(problem) + "; it stays inert";
    Log::Warning(line);
    return false;
}

}  // namespace sky
