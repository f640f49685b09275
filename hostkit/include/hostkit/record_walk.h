// Walks over the lists that a module hands its host: the element tree, a
// click-area list and an element's failure list. Host-side helpers: the
// module's records are read in place, and every list is ended the way the
// records document (a null address, a ListEnd record, a zero failure key).
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/click_area_records.h"
#include "abi/element_records.h"

namespace oxr::hostkit {

// A forward range over a list ended by a sentinel record, the sentinel
// excluded. A null list is empty.
template <typename Record, bool (*isEnd)(const Record&)>
class SentinelList {
public:
    class Iterator {
    public:
        explicit Iterator(Record* at) : at_(at) {}
        Record& operator*() const { return *at_; }
        Record* operator->() const { return at_; }
        Iterator& operator++() {
            ++at_;
            if (isEnd(*at_)) at_ = nullptr;
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        Record* at_;  // null once past the last record
    };

    explicit SentinelList(Record* first) : first_(first != nullptr && !isEnd(*first) ? first : nullptr) {}
    Iterator begin() const { return Iterator(first_); }
    Iterator end() const { return Iterator(nullptr); }

private:
    Record* first_;
};

inline bool isClickListEnd(const ClickAreaRecord& r) { return r.kind == ListEnd; }
inline bool isFailureListEnd(const FailureRule& r) { return r.failureKey == 0; }

// The records of a click-area list before its ListEnd record.
using ClickAreaRange = SentinelList<ClickAreaRecord, isClickListEnd>;
inline ClickAreaRange clickAreas(ClickAreaRecord* list) { return ClickAreaRange(list); }

// The rules of a failure list before its zero key.
using FailureRange = SentinelList<const FailureRule, isFailureListEnd>;
inline FailureRange failureRules(const ElementHeader& element) {
    const FailureRule* const first = element.failureRules;  // a copy: the field is packed
    return FailureRange(first);
}

// Elements deeper than this are not visited: a host walks a module's data,
// and a loop in it must not hang the host.
inline constexpr int kMaxElementDepth = 16;

// Calls visit(element, depth) for every element of the tree in drawing order:
// an element, then the elements of its nextElements list, each with its own
// followers, depth-first. The root has depth 0.
template <typename Visit>
void walkElementTree(ElementHeader* root, Visit&& visit, int depth = 0) {
    if (root == nullptr || depth >= kMaxElementDepth) return;
    visit(*root, depth);
    ElementHeader* const* const next = root->nextElements;  // a copy: the field is packed
    for (ElementHeader* const* e = next; e != nullptr && *e != nullptr; ++e) {
        walkElementTree(*e, visit, depth + 1);
    }
}

}  // namespace oxr::hostkit
