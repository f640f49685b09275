// The known name nearest to one written with a slip, for "did you mean"
// in messages about options and column names.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace oxr::tools {

// Edits (insertions, deletions, substitutions) that make `a` into `b`; for short names.
size_t editDistance(std::string_view a, std::string_view b);

// The first of `known` fewest edits from `written`, if at most `mostEdits`
// away; empty otherwise.
std::string_view nearestName(std::string_view written, std::span<const std::string_view> known, size_t mostEdits);

}  // namespace oxr::tools
