// libFuzzer target: every input is a session of the linked-in gauge (see
// session/session_input.h), played on a logging host from a freshly loaded
// module. After every step the gauge's calls, readout, returned flow, text
// colour and redraw bit are checked against GaugeModel and the readout's
// shape; any difference aborts with a description of the step.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "abi/module_records.h"
#include "fuzz/gauge_model.h"
#include "fuzz/module_snapshot.h"
#include "fuzz/readout_shape.h"
#include "gauge/exported_records.h"
#include "session/session_runner.h"

namespace oxr::test {
namespace {

using oxr::hostkit::Address;
using oxr::hostkit::Service;
using oxr::hostkit::ServiceCall;
using oxr::test::Outcome;
using oxr::test::SessionHost;

// Counted from 0 for each input. It is shared at namespace level so that fail() can name the step
// without each check having to pass it along.
int stepNumber = 0;

// Takes printf arguments and ends in abort(), which libFuzzer reports as a crash of the current
// input. It never returns, so the checks below may use a value straight after testing it.
[[noreturn]] void fail(const char* format, ...) {
    std::fprintf(stderr, "session step %d: ", stepNumber);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::abort();
}

// Checks the service and its three addresses. An address left out must be None, so a stray
// argument fails too. Tokens and words are not compared here: callers look at calls()[at]
// themselves afterwards, relying on the bounds check made here.
void expectCall(const SessionHost& host, int at, Service service, Address first = Address::None,
                Address second = Address::None, Address third = Address::None) {
    if (at >= host.callCount()) fail("missing call %d, %s", at, oxr::hostkit::kServiceNames[int(service)]);
    const ServiceCall& c = host.calls()[at];
    if (c.service != service || c.first != first || c.second != second || c.third != third) {
        fail("call %d is %s(%s, %s, %s), expected %s(%s, %s, %s)", at, oxr::hostkit::kServiceNames[int(c.service)],
             oxr::hostkit::kAddressNames[int(c.first)], oxr::hostkit::kAddressNames[int(c.second)],
             oxr::hostkit::kAddressNames[int(c.third)], oxr::hostkit::kServiceNames[int(service)],
             oxr::hostkit::kAddressNames[int(first)], oxr::hostkit::kAddressNames[int(second)],
             oxr::hostkit::kAddressNames[int(third)]);
    }
    // Nothing the host kit finds amiss: a foreign descriptor, a wrong image
    // address, a list never installed, a read before its registration, a
    // service called from a routine its tag does not allow.
    for (int kind = oxr::hostkit::Misbehaviour::ForeignDescriptor; kind <= oxr::hostkit::Misbehaviour::WrongCallback;
         ++kind)
        if ((c.misbehaviours & (1u << kind)) != 0)
            fail("call %d, %s: %s", at, oxr::hostkit::kServiceNames[int(service)],
                 oxr::hostkit::describe(seenIn(c, static_cast<oxr::hostkit::Misbehaviour::Kind>(kind))).c_str());
}

// Called after the single calls have been matched, to catch surplus ones. An overflowed log fails
// even when the count agrees, as it no longer shows everything that was called.
void expectCallCount(const SessionHost& host, int count) {
    if (host.callsOverflowed() || host.callCount() != count)
        fail("%d service calls, expected %d", host.callCount(), count);
}

// The host answers each service with its own known result, so comparing with that of `passedOn`
// shows which call's result the gauge handed back.
void expectResult(uint32_t result, Service passedOn) {
    if (result != oxr::hostkit::kServiceResults[int(passedOn)]) {
        fail("callback returned 0x%x, not %s's result", result, oxr::hostkit::kServiceNames[int(passedOn)]);
    }
}

// The order is fixed: registrations with one read right after the first, then the three install
// calls. With three tokens, call 0 registers, 1 reads, 2 and 3 register, 4 to 6 install elements
// and click area, and `at` ends at 7, the expected count.
void checkInstall(const SessionHost& host, GaugeModel& model, const oxr::test::Step& step, uint32_t result) {
    const ExpectedInstall e = model.install(host);
    int at = 0;
    for (int i = 0; i < e.registeredCount; ++i, ++at) {
        expectCall(host, at, Service::registerVariable);
        if (host.calls()[at].token != e.registered[i]) {
            fail("registration %d of token %d, expected %d", i, host.calls()[at].token, e.registered[i]);
        }
        // The extra ++at steps onto the read, and the loop's own ++at then steps past it to the
        // second registration.
        if (i == 0) {
            expectCall(host, ++at, Service::readVariable);
            if (host.calls()[at].token != e.registered[0]) fail("install reads token %d", host.calls()[at].token);
        }
    }
    expectCall(host, at, Service::installElements, Address::Root);
    if (host.calls()[at++].word != step.word) fail("installElements got a changed word");
    expectCall(host, at++, Service::installClickArea, Address::Clicks, Address::Gauge, Address::ImagePlus4);
    expectCall(host, at++, Service::registerClickArea, Address::Clicks, Address::Gauge);
    expectCallCount(host, at);
    expectResult(result, Service::registerClickArea);
}

// Call 0 is updateElements and the reads follow in the model's order: three reads are calls 1 to
// 3, four calls in all. The text is examined only after that, from the weakest condition to the
// strictest.
void checkUpdate(const SessionHost& host, GaugeModel& model, uint32_t result) {
    const ExpectedUpdate e = model.update(host);
    expectCall(host, 0, Service::updateElements, Address::Root);
    for (int i = 0; i < e.readCount; ++i) {
        expectCall(host, 1 + i, Service::readVariable);
        const ServiceCall& c = host.calls()[1 + i];
        if (c.token != e.reads[i]) fail("read %d of token %d, expected %d", i, c.token, e.reads[i]);
    }
    expectCallCount(host, 1 + e.readCount);
    expectResult(result, Service::updateElements);

    // The terminator has to be found inside the buffer before the bytes may be used as a C string
    // by the shape check, strcmp or a %s in a message.
    const uint8_t* bytes = host.textBytes();
    const void* end = std::memchr(bytes, '\0', SessionHost::kTextBytes);
    if (end == nullptr) fail("readout not terminated within %zu bytes", SessionHost::kTextBytes);
    if (!host.guardIntact()) fail("guard bytes behind the text buffer overwritten");
    const char* text = reinterpret_cast<const char*>(bytes);
    // The shape is judged without the model's text and before the comparison with it, so a
    // malformed readout is reported by its fault and not merely as a difference.
    if (const char* fault = readoutShapeFault(model.displayMode(), text)) {
        fail("readout \"%s\" in mode %d: %s", text, model.displayMode(), fault);
    }
    if (std::strcmp(text, e.text) != 0)
        fail("readout \"%s\", expected \"%s\" (mode %d)", text, e.text, model.displayMode());
    const double flow = host.lastFlow();
    // Compared bit by bit, so that -0.0 and 0.0 count as different, which == would miss. Any NaN
    // matches any other, whatever its payload bits.
    const bool same =
        std::memcmp(&flow, &e.totalFlow, sizeof flow) == 0 || (std::isnan(flow) && std::isnan(e.totalFlow));
    if (!same) fail("total flow %a, expected %a", flow, e.totalFlow);
}

// An even selector sends the click through a filter that lets it pass if bit 31 or bit 29 of the
// word is set; an odd one reaches the handler regardless. With selector 0, word 0x20000000 is
// handled and 0x40000000 is not; with selector 1 both are.
void checkClick(const SessionHost& host, GaugeModel& model, const oxr::test::Step& step,
                const oxr::test::StepResult& r) {
    const bool filtered = (step.selector & 1) == 0;
    const bool expectHandled = !filtered || (step.word & 0xA0000000u) != 0;
    if (r.clickHandled != expectHandled)
        fail("click 0x%08x %s the handler", step.word, r.clickHandled ? "reached" : "missed");
    // Stands before the early return because neither a handled click nor a filtered one may call a
    // service.
    expectCallCount(host, 0);
    if (!r.clickHandled) return;
    // The model is told only of clicks that reached the handler. Otherwise its mode, colour and
    // flags would run ahead of the gauge's, and later steps would fail for no fault of the gauge.
    model.click(step.word);
    if (r.clickResult != 0) fail("click handler returned %d", r.clickResult);
    const uint32_t color = host.text().foregroundColor;
    const uint32_t flags = host.text().header.imageFlags;
    if (color != model.textColor()) fail("text colour 0x%x, expected 0x%x", color, model.textColor());
    if (flags != model.imageFlags()) fail("imageFlags 0x%x, expected 0x%x", flags, model.imageFlags());
}

void checkCallback(const SessionHost& host, GaugeModel& model, const oxr::test::Step& step, uint32_t result) {
    // The outcome says only that some callback ran, so which one is worked out again from the
    // selector: 6 and 2 give the same choice.
    switch (static_cast<oxr::test::CallbackChoice>(step.selector % 4)) {
        case oxr::test::CallbackChoice::Query:
            expectCall(host, 0, Service::queryElements, Address::Root);
            expectResult(result, Service::queryElements);
            break;
        case oxr::test::CallbackChoice::Initialize:
            expectCall(host, 0, Service::initializeElements, Address::Root);
            expectResult(result, Service::initializeElements);
            break;
        case oxr::test::CallbackChoice::Generate:
            expectCall(host, 0, Service::generateElements, Address::Root);
            if (host.calls()[0].word != step.word) fail("generateElements got a changed word");
            expectResult(result, Service::generateElements);
            break;
        case oxr::test::CallbackChoice::Draw:
            expectCall(host, 0, Service::drawElements, Address::Root);
            expectResult(result, Service::drawElements);
            // The one callback here that the model is told of, so that its expectations for later
            // steps take the draw into account.
            model.draw();
            break;
    }
    expectCallCount(host, 1);
}

// The click area has to be unregistered before the elements are killed, and the result passed on
// is that of the second call.
void checkKill(const SessionHost& host, uint32_t result) {
    expectCall(host, 0, Service::unregisterClickArea, Address::Clicks, Address::Gauge);
    expectCall(host, 1, Service::killElements, Address::Root);
    expectCallCount(host, 2);
    expectResult(result, Service::killElements);
}

// The gauge acts first and the model is asked afterwards. The outcome, not the step, selects the
// check, since a step may be skipped. Call indexes start at 0 in each check, so the host's log
// must cover this step alone.
void playAndCheck(oxr::test::SessionRunner& runner, SessionHost& host, GaugeModel& model, const oxr::test::Step& step) {
    const oxr::test::StepResult r = runner.apply(step);
    switch (r.outcome) {
        case Outcome::Installed:
            checkInstall(host, model, step, r.result);
            break;
        case Outcome::Killed:
            checkKill(host, r.result);
            break;
        case Outcome::Updated:
            checkUpdate(host, model, r.result);
            break;
        case Outcome::Clicked:
            checkClick(host, model, step, r);
            break;
        case Outcome::CalledBack:
            checkCallback(host, model, step, r.result);
            break;
        case Outcome::Skipped:
        case Outcome::ValueSet:
        case Outcome::DeliveryToggled:
            expectCallCount(host, 0);
            break;
    }
    // Looked at after every step, even one that should call nothing, so that a stray write is
    // pinned to the step that made it.
    if (const char* record = changedConstantRecord()) fail("%s was written", record);
}

}  // namespace
}  // namespace oxr::test

// libFuzzer calls this once before the first input, so the state saved is that of a module no
// session has touched yet.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    oxr::test::saveLoadedModule();
    return 0;
}

// The gauge's variables outlive an input because it is linked into this process. Restoring them
// first makes the result depend on this input alone, so a crash can be replayed from its file.
// Host, runner and model are new for the same reason.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    oxr::test::restoreLoadedModule();
    oxr::test::SessionHost host(&Linkage, &ImportTable);
    oxr::test::SessionRunner runner(host);
    oxr::test::GaugeModel model;
    oxr::test::SessionReader reader(data, size);
    oxr::test::stepNumber = 0;
    // Played without asking done(), so even an empty input has a step 0.
    oxr::test::playAndCheck(runner, host, model, reader.first());
    while (!reader.done()) {
        ++oxr::test::stepNumber;
        oxr::test::playAndCheck(runner, host, model, reader.next());
    }
    return 0;
}
