// wsprintfA: Win32's formatter, through which all readout text is written.
//
// On Windows it is USER32's own. Elsewhere the project supplies a small layer
// that gives Win32's results for exactly the directives the gauge uses:
// %d, %2d, %4d, %5d, %02d and %s. The caller's buffer must hold the result;
// the gauge only ever formats texts whose length it has already bounded.
#pragma once

extern "C" {
#if defined(_WIN32)
__declspec(dllimport) int __cdecl wsprintfA(char* out, const char* format, ...);
#else
int wsprintfA(char* out, const char* format, ...);
#endif
}
