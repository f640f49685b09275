// Calling convention of every routine that crosses the boundary with the host:
// the gauge callbacks, the text and mouse callbacks, and every host service.
// The 32-bit Windows host uses the standard convention (the called routine
// removes its arguments); everywhere else the platform's default applies.
#pragma once

#if defined(_WIN32) && !defined(_WIN64)
#define OXR_CALL __stdcall
#else
#define OXR_CALL
#endif
