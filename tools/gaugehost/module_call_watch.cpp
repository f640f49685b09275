#include "module_call_watch.h"

#include <time.h>

namespace oxr::gaugehost {

namespace {

std::atomic<uint64_t>* gMarks = nullptr;
std::atomic<int64_t>* gCallStart = nullptr;
int gDepth = 0;       // calls into the module under way, nested ones included
uint64_t gCount = 0;  // the count as the host keeps it, stored whole at each mark: what the
                      // module writes over it is undone at the next, and told as a count gone back

void mark() {
    if (gMarks != nullptr) gMarks->store(++gCount, std::memory_order_release);
}

void enter() {
    if (gDepth++ != 0) return;
    if (gCallStart != nullptr) gCallStart->store(monotonicNanoseconds(), std::memory_order_release);
    mark();
}

void leave() {
    if (--gDepth == 0) mark();
}

}  // namespace

void markModuleCallsIn(std::atomic<uint64_t>* marks, std::atomic<int64_t>* callStart) {
    gMarks = marks;
    gCallStart = callStart;
}

int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

InModule::InModule() { enter(); }
InModule::~InModule() { leave(); }

WatchedModuleFile::Outer::Outer() { enter(); }
WatchedModuleFile::Outer::~Outer() { leave(); }
WatchedModuleFile::Inner::Inner() { leave(); }
WatchedModuleFile::Inner::~Inner() { enter(); }

}  // namespace oxr::gaugehost
