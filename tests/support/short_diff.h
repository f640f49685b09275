// Comparisons of long texts and byte strings whose failure tells where they
// part rather than printing both whole: the first differing lines (or bytes)
// and the counts. A log of a long flight is hundreds of thousands of lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace oxr::test {

namespace short_diff_detail {

inline std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

inline std::string shown(std::string_view line) {
    constexpr size_t kLongest = 160;
    std::string text(line.substr(0, kLongest));
    if (line.size() > kLongest) text += "... (" + std::to_string(line.size()) + " bytes)";
    return text;
}

}  // namespace short_diff_detail

// Succeeds when `actual` is `expected`; else says at which line they part,
// shows up to `context` lines of each from there, and counts lines, bytes
// and differing lines.
inline ::testing::AssertionResult sameText(std::string_view actual, std::string_view expected, size_t context = 3) {
    if (actual == expected) return ::testing::AssertionSuccess();
    using short_diff_detail::shown;
    const auto a = short_diff_detail::linesOf(actual), e = short_diff_detail::linesOf(expected);
    size_t first = 0;
    while (first < a.size() && first < e.size() && a[first] == e[first]) ++first;
    size_t differing = std::max(a.size(), e.size()) - std::min(a.size(), e.size());
    for (size_t i = 0; i < std::min(a.size(), e.size()); ++i) differing += a[i] != e[i] ? 1 : 0;
    auto failure = ::testing::AssertionFailure();
    failure << "texts differ from line " << first + 1 << " (" << differing << " lines differ; actual " << a.size()
            << " lines, " << actual.size() << " bytes; expected " << e.size() << " lines, " << expected.size()
            << " bytes)\n";
    for (size_t i = first; i < first + context && (i < a.size() || i < e.size()); ++i) {
        failure << "  line " << i + 1 << "\n";
        failure << "    actual:   " << (i < a.size() ? shown(a[i]) : "(none)") << "\n";
        failure << "    expected: " << (i < e.size() ? shown(e[i]) : "(none)") << "\n";
    }
    return failure;
}

// The same for bytes: the first differing offset, a few bytes of each from
// there in hex, the sizes and how many bytes differ.
inline ::testing::AssertionResult sameBytes(std::span<const uint8_t> actual, std::span<const uint8_t> expected,
                                            size_t context = 16) {
    if (std::equal(actual.begin(), actual.end(), expected.begin(), expected.end()))
        return ::testing::AssertionSuccess();
    size_t first = 0;
    while (first < actual.size() && first < expected.size() && actual[first] == expected[first]) ++first;
    size_t differing = std::max(actual.size(), expected.size()) - std::min(actual.size(), expected.size());
    for (size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) differing += actual[i] != expected[i] ? 1 : 0;
    const auto hex = [&](std::span<const uint8_t> bytes) {
        std::string text;
        for (size_t i = first; i < first + context && i < bytes.size(); ++i) {
            char digits[4];
            std::snprintf(digits, sizeof digits, " %02x", bytes[i]);
            text += digits;
        }
        return text.empty() ? std::string(" (none)") : text;
    };
    return ::testing::AssertionFailure() << "bytes differ from offset " << first << " (" << differing
                                         << " differ; actual " << actual.size() << " bytes, expected "
                                         << expected.size() << ")\n    actual:  " << hex(actual)
                                         << "\n    expected:" << hex(expected) << "\n";
}

// Vectors of plain records (pixels) compared as their bytes: the offset
// where they part, in bytes, and the sizes.
template <typename Record>
::testing::AssertionResult sameRecords(const std::vector<Record>& actual, const std::vector<Record>& expected) {
    static_assert(std::has_unique_object_representations_v<Record>, "records equal exactly when their bytes are");
    const auto bytes = [](const std::vector<Record>& records) {
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(records.data()),
                                        records.size() * sizeof(Record));
    };
    return sameBytes(bytes(actual), bytes(expected));
}

}  // namespace oxr::test
