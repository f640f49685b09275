/*
 * Checks a readout from the general to the particular: length, printable characters, the mode's
 * label, then the number in front of it. The length test has to come first, because the later
 * tests look at fixed offsets without checking for the end of the text. The first test that fails
 * names the fault.
 */
#include "fuzz/readout_shape.h"

#include <cstring>

namespace oxr::test {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number right-aligned in its field: blanks, then digits without a
// leading zero (a lone 0 aside).
bool rightAlignedWhole(const char* field, int width) {
    int i = 0;
    while (i < width && field[i] == ' ') ++i;
    // A field of blanks alone holds no number.
    if (i == width) return false;
    // A zero may only stand in the last place: "   0" passes, "  07" does not.
    if (field[i] == '0' && i != width - 1) return false;
    for (; i < width; ++i) {
        if (!isDigit(field[i])) return false;
    }
    return true;
}

// formatReading's four characters: d.dd, dd.d (10.0 to 99.9), a whole number
// of at least three digits in four places, or "****".
bool readingField(const char* f) {
    if (std::strncmp(f, "****", 4) == 0) return true;
    if (isDigit(f[0]) && f[1] == '.' && isDigit(f[2]) && isDigit(f[3])) return true;
    if (isDigit(f[0]) && f[0] != '0' && isDigit(f[1]) && f[2] == '.' && isDigit(f[3])) return true;
    // A blank in the second place would mean fewer than three digits, so " 100" passes and "  99"
    // does not.
    return rightAlignedWhole(f, 4) && f[1] != ' ';
}

bool rangeField(const char* f) { return std::strncmp(f, "*****", 5) == 0 || rightAlignedWhole(f, 5); }

}  // namespace

const char* readoutShapeFault(int32_t displayMode, const char* text) {
    if (std::strlen(text) != 8) return "not eight characters";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < 0x20 || *c > 0x7E) return "not printable ASCII";
    }
    switch (displayMode) {
        case 0:
            // This mode has no dash text, so "---- GPH" is a fault here.
            if (std::strcmp(text + 4, " GPH") != 0) return "FuelFlow label";
            return readingField(text) ? nullptr : "FuelFlow number";
        case 1:
            if (std::strcmp(text + 4, " GPM") != 0) return "FuelPerMile label";
            return std::strncmp(text, "----", 4) == 0 || readingField(text) ? nullptr : "FuelPerMile number";
        case 2:
            // The number is five wide and the label one shorter, as in "  480 NM".
            if (std::strcmp(text + 5, " NM") != 0) return "Range label";
            return std::strncmp(text, "-----", 5) == 0 || rangeField(text) ? nullptr : "Range number";
        case 3:
            // The dollar sign shifts the four-character number to offset 1, as in "$1.25 PM".
            if (text[0] != '$' || std::strcmp(text + 5, " PM") != 0) return "CostPerMile label";
            return std::strncmp(text + 1, "----", 4) == 0 || readingField(text + 1) ? nullptr : "CostPerMile number";
        default:
            return "no such mode";
    }
}

}  // namespace oxr::test
