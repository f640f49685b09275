// Click control: one clickable area over the whole face, and its handler.
#pragma once

#include <cstdint>

#include "host/call_convention.h"
#include "host/record_layout.h"

namespace oxr {

// Mouse callback: the address of the clicked point (never read) and the
// event word of the click. Returns 0.
using ClickHandler = int32_t(OXR_CALL*)(void* point, uint32_t flags);

#pragma pack(push, 4)

// One record of the host's click-area list.
struct ClickAreaRecord {
    int32_t kind;               // ClickAreaKind
    int32_t boxX;               // pixels from the gauge's left edge
    int32_t boxY;               // pixels from the gauge's top edge
    int32_t boxWidth;           // pixels
    int32_t boxHeight;          // pixels
    int32_t cursorCode;         // host cursor while over the area; -1 none, 5 hand
    uint32_t helpCode;          // host pop-up help; 0 none
    uint32_t eventMask;         // events for which the host calls clickHandler
    uint32_t keyEvent;          // host key event raised on a click; 0 none
    ClickHandler clickHandler;  // null for none
    void* hostData;             // null; the gauge never reads or writes it
};
OXR_ASSERT_FIELD(ClickAreaRecord, kind, 0, 0);
OXR_ASSERT_FIELD(ClickAreaRecord, boxX, 4, 4);
OXR_ASSERT_FIELD(ClickAreaRecord, boxY, 8, 8);
OXR_ASSERT_FIELD(ClickAreaRecord, boxWidth, 12, 12);
OXR_ASSERT_FIELD(ClickAreaRecord, boxHeight, 16, 16);
OXR_ASSERT_FIELD(ClickAreaRecord, cursorCode, 20, 20);
OXR_ASSERT_FIELD(ClickAreaRecord, helpCode, 24, 24);
OXR_ASSERT_FIELD(ClickAreaRecord, eventMask, 28, 28);
OXR_ASSERT_FIELD(ClickAreaRecord, keyEvent, 32, 32);
OXR_ASSERT_FIELD(ClickAreaRecord, clickHandler, 36, 36);
OXR_ASSERT_FIELD(ClickAreaRecord, hostData, 40, 44);
OXR_ASSERT_SIZE(ClickAreaRecord, 44, 52);

#pragma pack(pop)

enum ClickAreaKind : int32_t {
    ListEnd = 0,      // ends the list; the host reads up to and including it
    ParentOpen = 1,   // opens the gauge's parent area
    ChildArea = 2,    // a clickable area inside the open parent
    ParentClose = 3,  // closes the parent area
};

// Mouse event bits of the event word.
inline constexpr uint32_t LeftClick = 0x20000000u;   // single click, left button
inline constexpr uint32_t RightClick = 0x80000000u;  // single click, right button

inline constexpr int32_t kNoCursor = -1;
inline constexpr int32_t kHandCursor = 5;

// Parent open, the child over the whole face, parent close, list end.
inline constexpr int kClickAreaRecords = 4;
extern constinit ClickAreaRecord ClickAreaList[kClickAreaRecords];

// Left click: next display mode. Right click: the other speed source and its
// text colour. Every call asks the host to redraw the text. Returns 0.
int32_t OXR_CALL onGaugeClick(void* point, uint32_t flags);

}  // namespace oxr
