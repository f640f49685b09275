#include "module_call_watch.h"

namespace oxr::gaugehost {

namespace {

std::atomic<uint64_t>* gMarks = nullptr;
int gDepth = 0;       // calls into the module under way, nested ones included
uint64_t gCount = 0;  // the count as the host keeps it, stored whole at each mark: what the
                      // module writes over it is undone at the next, and told as a count gone back

void mark() {
    if (gMarks != nullptr) gMarks->store(++gCount, std::memory_order_release);
}

void enter() {
    if (gDepth++ == 0) mark();
}

void leave() {
    if (--gDepth == 0) mark();
}

}  // namespace

void markModuleCallsIn(std::atomic<uint64_t>* marks) { gMarks = marks; }

InModule::InModule() { enter(); }
InModule::~InModule() { leave(); }

WatchedModuleFile::Outer::Outer() { enter(); }
WatchedModuleFile::Outer::~Outer() { leave(); }
WatchedModuleFile::Inner::Inner() { leave(); }
WatchedModuleFile::Inner::~Inner() { enter(); }

}  // namespace oxr::gaugehost
