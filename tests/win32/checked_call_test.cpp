// The thunk itself: it must pass a routine that keeps the standard calling
// convention and catch one that does not.
#include "checked_call.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

extern "C" uint32_t __stdcall addStdcall(uint32_t a, uint32_t b) { return a + 2 * b; }
extern "C" uint32_t __cdecl addCdecl(uint32_t a, uint32_t b) { return a + 2 * b; }
extern "C" double __stdcall halfStdcall(double x) { return x / 2; }

TEST(CheckedCall, PassesAStdcallRoutine) {
    const uint32_t words[2] = {5, 7};
    CallCheck check{-1, 99, 0, 0};  // stale values, which the call must overwrite
    EXPECT_EQ(oxrCheckedCall(reinterpret_cast<const void*>(addStdcall), words, 2, &check), 19u);
    EXPECT_EQ(check.stackImbalance, 0);
    EXPECT_EQ(check.changedRegisters, 0u);
}

TEST(CheckedCall, CatchesACdeclRoutine) {
    const uint32_t words[2] = {5, 7};
    CallCheck check{};
    EXPECT_EQ(oxrCheckedCall(reinterpret_cast<const void*>(addCdecl), words, 2, &check), 19u);
    EXPECT_EQ(check.stackImbalance, -8);  // the caller would have had to remove two words
}

TEST(CheckedCall, PassesADoubleThroughTheStackAndBack) {
    const double x = 21.0;
    uint32_t words[2];
    std::memcpy(words, &x, sizeof words);
    CallCheck check{};
    EXPECT_EQ(oxrCheckedCallDouble(reinterpret_cast<const void*>(halfStdcall), words, 2, &check), 10.5);
    EXPECT_EQ(check.stackImbalance, 0);
}

}  // namespace
