#include "module_call_watch.h"

namespace oxr::gaugehost {

namespace {

std::atomic<uint64_t>* gMarks = nullptr;
int gDepth = 0;  // calls into the module under way, nested ones included

void enter() {
    if (gDepth++ == 0 && gMarks != nullptr) gMarks->fetch_add(1, std::memory_order_release);
}

void leave() {
    if (--gDepth == 0 && gMarks != nullptr) gMarks->fetch_add(1, std::memory_order_release);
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
