// The records of src/abi as a WebAssembly module sees them (4-byte addresses),
// by the names that web/core/host/records.js gives them: a table of {name, value}
// entries taken from offsetof, sizeof and the records' own constants, ended by
// a null name; the services' from the one list of them. Built for wasm32 by
// the wasm preset and exported as RecordLayout; tests/web/core/records.test.mjs
// compares it with records.js, both ways.
#include <cstddef>
#include <cstdint>

#include "abi/click_area_records.h"
#include "abi/element_records.h"
#include "abi/host_services.h"
#include "abi/host_variable.h"
#include "abi/module_records.h"

namespace {

using namespace oxr;

// One row of the exported table. With 4-byte addresses a row takes 8 bytes, the name's address at
// 0 and the value at 4, so a reader steps 8 bytes at a time; adding or reordering a field changes
// that step for whoever reads the raw memory.
struct LayoutEntry {
    // Null in the last row alone. The end is marked here and not by the value, because 0 is a
    // proper value: it is the offset of a record's first field.
    const char* name;  // records.js's name: "Record.field", or a constant's own name
    // A byte offset, a size, a count or a constant; only the name tells which.
    uint32_t value;
};

// A service's argument count; each argument and the result is one 32-bit word.
template <typename Result, typename... Arguments>
constexpr uint32_t wordsOf(Result(OXR_CALL*)(Arguments...)) {
    // The count below stands for words only while this holds: a double argument would fill two
    // words but count as one. With no arguments the fold is true, so only the result's size is
    // checked.
    static_assert(sizeof(Result) == 4 && ((sizeof(Arguments) == 4) && ...), "a service takes and returns words");
    // Counts the argument types and leaves out the result, so a service taking two pointers and an
    // int32_t gives 3.
    return sizeof...(Arguments);
}

// A template, so that offsets, sizes, enumerators and signed or unsigned constants all go through
// one function.
template <typename Value>
constexpr LayoutEntry entry(const char* name, Value value) {
    // The cast is needed because braces refuse a narrowing conversion from a signed value. It
    // keeps the low 32 bits: -1 is stored as 4294967295, and a signed constant has to be compared
    // by its bits.
    return {name, static_cast<uint32_t>(value)};
}

// With 8-byte addresses the fields behind a pointer would move, so such a build stops here and
// exports no table.
static_assert(kAddressBytes == 4, "records.js holds the layout of 4-byte addresses");

}  // namespace

// The first argument is only turned into text, so the script's record name may differ from the C++
// type: Linkage, LinkageRecord, moduleId gives "Linkage.moduleId". The field serves as both text
// and member, so renaming it in C++ also renames the entry. Fields of nested records are written
// out below as a sum of two offsets.
#define OXR_FIELD(jsRecord, Record, field) entry(#jsRecord "." #field, offsetof(Record, field))
// For constants that have the same name on both sides; the others, such as LeftClick listed as
// kLeftClick, call entry directly.
#define OXR_CONSTANT(name) entry(#name, name)
// Makes two entries for a service, its place in the table and its argument count. The empty
// HostServices only supplies the member's pointer type, from which wordsOf deduces the arguments;
// no service is called. There is no comma at the end, since OXR_SERVICE_ENTRIES adds it.
#define OXR_SERVICE(name)                                         \
    entry("Services." #name ".at", offsetof(HostServices, name)), \
        entry("Services." #name ".words", wordsOf(HostServices{}.name))

// The explicit extern gives the const array external linkage, and "C" keeps its name unmangled for
// the export. With constinit the rows are constant data that no start-up code has to fill in
// first. New entries go before the null row, as a reader stops there.
extern "C" constinit const LayoutEntry RecordLayout[] = {
    entry("kAddressBytes", kAddressBytes),

    OXR_FIELD(Linkage, LinkageRecord, moduleId),
    OXR_FIELD(Linkage, LinkageRecord, init),
    OXR_FIELD(Linkage, LinkageRecord, deinit),
    OXR_FIELD(Linkage, LinkageRecord, gaugeTable),

    entry("ImportTable.firstId", offsetof(ImportList, entries) + offsetof(ImportEntry, id)),
    entry("ImportTable.firstAddress", offsetof(ImportList, entries) + offsetof(ImportEntry, address)),
    OXR_CONSTANT(kServicesImportId),

    OXR_FIELD(Descriptor, GaugeDescriptorRecord, layoutVersion),
    OXR_FIELD(Descriptor, GaugeDescriptorRecord, name),
    OXR_FIELD(Descriptor, GaugeDescriptorRecord, elementList),
    OXR_FIELD(Descriptor, GaugeDescriptorRecord, query),
    OXR_FIELD(Descriptor, GaugeDescriptorRecord, install),
    OXR_FIELD(Descriptor, GaugeDescriptorRecord, initialize),
    OXR_FIELD(Descriptor, GaugeDescriptorRecord, update),
    OXR_FIELD(Descriptor, GaugeDescriptorRecord, generate),
    OXR_FIELD(Descriptor, GaugeDescriptorRecord, draw),
    OXR_FIELD(Descriptor, GaugeDescriptorRecord, kill),
    OXR_FIELD(Descriptor, GaugeDescriptorRecord, reserved44),

    OXR_FIELD(Element, ElementHeader, elementType),
    OXR_FIELD(Element, ElementHeader, resourceId),
    entry("Element.positionX", offsetof(ElementHeader, position) + offsetof(PixelPoint, x)),
    entry("Element.positionY", offsetof(ElementHeader, position) + offsetof(PixelPoint, y)),
    OXR_FIELD(Element, ElementHeader, gauge),
    OXR_FIELD(Element, ElementHeader, previousElement),
    OXR_FIELD(Element, ElementHeader, nextElements),
    OXR_FIELD(Element, ElementHeader, failureRules),
    OXR_FIELD(Element, ElementHeader, imageFlags),
    OXR_CONSTANT(kElementStaticImage),
    OXR_CONSTANT(kElementText),
    OXR_CONSTANT(kImageTransparent),
    OXR_CONSTANT(kImageErase),
    OXR_CONSTANT(kImageOnScreen),

    OXR_FIELD(ImageElement, ImageElement, loadedImage),

    OXR_FIELD(TextElement, TextElement, sourceVariables),
    OXR_FIELD(TextElement, TextElement, updateCallback),
    OXR_FIELD(TextElement, TextElement, textBuffer),
    entry("TextElement.boxWidth", offsetof(TextElement, boxSize) + offsetof(PixelSize, width)),
    entry("TextElement.boxHeight", offsetof(TextElement, boxSize) + offsetof(PixelSize, height)),
    OXR_FIELD(TextElement, TextElement, foregroundColor),
    OXR_FIELD(TextElement, TextElement, backgroundColor),
    OXR_FIELD(TextElement, TextElement, fontFace),
    OXR_FIELD(TextElement, TextElement, fontWeight),
    OXR_FIELD(TextElement, TextElement, fontCharset),
    OXR_FIELD(TextElement, TextElement, textFormat),
    OXR_FIELD(TextElement, TextElement, characterCount),
    entry("kSourceVariables", sizeof(TextElement::sourceVariables) / sizeof(HostVariable)),
    OXR_CONSTANT(kFontFaceBytes),
    OXR_CONSTANT(kTextCentre),
    OXR_CONSTANT(kTextRight),
    OXR_CONSTANT(kTextVerticalCentre),
    OXR_CONSTANT(kTextBottom),
    OXR_CONSTANT(kTextSingleLine),

    OXR_FIELD(HostVariable, HostVariable, token),
    OXR_FIELD(HostVariable, HostVariable, value),
    entry("HostVariable.bytes", sizeof(HostVariable)),

    OXR_FIELD(FailureRule, FailureRule, failureKey),
    OXR_FIELD(FailureRule, FailureRule, failureAction),
    entry("FailureRule.bytes", sizeof(FailureRule)),
    OXR_CONSTANT(kFailureElectrical),
    OXR_CONSTANT(kFailureActionHide),

    OXR_FIELD(ClickArea, ClickAreaRecord, kind),
    OXR_FIELD(ClickArea, ClickAreaRecord, boxX),
    OXR_FIELD(ClickArea, ClickAreaRecord, boxY),
    OXR_FIELD(ClickArea, ClickAreaRecord, boxWidth),
    OXR_FIELD(ClickArea, ClickAreaRecord, boxHeight),
    OXR_FIELD(ClickArea, ClickAreaRecord, cursorCode),
    OXR_FIELD(ClickArea, ClickAreaRecord, eventMask),
    OXR_FIELD(ClickArea, ClickAreaRecord, clickHandler),
    entry("ClickArea.bytes", sizeof(ClickAreaRecord)),
    entry("ClickKind.ListEnd", ListEnd),
    entry("ClickKind.ParentOpen", ParentOpen),
    entry("ClickKind.ChildArea", ChildArea),
    entry("ClickKind.ParentClose", ParentClose),
    entry("kLeftClick", LeftClick),
    entry("kRightClick", RightClick),

    entry("kServiceTableBytes", sizeof(HostServices)),
#define OXR_SERVICE_ENTRIES(name, Type, tag) OXR_SERVICE(name),
#define OXR_NO_ENTRIES(name, entries)
    // clang-format off
    OXR_HOST_SERVICES(OXR_SERVICE_ENTRIES, OXR_NO_ENTRIES)
    // clang-format on

    entry("Token.engineCount", kTokenEngineCount),
    entry("Token.engine1Flow", kTokenEngine1Flow),
    entry("Token.engine2Flow", kTokenEngine2Flow),
    entry("Token.engine3Flow", kTokenEngine3Flow),
    entry("Token.engine4Flow", kTokenEngine4Flow),
    entry("Token.primarySpeed", kTokenPrimarySpeed),
    entry("Token.alternateSpeed", kTokenAlternateSpeed),
    entry("Token.fuelQuantity1", kTokenFuelQuantity1),
    entry("Token.fuelQuantity2", kTokenFuelQuantity2),
    entry("Token.fuelQuantity3", kTokenFuelQuantity3),

    {nullptr, 0},
};
