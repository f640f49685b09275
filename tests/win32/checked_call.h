// The assembly thunk of checked_call.S: calls a routine with the 32-bit
// standard calling convention and reports whether the routine kept it.
#pragma once

#include <cstdint>

struct CallCheck {
    int32_t stackImbalance;     // stack pointer after minus before the pushes; 0 when the callee removed them
    uint32_t changedRegisters;  // ebx, esi, edi as bits 0, 1, 2
    uint16_t x87StatusBefore;   // the x87 status word just before the call
    uint16_t x87StatusAfter;    // and just after it
};

// words[0] is the first argument; returns the routine's eax, or its st(0).
extern "C" uint32_t oxrCheckedCall(const void* routine, const uint32_t* words, uint32_t count, CallCheck* check);
extern "C" double oxrCheckedCallDouble(const void* routine, const uint32_t* words, uint32_t count, CallCheck* check);
