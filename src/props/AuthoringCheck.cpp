/*
 * Turns a failed check of authored data into one warning and hands the result back, so a caller
 * can test and leave in one line.
 */
#include "props/AuthoringCheck.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace sky {

bool CheckAuthored(const Component& prop, bool ok, std::string_view problem) {
    if (ok) return true;
    // A component without an object is reported as '?'.
    std::string line = std::string(prop.TypeName()) + " on '" + (prop.gameObject() ? prop.gameObject()->name() : "?") +
                       "': " + std::string(problem) + "; it stays inert";
    Log::Warning(line);
    return false;
}

}  // namespace sky
