// The expected bytes of a host record, written from its field table: the
// 32-bit host's byte position of each field, then the one that follows from
// 8-byte addresses. Every byte not named is zero.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace oxr::test {

inline constexpr bool k32 = sizeof(void*) == 4;

class Expected {
public:
    Expected(std::size_t size32, std::size_t size64) : bytes_(k32 ? size32 : size64, 0) {}
    Expected& word(std::size_t at32, std::size_t at64, uint32_t value) {
        return put(k32 ? at32 : at64, &value, sizeof value);
    }
    Expected& address(std::size_t at32, std::size_t at64, const void* value) {
        return put(k32 ? at32 : at64, &value, sizeof value);
    }
    Expected& text(std::size_t at32, std::size_t at64, const char* value) {
        return put(k32 ? at32 : at64, value, std::strlen(value) + 1);
    }
    template <class Record>
    void matches(const Record& record, const char* name) const {
        ASSERT_EQ(sizeof record, bytes_.size()) << name;
        std::vector<uint8_t> actual(sizeof record);
        std::memcpy(actual.data(), &record, sizeof record);
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i], bytes_[i]) << name << " byte " << i;
        }
    }

private:
    Expected& put(std::size_t at, const void* value, std::size_t size) {
        EXPECT_LE(at + size, bytes_.size());
        std::memcpy(bytes_.data() + at, value, size);
        return *this;
    }
    std::vector<uint8_t> bytes_;
};

}  // namespace oxr::test
