/*
 * Picks the closest known name by Levenshtein distance, keeping one row of the table at a time.
 */
#include "nearest_name.h"

#include <algorithm>
#include <vector>

namespace oxr::tools {

size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // The previous row's entry at j - 1, saved before it is overwritten. Swapped letters cost
        // two edits: "lgo" to "log" is 2.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string_view nearestName(std::string_view written, std::span<const std::string_view> known, size_t mostEdits) {
    std::string_view nearest;
    // One past the limit, so exactly `mostEdits` still qualifies; the strict comparison keeps the
    // first of equals.
    size_t best = mostEdits + 1;
    for (const std::string_view name : known)
        if (const size_t distance = editDistance(written, name); distance < best) {
            best = distance;
            nearest = name;
        }
    return nearest;
}

}  // namespace oxr::tools
