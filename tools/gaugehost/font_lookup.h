// Finds the font file for a face as a Win32 text element names it (face
// name, weight, character set), through fontconfig. Fontconfig's own rules
// stand in for Windows' font mapping; with Debian's fonts-liberation,
// "Courier New" becomes its metric twin Liberation Mono.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oxr::gaugehost {

struct FontFile {
    std::string path;
    int32_t faceIndex = 0;  // within a collection file
    std::string family;     // what fontconfig picked, e.g. "Liberation Mono"
    std::string style;      // e.g. "Regular"
};

// The language fontconfig is asked to cover for a Win32 character set, or
// nullptr for none (default, ANSI and unknown sets ask for nothing).
const char* languageOfCharset(uint32_t win32Charset);

// Throws tools::ToolError when fontconfig finds no font file at all. A match that is
// neither the face asked for nor a metric twin of it (Liberation Mono for
// "Courier New", ...) is noted for takeFontWarnings; generic families
// ("sans-serif", "serif", "monospace") take whatever fontconfig gives.
FontFile findFont(const std::string& face, int32_t win32Weight, uint32_t win32Charset);

// Whether `family` is `face` itself or a font made with its metrics.
bool isFaceOrMetricTwin(const std::string& face, const std::string& family);

// The notes of findFont since the last call, one line each, then forgotten.
std::vector<std::string> takeFontWarnings();

}  // namespace oxr::gaugehost
