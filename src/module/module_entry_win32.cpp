// The Windows module's entry, called by the loader at process and thread
// attach and detach. The module has nothing to set up or tear down, so it
// accepts every notification and does nothing else. Linked as the entry
// point itself: no C run-time start-up runs before or after it.
#include <cstdint>

extern "C" int32_t __stdcall moduleEntry(void* /*instance*/, uint32_t /*reason*/, void* /*reserved*/) { return 1; }
