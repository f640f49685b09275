// Which parts of a loaded module's image are writable data: the host writes
// into the module's records in place, so every record it reaches must lie
// there, not in read-only data or code.
#pragma once

namespace oxr::test {

// Whether address lies in a writable part (segment or section) of the module
// that handle, as the loader returned it, stands for.
bool liesInWritableData(void* handle, const void* address);

}  // namespace oxr::test
