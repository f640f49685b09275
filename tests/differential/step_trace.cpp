/*
 * Turns one step's result and the host's record of it into a single text line. appendStepTrace
 * writes the outcome letter, then for some outcomes the step's input, then the service calls, and
 * last the state or result word that the outcome has to show. The helpers only append to the
 * string they are given, so the caller decides when to clear it and the order of the calls is the
 * order of the fields.
 */
#include "differential/step_trace.h"

#include <cstdint>

namespace oxr::test {

namespace {

using oxr::hostkit::ServiceCall;
using oxr::test::Outcome;

// Writes exactly the given number of digits, highest first, padding with zeros and dropping higher
// bits: 0x1F in 4 digits gives 001f, 0x123 in 2 gives 23.
void hex(std::string& out, uint64_t v, int digits) {
    static const char kDigits[] = "0123456789abcdef";
    for (int i = digits - 1; i >= 0; --i) out += kDigits[(v >> (4 * i)) & 0xF];
}

void decimal(std::string& out, int64_t v) {
    if (v < 0) {
        out += '-';
        v = -v;
    }
    // Digits come out lowest first, so 120 is stored as 0, 2, 1 and then appended backwards. The
    // loop tests at its end so that zero still gives one digit.
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0) out += digits[--n];
}

void call(std::string& out, const ServiceCall& c) {
    out += ' ';
    out += oxr::hostkit::kServiceNames[static_cast<int>(c.service)];
    out += '(';
    switch (c.service) {
        case oxr::hostkit::Service::registerVariable:
        case oxr::hostkit::Service::readVariable:
            decimal(out, c.token);
            break;
        default:
            out += oxr::hostkit::kAddressNames[static_cast<int>(c.first)];
            for (oxr::hostkit::Address a : {c.second, c.third}) {
                if (a == oxr::hostkit::Address::None) continue;
                out += ',';
                out += oxr::hostkit::kAddressNames[static_cast<int>(a)];
            }
            // The word is printed for these two services only; a different word on another call
            // leaves the trace unchanged.
            if (c.service == oxr::hostkit::Service::installElements ||
                c.service == oxr::hostkit::Service::generateElements) {
                out += ',';
                hex(out, c.word, 8);
            }
            break;
    }
    // What the kit found amiss in the call, a word each.
    static const char* const kMisbehaviourWords[] = {" foreign-gauge", " not-image+4", " not-installed",
                                                     " unregistered", " wrong-callback"};
    // A kind is both a bit position in misbehaviours and an index into the words, so the words
    // must keep the enum's order. One call can collect several.
    for (int kind = oxr::hostkit::Misbehaviour::ForeignDescriptor; kind <= oxr::hostkit::Misbehaviour::WrongCallback;
         ++kind)
        if ((c.misbehaviours & (1u << kind)) != 0) out += kMisbehaviourWords[kind];
    out += ')';
}

// The 9 bytes of the text buffer: printable ones as they are, others as \xx.
void textBytes(std::string& out, const uint8_t* bytes) {
    out += " '";
    for (size_t i = 0; i < oxr::test::SessionHost::kTextBytes; ++i) {
        const uint8_t b = bytes[i];
        // Quote and backslash are escaped too, as \27 and \5c, so that the text cannot be confused
        // with its own delimiters. A null byte shows as \00.
        if (b >= 0x20 && b < 0x7F && b != '\\' && b != '\'') {
            out += static_cast<char>(b);
        } else {
            out += '\\';
            hex(out, b, 2);
        }
    }
    out += '\'';
}

// Indexed by the numeric value of Outcome, so the letters must follow the enum's order and grow
// with it.
const char kOutcomeLetters[] = {'-', 'V', 'D', 'I', 'K', 'U', 'C', 'B'};

}  // namespace

void appendStepTrace(std::string& out, const oxr::test::SessionHost& host, const oxr::test::Step& step,
                     const oxr::test::StepResult& r) {
    out += kOutcomeLetters[static_cast<int>(r.outcome)];
    switch (r.outcome) {
        case Outcome::ValueSet:
            out += ' ';
            decimal(out, oxr::test::kVariableTokens[step.selector % oxr::test::kVariableCount]);
            out += '=';
            // Raw bits keep apart values that decimal text could merge, such as 0 and -0 or two
            // NaN payloads; 1.0 shows as 3ff0000000000000.
            hex(out, oxr::test::bitsOfDouble(r.value), 16);
            break;
        case Outcome::DeliveryToggled:
            out += ' ';
            decimal(out, oxr::test::kVariableTokens[step.selector % oxr::test::kVariableCount]);
            break;
        case Outcome::Clicked:
            out += ' ';
            hex(out, step.word, 8);
            out += r.clickHandled ? " handled " : " ignored ";
            decimal(out, r.clickResult);
            break;
        default:
            break;
    }
    for (int i = 0; i < host.callCount(); ++i) call(out, host.calls()[i]);
    if (host.callsOverflowed()) out += " more";
    if (r.outcome == Outcome::Updated) {
        textBytes(out, host.textBytes());
        out += host.guardIntact() ? " guard" : " GUARD-BROKEN";
        out += " flow=";
        hex(out, oxr::test::bitsOfDouble(host.lastFlow()), 16);
    }
    if (r.outcome == Outcome::Clicked || r.outcome == Outcome::Installed) {
        out += " colour=";
        hex(out, host.text().foregroundColor, 8);
        out += " flags=";
        hex(out, host.text().header.imageFlags, 8);
    }
    // The excluded outcomes have no result word: a click has already printed its result in
    // decimal, and the other three show none.
    if (r.outcome != Outcome::Skipped && r.outcome != Outcome::ValueSet && r.outcome != Outcome::DeliveryToggled &&
        r.outcome != Outcome::Clicked) {
        out += " = ";
        hex(out, r.result, 8);
    }
    out += '\n';
}

}  // namespace oxr::test
