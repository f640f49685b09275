// Click-area records: where the host takes the gauge's clicks. The gauge hands
// the host a list of them at install; the host reads it up to and including
// its ListEnd record and calls a record's clickHandler for the events in its
// eventMask.
#pragma once

#include <cstdint>

#include "abi/call_convention.h"
#include "abi/record_layout.h"

namespace oxr {

// Mouse callback, called by the host between gauge callbacks for a click in
// the area whose event is in eventMask: the address of the host's record of
// the clicked point (valid during the call) and the event word of the click.
// Calls no host service. Returns 0.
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

}  // namespace oxr
