// The face's element records and click-area list, with their constant values.
#include "gauge/click_handler.h"
#include "gauge/exported_records.h"
#include "gauge/face.h"
#include "gauge/readout.h"

namespace oxr {

// ReadoutText points here through its failureRules, while BezelImage has none. The one filled rule
// pairs an electrical failure with hiding, and two zero pairs follow it.
constinit FailureRule ReadoutFailureRules[3] = {
    {kFailureElectrical, kFailureActionHide},
    {0, 0},
    {0, 0},
};

// Hangs the readout below the bezel, and a null pointer closes the list. It takes the address of
// ReadoutText before its definition further down, which works because an address is a constant.
constinit ElementHeader* BezelNextElements[2] = {&ReadoutText.header, nullptr};

// Root of the face's element tree: GaugeElementList names this element, and nextElements leads on
// from it to the readout.
constinit ImageElement BezelImage = {
    .header =
        {
            .elementType = kElementStaticImage,
            .resourceId = kBezelBitmapId,
            .position = {0, 0},
            .previousPosition = {0, 0},
            .drawOffset = {0, 0},
            .gauge = &GaugeDescriptor,
            .previousElement = nullptr,
            .nextElements = BezelNextElements,
            .failureRules = nullptr,
            .imageFlags = kImageTransparent,
            .instrumentationFlags = 0,
            .reserved = 0,
        },
    .loadedImage = nullptr,
    .hostReserved64 = {},
};

// The text box starts at (21, 15) and measures 110 by 29, so it covers x 21 to 130 and y 15 to 43.
// The order of sourceVariables counts: engine 1 flow is at index 0, primary speed at index 1, and
// the third slot has token 0.
constinit TextElement ReadoutText = {
    .header =
        {
            .elementType = kElementText,
            .resourceId = -1,
            .position = {21, 15},
            .previousPosition = {0, 0},
            .drawOffset = {0, 0},
            .gauge = &GaugeDescriptor,
            .previousElement = nullptr,
            .nextElements = nullptr,
            .failureRules = ReadoutFailureRules,
            .imageFlags = kImageErase | kImageFullBrightness,
            .instrumentationFlags = 0,
            .reserved = 0,
        },
    .sourceVariables =
        {
            {.token = kTokenEngine1Flow, .hostReserved4 = {}, .value = 0.0, .hostReserved20 = {}},
            {.token = kTokenPrimarySpeed, .hostReserved4 = {}, .value = 0.0, .hostReserved20 = {}},
            {.token = 0, .hostReserved4 = {}, .value = 0.0, .hostReserved20 = {}},
        },
    .hostReserved144 = {},
    .updateCallback = updateReadout,
    .textBuffer = nullptr,
    .hostReserved188 = 0,
    .boxSize = {110, 29},
    .reserved200 = {0, 0},
    .foregroundColor = kPrimarySpeedColor,
    .backgroundColor = 0x000000,
    .highlightColor = 0x5C5C5C,
    .hostReserved220 = {},
    .fontFace = "Courier New",
    .fontWeight = 400,
    .fontCharset = 1,
    .textFormat = kTextCentre | kTextVerticalCentre | kTextSingleLine,
    .characterCount = kReadoutCharacters,
    .hostReserved296 = {},
};

// The order of the records gives the nesting: one child area between an open and a close, then the
// end mark. The child covers the whole face and sends left and right clicks alike to onGaugeClick.
constinit ClickAreaRecord ClickAreaList[kClickAreaRecords] = {
    {ParentOpen, 0, 0, 0, 0, kNoCursor, 0, 0, 0, nullptr, nullptr},
    {ChildArea, 0, 0, kFaceWidth, kFaceHeight, kHandCursor, 0, LeftClick | RightClick, 0, onGaugeClick, nullptr},
    {ParentClose, 0, 0, 0, 0, kNoCursor, 0, 0, 0, nullptr, nullptr},
    {ListEnd, 0, 0, 0, 0, kNoCursor, 0, 0, 0, nullptr, nullptr},
};

}  // namespace oxr
