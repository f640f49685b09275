// Layout checks for the records shared with the host.
//
// Every shared record is packed with 4-byte alignment. Words (integers, flag
// words, colours) are 32 bits on every target; only addresses follow the
// target's width. Each record is followed by one assertion per field: the
// first number is the byte position on the 32-bit host, the second the one
// that follows from 8-byte addresses.
//
// Unused words are named by their owner and their byte position on the 32-bit
// host: reservedN for words the gauge fills with a constant and never reads,
// hostReservedN for words that are the host's to use. The element header's one
// spare word keeps its documented name, reserved.
#pragma once

#include <cstddef>
#include <cstdint>

namespace oxr {

// Bytes of one address on this target: 4 on the 32-bit host and in
// WebAssembly, 8 on 64-bit Linux.
inline constexpr std::size_t kAddressBytes = sizeof(void*);
static_assert(kAddressBytes == 4 || kAddressBytes == 8);

}  // namespace oxr

#define OXR_LAYOUT(at32, at64) (::oxr::kAddressBytes == 4 ? std::size_t{at32} : std::size_t{at64})
#define OXR_ASSERT_FIELD(Record, field, at32, at64) \
    static_assert(offsetof(Record, field) == OXR_LAYOUT(at32, at64), #Record "." #field)
#define OXR_ASSERT_SIZE(Record, size32, size64) \
    static_assert(sizeof(Record) == OXR_LAYOUT(size32, size64), "size of " #Record)
