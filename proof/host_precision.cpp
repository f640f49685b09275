/*
 * Maps a precision to its x87 control word and loads or reads that word, with stand-still versions
 * for targets other than 32-bit x86.
 */
#include "proof/host_precision.h"

namespace proof {

uint16_t precisionControlWord(int bits) {
    switch (bits) {
        case 24: return 0x007F;
        case 53: return 0x027F;
        case 64: return 0x037F;
        default: return 0;
    }
}

#if defined(__i386__)

void loadControlWord(uint16_t word) {
    // 0, the result for an unknown precision, leaves the current setting alone.
    if (word != 0) __asm__ volatile("fldcw %0" : : "m"(word));
}

uint16_t currentControlWord() {
    uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

#else

void loadControlWord(uint16_t) {}
uint16_t currentControlWord() { return 0; }

#endif

}  // namespace proof
