// The host records as loaded, written from their field tables. Addresses are
// the caller's: the linked-in records' own, or those a loaded module holds.
#pragma once

#include <cstddef>

#include "support/expected_bytes.h"

namespace oxr::test {

// In these tables an entry gives its offset in the 32-bit layout, its offset in the 64-bit layout,
// then the value. The 64-bit records are packed: an 8-byte address sits at offset 4 and the next
// one at 12, with no padding.
inline Expected linkageTable(const void* init, const void* deinit, const void* gauge) {
    return std::move(Expected(32, 48).word(0, 0, 19).address(4, 4, init).address(8, 12, deinit).address(24, 32, gauge));
}

inline Expected importTableAsLoaded() { return std::move(Expected(16, 24).word(0, 0, 15)); }

// callbacks: query, install, initialize, update, generate, draw, kill.
inline Expected descriptorTable(const void* name, const void* elementList, const void* const (&callbacks)[7]) {
    // The callbacks are consecutive addresses, 4 or 8 bytes apart. The last one, kill at i = 6,
    // lands at 36 in the 32-bit layout and 68 in the 64-bit one, so the order of the array is part
    // of the layout.
    Expected e(88, 124);
    e.word(0, 0, 610).address(4, 4, name).address(8, 12, elementList).word(44, 80, 40);
    for (std::size_t i = 0; i < 7; ++i) e.address(12 + 4 * i, 20 + 8 * i, callbacks[i]);
    return e;
}

inline Expected bezelImageTable(const void* gauge, const void* nextElements) {
    return std::move(Expected(80, 100)
                         .word(0, 0, 0)
                         .word(4, 4, 4096)
                         .address(32, 32, gauge)
                         .address(40, 48, nextElements)
                         .word(48, 64, 1));
}

// Each address passed widens the gap between the two offsets by 4: it is 0 at 32/32, 16 at 48/64,
// and 24 from 192/216 to the end at 312/336. The words 137, 61 and 0 lie 28 bytes apart, one in
// each source variable; 255 is the colour of the primary speed source.
inline Expected readoutTextTable(const void* gauge, const void* failureRules, const void* updateCallback) {
    return std::move(Expected(312, 336)
                         .word(0, 0, 2)
                         .word(4, 4, 0xFFFFFFFFu)
                         .word(8, 8, 21)
                         .word(12, 12, 15)
                         .address(32, 32, gauge)
                         .address(44, 56, failureRules)
                         .word(48, 64, 6)
                         .word(60, 76, 137)
                         .word(88, 104, 61)
                         .word(116, 132, 0)
                         .address(180, 196, updateCallback)
                         .word(192, 216, 110)
                         .word(196, 220, 29)
                         .word(208, 232, 255)
                         .word(212, 236, 0)
                         .word(216, 240, 0x5C5C5C)
                         .text(248, 272, "Courier New")
                         .word(280, 304, 400)
                         .word(284, 308, 1)
                         .word(288, 312, 0x25)
                         .word(292, 316, 8));
}

inline Expected failureRulesTable() { return std::move(Expected(24, 24).word(0, 0, 1).word(4, 4, 3)); }

// Parent open, the child over the whole face, parent close, list end.
inline Expected clickAreaListTable(const void* clickHandler) {
    // Entry i starts at i * 44 or i * 52, the size of one record in each layout. The loop gives
    // all four entries the no-cursor value first, because the child then replaces its own with 5.
    // The child's 152 by 59 makes (151, 58) the last point inside it, and its mask 0xA0000000
    // covers the left and right click bits. The fourth entry gets nothing beyond the loop's word.
    constexpr std::size_t r32 = 44, r64 = 52;
    Expected e(4 * r32, 4 * r64);
    for (std::size_t i = 0; i < 4; ++i) e.word(i * r32 + 20, i * r64 + 20, 0xFFFFFFFFu);  // no cursor
    e.word(0, 0, 1);
    e.word(r32, r64, 2)
        .word(r32 + 12, r64 + 12, 152)
        .word(r32 + 16, r64 + 16, 59)
        .word(r32 + 20, r64 + 20, 5)
        .word(r32 + 28, r64 + 28, 0xA0000000u)
        .address(r32 + 36, r64 + 36, clickHandler);
    e.word(2 * r32, 2 * r64, 3);
    return e;
}

}  // namespace oxr::test
