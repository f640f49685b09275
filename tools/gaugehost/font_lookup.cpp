/*
 * Turns a Win32 face name, weight and character set into a fontconfig query and copies the best
 * match's file, index, family and style out of it. A match in another family that is not a listed
 * metric twin is still returned, but leaves a line in one list shared by the whole process, which
 * takeFontWarnings empties. The configuration is loaded and destroyed within a single lookup, so
 * no fontconfig object outlives findFont.
 */
#include "font_lookup.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "common/message_text.h"
#include "common/tool_error.h"

namespace oxr::gaugehost {

namespace {

struct CharsetLanguage {
    uint32_t charset;
    const char* language;
};

// Win32 character sets that name a script, and a language written in it.
constexpr CharsetLanguage kCharsetLanguages[] = {
    {128, "ja"},     // SHIFTJIS
    {129, "ko"},     // HANGUL
    {134, "zh-cn"},  // GB2312
    {136, "zh-tw"},  // CHINESEBIG5
    {161, "el"},     // GREEK
    {162, "tr"},     // TURKISH
    {163, "vi"},     // VIETNAMESE
    {177, "he"},     // HEBREW
    {178, "ar"},     // ARABIC
    {186, "lt"},     // BALTIC
    {204, "ru"},     // RUSSIAN
    {222, "th"},     // THAI
    {238, "pl"},     // EASTEUROPE
};

struct MetricTwins {
    const char* face;
    const char* twins[2];
};

// Faces a Win32 gauge may name and the free fonts drawn to the same metrics.
constexpr MetricTwins kMetricTwins[] = {
    {"Courier New", {"Liberation Mono", "Cousine"}},
    {"Arial", {"Liberation Sans", "Arimo"}},
    {"Times New Roman", {"Liberation Serif", "Tinos"}},
};

constexpr const char* kGenericFamilies[] = {"sans-serif", "serif", "monospace"};

// Built on first use and not locked, so findFont and takeFontWarnings must not run in two threads
// at once.
std::vector<std::string>& fontWarnings() {
    static std::vector<std::string> warnings;
    return warnings;
}

bool sameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The characters belong to the pattern, so they are copied before the caller destroys it. A
// missing property gives an empty string, which findFont takes as no font when it is the path.
std::string stringOf(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    return FcPatternGetString(pattern, object, 0, &value) == FcResultMatch ? reinterpret_cast<char*>(value) : "";
}

}  // namespace

bool isFaceOrMetricTwin(const std::string& face, const std::string& family) {
    if (sameName(family, face.c_str())) return true;
    // The table is searched by the face asked for, so it works one way: "Arial" accepts the family
    // "Arimo", but "Arimo" does not accept "Arial". Case is ignored.
    for (const MetricTwins& entry : kMetricTwins)
        if (sameName(face, entry.face))
            for (const char* twin : entry.twins)
                if (sameName(family, twin)) return true;
    return false;
}

std::vector<std::string> takeFontWarnings() { return std::exchange(fontWarnings(), {}); }

const char* languageOfCharset(uint32_t win32Charset) {
    // Only the low byte counts: 0x1CC is masked to 0xCC, which is 204 and gives "ru".
    for (const CharsetLanguage& entry : kCharsetLanguages)
        if (entry.charset == (win32Charset & 0xFFu)) return entry.language;
    return nullptr;
}

FontFile findFont(const std::string& face, int32_t win32Weight, uint32_t win32Charset) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) throw tools::ToolError("fontconfig cannot load its configuration");
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // Win32 weights are OpenType weights: 400 normal, 700 bold; 0 means normal.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(win32Weight > 0 ? win32Weight : 400));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (const char* language = languageOfCharset(win32Charset))
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
    // Both substitutions must come before FcFontMatch: the first applies the configuration's
    // aliases, the second fills in what the query left open.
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
    if (found.path.empty())
        throw tools::ToolError("no font found for " + tools::quoted(face) + " (is fonts-liberation installed?)");
    const bool generic = std::any_of(std::begin(kGenericFamilies), std::end(kGenericFamilies),
                                     [&](const char* name) { return sameName(face, name); });
    // A generic name is exempt because the match carries a real family name, so "monospace" would
    // otherwise give a warning nearly every time.
    if (!generic && !isFaceOrMetricTwin(face, found.family))
        fontWarnings().push_back("no font " + tools::quoted(face) + " nor one of its metrics: drawing in " +
                                 tools::quoted(found.family + " " + found.style));
    return found;
}

}  // namespace oxr::gaugehost
