// The host's side of host variables: a value per token that the host keeps
// current, whether it still delivers it, and which of the gauge's records
// have been registered.
#pragma once

#include <cstdint>
#include <map>

#include "abi/host_variable.h"

namespace oxr::hostkit {

class VariableStore {
public:
    // Tokens below this have a slot of their own; the simulator's tokens all do.
    static constexpr int32_t kTokenSlots = 512;
    static constexpr int kMaxRegistered = 32;  // far more records than a gauge registers

    // The value delivered for a token from now on; delivery goes on.
    void set(int32_t token, double value) {
        if (slotted(token)) {
            values_[token] = value;
            held_[token] = true;
        } else {
            Entry& e = others_[token];
            e.value = value;
            e.held = true;
        }
    }
    // The host stops, or resumes, writing this token's value into records.
    void setDelivering(int32_t token, bool delivering) {
        if (slotted(token)) {
            stopped_[token] = !delivering;
        } else {
            others_[token].stopped = !delivering;
        }
    }
    bool delivering(int32_t token) const { return slotted(token) ? !stopped_[token] : !other(token).stopped; }
    // The value held for the token, 0 if none.
    double value(int32_t token) const { return slotted(token) ? values_[token] : other(token).value; }

    // Writes the token's value into the record, unless the host holds no value
    // for it or has stopped delivering it: then the record keeps what it has.
    void deliver(HostVariable& variable) const {
        const int32_t token = variable.token;
        if (slotted(token)) {
            if (held_[token] && !stopped_[token]) variable.value = values_[token];
            return;
        }
        const Entry& e = other(token);
        if (e.held && !e.stopped) variable.value = e.value;
    }
    // The slot's value without any check: for a host whose gauge reads only
    // tokens below kTokenSlots, on its fastest path.
    double slotValue(int32_t token) const { return values_[token]; }

    void noteRegistered(const HostVariable* record) {
        if (isRegistered(record) || registeredCount_ == kMaxRegistered) return;
        registered_[registeredCount_++] = record;
    }
    bool isRegistered(const HostVariable* record) const {
        for (int i = 0; i < registeredCount_; ++i)
            if (registered_[i] == record) return true;
        return false;
    }

private:
    struct Entry {
        double value = 0.0;
        bool held = false;     // the host has a value for the token
        bool stopped = false;  // the host no longer delivers it
    };
    static bool slotted(int32_t token) { return token >= 0 && token < kTokenSlots; }
    const Entry& other(int32_t token) const {
        static const Entry kNone{};
        const auto found = others_.find(token);
        return found != others_.end() ? found->second : kNone;
    }

    // Slotted tokens: values apart, so that a slot is one double's step.
    double values_[kTokenSlots] = {};
    bool held_[kTokenSlots] = {};
    bool stopped_[kTokenSlots] = {};
    std::map<int32_t, Entry> others_;
    const HostVariable* registered_[kMaxRegistered] = {};
    int registeredCount_ = 0;
};

}  // namespace oxr::hostkit
