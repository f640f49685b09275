// A run's outputs put in place all or nothing: every one prepared (written,
// synced, its folder checked) before the first is renamed into place.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace oxr::tools {

struct PendingOutput {
    std::string name;               // as messages show it: "--log l.csv"
    std::function<void()> prepare;  // all that can fail short of the rename; throws ToolError
    std::function<void()> replace;  // the rename into place; throws ToolError
};

// Prepares every output in turn, then replaces each. A failure while
// preparing leaves every target as it was. A failure after the first
// replace, which only a folder vanishing in between can cause, is told with
// what was and was not replaced: "REASON; replaced --log l.csv; not replaced
// --png x.png, --sheet s.png".
void putOutputsInPlace(const std::vector<PendingOutput>& outputs);

}  // namespace oxr::tools
