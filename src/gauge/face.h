// The gauge's face: the bezel image with the text readout over it, and the
// click area over the whole face. The records are defined with their constant
// values in src/module; the fuel computer writes ReadoutText's text and the
// click handler its colour and redraw bit.
#pragma once

#include <cstdint>

#include "abi/click_area_records.h"
#include "abi/element_records.h"

namespace oxr {

// Size of the whole face, the bezel bitmap, in pixels.
inline constexpr int32_t kFaceWidth = 152;
inline constexpr int32_t kFaceHeight = 59;

inline constexpr int32_t kBezelBitmapId = 4096;

// Text colours: red while the primary speed feeds the readout, bright green
// while the alternate one does (0x00BBGGRR).
inline constexpr uint32_t kPrimarySpeedColor = 0x000000FFu;
inline constexpr uint32_t kAlternateSpeedColor = 0x0000F54Bu;

// The readout's characters; the host sizes its font so that they fill the box.
inline constexpr int32_t kReadoutCharacters = 8;

// Root of the element tree; its nextElements list leads to ReadoutText.
extern constinit ImageElement BezelImage;
// The text readout drawn over the bezel; updateReadout writes its text.
extern constinit TextElement ReadoutText;
// {ReadoutText, null}: the elements drawn over BezelImage.
extern constinit ElementHeader* BezelNextElements[2];
// ReadoutText's failure list: hidden on electrical failure, then the end rule.
extern constinit FailureRule ReadoutFailureRules[3];

// Parent open, the child over the whole face, parent close, list end.
inline constexpr int kClickAreaRecords = 4;
extern constinit ClickAreaRecord ClickAreaList[kClickAreaRecords];

}  // namespace oxr
