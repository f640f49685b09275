#include "font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <iterator>

#include "host_error.h"

namespace gaugehost {

namespace {

struct CharsetLanguage {
    uint32_t charset;
    const char* language;
};

// Win32 character sets that name a script, and a language written in it.
constexpr CharsetLanguage kCharsetLanguages[] = {
    {128, "ja"},    // SHIFTJIS
    {129, "ko"},    // HANGUL
    {134, "zh-cn"}, // GB2312
    {136, "zh-tw"}, // CHINESEBIG5
    {161, "el"},    // GREEK
    {162, "tr"},    // TURKISH
    {163, "vi"},    // VIETNAMESE
    {177, "he"},    // HEBREW
    {178, "ar"},    // ARABIC
    {186, "lt"},    // BALTIC
    {204, "ru"},    // RUSSIAN
    {222, "th"},    // THAI
    {238, "pl"},    // EASTEUROPE
};

std::string stringOf(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    return FcPatternGetString(pattern, object, 0, &value) == FcResultMatch ? reinterpret_cast<char*>(value) : "";
}

}  // namespace

const char* languageOfCharset(uint32_t win32Charset) {
    for (const CharsetLanguage& entry : kCharsetLanguages)
        if (entry.charset == (win32Charset & 0xFFu)) return entry.language;
    return nullptr;
}

FontFile findFont(const std::string& face, int32_t win32Weight, uint32_t win32Charset) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) throw HostError("fontconfig cannot load its configuration");
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // Win32 weights are OpenType weights: 400 normal, 700 bold; 0 means normal.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(win32Weight > 0 ? win32Weight : 400));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (const char* language = languageOfCharset(win32Charset))
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FontFile found;
    if (match != nullptr) {
        found.path = stringOf(match, FC_FILE);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.faceIndex = index;
        found.family = stringOf(match, FC_FAMILY);
        found.style = stringOf(match, FC_STYLE);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    if (found.path.empty()) throw HostError("no font found for \"" + face + "\" (is fonts-liberation installed?)");
    return found;
}

}  // namespace gaugehost
