/*
 * Turns each decoded step into calls on the host and reports what came of it. Steps that change
 * variables or delivery work at any time, and a lifecycle step switches between installed and not.
 * The rest pass a gate that leaves them Skipped while no gauge is installed.
 */
#include "session/session_runner.h"

#include <bit>

namespace oxr::test {

double doubleOfBits(uint64_t bits) { return std::bit_cast<double>(bits); }

uint64_t bitsOfDouble(double value) { return std::bit_cast<uint64_t>(value); }

// The signed cast comes first: 0xFFFFFFFF gives -0.001, where the unsigned word would give
// 4294967.295.
double scaledValue(uint32_t word) { return static_cast<double>(static_cast<int32_t>(word)) / 1000.0; }

StepResult SessionRunner::apply(const Step& step) {
    host_.clearCalls();
    StepResult r;
    // Selectors run to 31, so 10 and 20 both mean variable 0, and 31 means 1.
    const int variable = step.selector % kVariableCount;
    switch (step.kind) {
        case StepKind::SetValue:
        case StepKind::SetScaledValue:
            r.value = step.kind == StepKind::SetValue ? doubleOfBits(step.bits) : scaledValue(step.word);
            host_.setValue(variable, r.value);
            r.outcome = Outcome::ValueSet;
            return r;
        case StepKind::ToggleDelivery:
            host_.toggleDelivery(variable);
            r.outcome = Outcome::DeliveryToggled;
            return r;
        case StepKind::Lifecycle:
            if (installed_) {
                r.result = host_.kill();
                r.outcome = Outcome::Killed;
            } else {
                // The engine count goes in before install, so that an install that reads it finds
                // the new value.
                host_.setValue(kEngineCountIndex, doubleOfBits(step.bits));
                r.result = host_.install(step.word);
                r.outcome = Outcome::Installed;
            }
            // The state follows the step, not the callback's result.
            installed_ = !installed_;
            return r;
        default:
            break;
    }
    if (!installed_) return r;
    switch (step.kind) {
        case StepKind::Update:
            r.result = host_.update();
            r.outcome = Outcome::Updated;
            break;
        case StepKind::Click:
            // An even selector filters by the event mask, an odd one does not.
            r.clickHandled = host_.click(step.word, (step.selector & 1) == 0, r.clickResult);
            r.outcome = Outcome::Clicked;
            break;
        case StepKind::Callback:
            switch (static_cast<CallbackChoice>(step.selector % 4)) {
                case CallbackChoice::Query:
                    r.result = host_.query();
                    break;
                case CallbackChoice::Initialize:
                    r.result = host_.initialize();
                    break;
                case CallbackChoice::Generate:
                    r.result = host_.generate(step.word);
                    break;
                case CallbackChoice::Draw:
                    r.result = host_.draw();
                    break;
            }
            r.outcome = Outcome::CalledBack;
            break;
        default:
            break;
    }
    return r;
}

}  // namespace oxr::test
