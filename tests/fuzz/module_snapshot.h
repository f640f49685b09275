// The linked-in gauge's data as loaded: every record and state word, saved
// before the first input and put back before each, so that every input
// starts from a freshly loaded module.
#pragma once

namespace oxr::test {

void saveLoadedModule();
void restoreLoadedModule();
// The records that neither the gauge nor this host ever writes (Linkage, the
// descriptor, the element lists, the failure rules, the click areas) are
// still as loaded; the name of the first one that is not, or null.
const char* changedConstantRecord();

}  // namespace oxr::test
