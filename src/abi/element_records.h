// Element records: what the host draws. The gauge hands the host a tree of
// them (the bezel image, with the text readout over it) and the host reads
// and writes them in place.
//
// Geometry is in pixels of the gauge, x to the right and y downwards from its
// top-left corner. Colours are Win32 colour values 0x00BBGGRR.
#pragma once

#include <cstdint>

#include "abi/call_convention.h"
#include "abi/host_variable.h"
#include "abi/record_layout.h"

namespace oxr {

struct GaugeDescriptorRecord;

#pragma pack(push, 4)

struct PixelPoint {
    int32_t x;  // pixels to the right of the gauge's left edge
    int32_t y;  // pixels below the gauge's top edge
};
OXR_ASSERT_FIELD(PixelPoint, x, 0, 0);
OXR_ASSERT_FIELD(PixelPoint, y, 4, 4);
OXR_ASSERT_SIZE(PixelPoint, 8, 8);

struct PixelSize {
    int32_t width;   // pixels
    int32_t height;  // pixels
};
OXR_ASSERT_FIELD(PixelSize, width, 0, 0);
OXR_ASSERT_FIELD(PixelSize, height, 4, 4);
OXR_ASSERT_SIZE(PixelSize, 8, 8);

// One rule of an element's failure list; a zero failureKey ends the list.
struct FailureRule {
    int32_t failureKey;     // the host's failure code, 1 = electrical system
    int32_t failureAction;  // what the host does meanwhile, 3 = element not drawn
};
OXR_ASSERT_FIELD(FailureRule, failureKey, 0, 0);
OXR_ASSERT_FIELD(FailureRule, failureAction, 4, 4);
OXR_ASSERT_SIZE(FailureRule, 8, 8);

// The first fields of every element record.
struct ElementHeader {
    uint32_t elementType;                // kElementStaticImage or kElementText; constant
    int32_t resourceId;                  // bitmap to load, or -1 for none; constant
    PixelPoint position;                 // where the element is drawn; constant
    PixelPoint previousPosition;         // the host's; zero as handed over
    PixelPoint drawOffset;               // constant 0, 0
    GaugeDescriptorRecord* gauge;        // the gauge the element belongs to; constant
    ElementHeader* previousElement;      // the host's; null as handed over
    ElementHeader* const* nextElements;  // null-terminated list drawn over this one, or null
    const FailureRule* failureRules;     // list ended by a zero key, or null
    uint32_t imageFlags;                 // kImage* bits; bit 31 is the host's on-screen mark
    uint32_t instrumentationFlags;       // constant 0
    uint32_t reserved;                   // constant 0
};
OXR_ASSERT_FIELD(ElementHeader, elementType, 0, 0);
OXR_ASSERT_FIELD(ElementHeader, resourceId, 4, 4);
OXR_ASSERT_FIELD(ElementHeader, position, 8, 8);
OXR_ASSERT_FIELD(ElementHeader, previousPosition, 16, 16);
OXR_ASSERT_FIELD(ElementHeader, drawOffset, 24, 24);
OXR_ASSERT_FIELD(ElementHeader, gauge, 32, 32);
OXR_ASSERT_FIELD(ElementHeader, previousElement, 36, 40);
OXR_ASSERT_FIELD(ElementHeader, nextElements, 40, 48);
OXR_ASSERT_FIELD(ElementHeader, failureRules, 44, 56);
OXR_ASSERT_FIELD(ElementHeader, imageFlags, 48, 64);
OXR_ASSERT_FIELD(ElementHeader, instrumentationFlags, 52, 68);
OXR_ASSERT_FIELD(ElementHeader, reserved, 56, 72);
OXR_ASSERT_SIZE(ElementHeader, 60, 76);

// A static image element: the bitmap named by resourceId, drawn at position.
struct ImageElement {
    ElementHeader header;
    void* loadedImage;           // written by the host during installElements: its record of the bitmap
    uint32_t hostReserved64[4];  // the host's; zero as handed over
};
OXR_ASSERT_FIELD(ImageElement, header, 0, 0);
OXR_ASSERT_FIELD(ImageElement, loadedImage, 60, 76);
OXR_ASSERT_FIELD(ImageElement, hostReserved64, 64, 84);
OXR_ASSERT_SIZE(ImageElement, 80, 100);

// Text callback, called by the host from within updateElements after it has
// refreshed sourceVariables and set textBuffer: takes the first source
// variable's value, writes the text through textBuffer, returns a value of
// its own. May call readVariable.
using TextUpdateCallback = double(OXR_CALL*)(double firstSource);

inline constexpr int kFontFaceBytes = 32;  // Win32 face-name size, terminator included

// A text element: a line of text that the host draws in a box, after it has
// refreshed sourceVariables and called updateCallback.
struct TextElement {
    ElementHeader header;
    HostVariable sourceVariables[3];    // tokens constant; values kept current by the host
    uint32_t hostReserved144[9];        // the host's
    TextUpdateCallback updateCallback;  // constant
    char* textBuffer;                   // set by the host before the first updateCallback
    uint32_t hostReserved188;           // the host's
    PixelSize boxSize;                  // box at header.position; constant
    uint32_t reserved200[2];            // constant 0
    uint32_t foregroundColor;           // text colour; rewritten by the click handler
    uint32_t backgroundColor;           // constant
    uint32_t highlightColor;            // constant; unused by the gauge
    uint32_t hostReserved220[7];        // the host's
    char fontFace[kFontFaceBytes];      // zero-terminated and zero-filled; constant
    int32_t fontWeight;                 // Win32 weight; constant
    uint32_t fontCharset;               // Win32 character set; constant
    uint32_t textFormat;                // Win32 text-drawing format bits; constant
    int32_t characterCount;             // characters the box is sized for; constant
    uint32_t hostReserved296[4];        // the host's
};
OXR_ASSERT_FIELD(TextElement, header, 0, 0);
OXR_ASSERT_FIELD(TextElement, sourceVariables, 60, 76);
OXR_ASSERT_FIELD(TextElement, hostReserved144, 144, 160);
OXR_ASSERT_FIELD(TextElement, updateCallback, 180, 196);
OXR_ASSERT_FIELD(TextElement, textBuffer, 184, 204);
OXR_ASSERT_FIELD(TextElement, hostReserved188, 188, 212);
OXR_ASSERT_FIELD(TextElement, boxSize, 192, 216);
OXR_ASSERT_FIELD(TextElement, reserved200, 200, 224);
OXR_ASSERT_FIELD(TextElement, foregroundColor, 208, 232);
OXR_ASSERT_FIELD(TextElement, backgroundColor, 212, 236);
OXR_ASSERT_FIELD(TextElement, highlightColor, 216, 240);
OXR_ASSERT_FIELD(TextElement, hostReserved220, 220, 244);
OXR_ASSERT_FIELD(TextElement, fontFace, 248, 272);
OXR_ASSERT_FIELD(TextElement, fontWeight, 280, 304);
OXR_ASSERT_FIELD(TextElement, fontCharset, 284, 308);
OXR_ASSERT_FIELD(TextElement, textFormat, 288, 312);
OXR_ASSERT_FIELD(TextElement, characterCount, 292, 316);
OXR_ASSERT_FIELD(TextElement, hostReserved296, 296, 320);
OXR_ASSERT_SIZE(TextElement, 312, 336);

#pragma pack(pop)

// elementType values.
inline constexpr uint32_t kElementStaticImage = 0;
inline constexpr uint32_t kElementText = 2;

// imageFlags bits.
inline constexpr uint32_t kImageTransparent = 0x1;       // pure black is not drawn
inline constexpr uint32_t kImageErase = 0x2;             // erase the last picture before redrawing
inline constexpr uint32_t kImageFullBrightness = 0x4;    // own colours whatever the panel lighting
inline constexpr uint32_t kImageOnScreen = 0x80000000u;  // host's mark; clear asks for a redraw

// Failure keys and actions of FailureRule.
inline constexpr int32_t kFailureElectrical = 1;
inline constexpr int32_t kFailureActionHide = 3;

// textFormat bits (Win32 text drawing).
inline constexpr uint32_t kTextCentre = 0x1;
inline constexpr uint32_t kTextRight = 0x2;
inline constexpr uint32_t kTextVerticalCentre = 0x4;
inline constexpr uint32_t kTextBottom = 0x8;  // single line only
inline constexpr uint32_t kTextSingleLine = 0x20;

}  // namespace oxr
