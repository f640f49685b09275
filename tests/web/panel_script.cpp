/*
 * Turns a generated byte session into panel steps and prints them as text, one step a line. A
 * reader decodes the bytes step by step; the conversion tracks whether the gauge is installed and
 * whether the failure is on, since the meaning of later steps depends on both. The resulting
 * vector serves two uses: playing directly and printing with scriptText.
 */
#include "panel_script.h"

#include <cstdio>

#include "session/session_input.h"
#include "session/session_runner.h"

namespace oxr::test {

namespace {

// The width is a minimum: 5 with 8 digits gives 00000005. At most 16 digits are needed for 64
// bits, so the buffer holds them and the terminating zero.
std::string hex(uint64_t v, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(v));
    return text;
}

}  // namespace

std::vector<ScriptStep> scriptOfSession(const std::string& name, const std::vector<uint8_t>& session) {
    std::vector<ScriptStep> steps{{ScriptKind::Session, 0, 0, name}};
    oxr::test::SessionReader reader(session.data(), session.size());
    bool installed = false;
    bool failure = false;
    // The first step has its own reader call and is taken before done() is asked, so even an empty
    // session yields one.
    for (bool first = true; first || !reader.done(); first = false) {
        const oxr::test::Step step = first ? reader.first() : reader.next();
        // The remainder keeps any selector inside the token table.
        const int32_t token = oxr::test::kVariableTokens[step.selector % oxr::test::kVariableCount];
        switch (step.kind) {
            case oxr::test::StepKind::SetValue:
                steps.push_back({ScriptKind::Set, token, step.bits, {}});
                break;
            case oxr::test::StepKind::SetScaledValue:
                steps.push_back(
                    {ScriptKind::Set, token, oxr::test::bitsOfDouble(oxr::test::scaledValue(step.word)), {}});
                break;
            case oxr::test::StepKind::ToggleDelivery:
                failure = !failure;
                // The step carries the new state, not the change, so a player needs no memory of
                // earlier ones.
                steps.push_back({ScriptKind::Fail, 0, failure ? 1u : 0u, {}});
                break;
            case oxr::test::StepKind::Lifecycle:
                // One kind of step serves both ways: the first installs with its bits as the
                // engine count, the next kills, and so on.
                steps.push_back({installed ? ScriptKind::Kill : ScriptKind::Install, 0, installed ? 0 : step.bits, {}});
                installed = !installed;
                break;
            case oxr::test::StepKind::Update:
                // Without an installed gauge the step is dropped, not kept for later.
                if (installed) steps.push_back({ScriptKind::Update, 0, 0, {}});
                break;
            case oxr::test::StepKind::Click:
                if (installed) steps.push_back({ScriptKind::Click, 0, step.word, {}});
                break;
            case oxr::test::StepKind::Callback:
                break;
        }
    }
    // Closes a session that ends installed, so each install in a script has its kill.
    if (installed) steps.push_back({ScriptKind::Kill, 0, 0, {}});
    return steps;
}

// Bits are written in fixed-width hex, which carries a double exactly, NaN and negative zero
// included. Decimal text could round it.
std::string scriptText(const std::vector<ScriptStep>& steps) {
    std::string out;
    for (const ScriptStep& s : steps) {
        switch (s.kind) {
            case ScriptKind::Session:
                out += "session " + s.name;
                break;
            case ScriptKind::Install:
                out += "install " + hex(s.bits, 16);
                break;
            case ScriptKind::Kill:
                out += "kill";
                break;
            case ScriptKind::Set:
                out += "set " + std::to_string(s.token) + " " + hex(s.bits, 16);
                break;
            case ScriptKind::Fail:
                out += "fail " + std::to_string(s.bits);
                break;
            case ScriptKind::Update:
                out += "update";
                break;
            case ScriptKind::Click:
                // An event word is 32 bits wide, hence 8 digits where the values take 16.
                out += "click " + hex(s.bits, 8);
                break;
        }
        out += '\n';
    }
    return out;
}

}  // namespace oxr::test
