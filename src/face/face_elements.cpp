/*
 * Holds the gauge's two-element tree as constant-initialised, writable records: a bitmap at the
 * root and a text box below it. The host walks it from the root in its service calls, and
 * updateElements reaches updateReadout through the text record. Clicks change the text record in
 * place.
 */
#include "face/face_elements.h"

#include "gauge/readout.h"
#include "host/gauge_module.h"

namespace oxr {

// Attached to the text alone; the bitmap's failureRules is null.
constinit FailureRule ReadoutFailureRules[3] = {
    {kFailureElectrical, kFailureActionHide},
    {0, 0},
    {0, 0},
};

// Null ends the list.
constinit ElementHeader* BezelNextElements[2] = {&ReadoutText.header, nullptr};

// loadedImage stays null until installElements stores the image record's address there.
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
    .hostReserved = {},
};

// The box spans x 21 to 130 and y 15 to 43. Keep the source order: flow first, speed second.
// onGaugeClick rewrites foregroundColor and clears kImageOnScreen in imageFlags, so neither is
// constant after loading.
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
            {.token = kTokenEngine1Flow, .hostReserved1 = {}, .value = 0.0, .hostReserved2 = {}},
            {.token = kTokenPrimarySpeed, .hostReserved1 = {}, .value = 0.0, .hostReserved2 = {}},
            {.token = 0, .hostReserved1 = {}, .value = 0.0, .hostReserved2 = {}},
        },
    .hostReserved1 = {},
    .updateCallback = updateReadout,
    .textBuffer = nullptr,
    .hostReserved2 = 0,
    .boxSize = {110, 29},
    .reserved = {0, 0},
    .foregroundColor = kPrimarySpeedColor,
    .backgroundColor = 0x000000,
    .highlightColor = 0x5C5C5C,
    .hostReserved3 = {},
    .fontFace = "Courier New",
    .fontWeight = 400,
    .fontCharset = 1,
    .textFormat = kTextCentre | kTextVerticalCentre | kTextSingleLine,
    .characterCount = kReadoutCharacters,
    .hostReserved4 = {},
};

}  // namespace oxr
