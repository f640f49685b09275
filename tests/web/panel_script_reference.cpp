// The reference side of the page's same-answers test: generated sessions as
// panel scripts (panel_script.h), played by the desk host's panel on the
// Linux module, each from a fresh load.
//   panel_script_reference MODULE BITMAP SCRIPT_FILE TRACE_FILE FIRST_SEED SESSIONS STEPS
// Writes the script and the trace it gave; exits 1 on any failure.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>
#include <string>

#include "common/atomic_file.h"
#include "gaugehost/dib_bitmap.h"
#include "gaugehost/file_io.h"
#include "gaugehost/panel_host.h"
#include "panel_script.h"
#include "session/session_generator.h"
#include "session/session_runner.h"

namespace {

// The id under which each fresh host is given the bitmap loaded from the BITMAP argument.
constexpr int32_t kBezelResourceId = 4096;
constexpr int32_t kEngineCountToken = 267;
// Passed at each start. The script's install line does not carry it, so another player has to use
// the same word to repeat the run.
constexpr uint32_t kInstallWord = 1;

std::string hex(uint64_t v, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(v));
    return text;
}

// The readout's bytes: printable ones as they are, others as \xx.
std::string quoted(const std::string& text) {
    // The loop below reads bytes as unsigned char: a byte such as 0x80 would otherwise be negative
    // and print as a long sign-extended number instead of \80.
    std::string out = "'";
    for (unsigned char c : text) {
        // Backslash and apostrophe are escaped as well, so the closing quote and the escapes stay
        // unambiguous. An apostrophe becomes \27, and a newline becomes \0a, which keeps a trace
        // entry on one line.
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'')
            out += static_cast<char>(c);
        else
            out.append(1, '\\').append(hex(c, 2));
    }
    return out + "'";
}

// Plays one session's script on a fresh load of the module; appends the trace.
void play(const std::string& modulePath, const std::string& bitmapPath, const std::vector<oxr::test::ScriptStep>& steps,
          std::string& trace) {
    // Module and host are local, so each session begins with new ones and no state passes between
    // sessions. The module is declared first and therefore destroyed after the host built on it.
    const oxr::hostkit::ModuleFile module(modulePath);
    oxr::gaugehost::PanelHost host(module);
    host.addBitmapResource(kBezelResourceId, oxr::gaugehost::loadDibFile(bitmapPath));
    for (const oxr::test::ScriptStep& s : steps) {
        switch (s.kind) {
            case oxr::test::ScriptKind::Session:
                trace += "session " + s.name + "\n";
                break;
            case oxr::test::ScriptKind::Install:
                // The count has to be in place before start, because install reads it and later
                // changes go unseen until the next install.
                host.setVariable(kEngineCountToken, oxr::test::doubleOfBits(s.bits));
                host.start(kInstallWord);
                break;
            case oxr::test::ScriptKind::Kill:
                host.stop();
                break;
            case oxr::test::ScriptKind::Set:
                host.setVariable(s.token, oxr::test::doubleOfBits(s.bits));
                break;
            case oxr::test::ScriptKind::Fail:
                host.setFailure(1, s.bits != 0);
                break;
            case oxr::test::ScriptKind::Update:
                host.panelUpdate();
                // The flow is traced as its 64 bits, so the two players must agree exactly and not
                // merely to some printed precision.
                trace += "update " + quoted(host.readout()) + " colour=" + hex(host.textColour(), 8) +
                         " flow=" + hex(oxr::test::bitsOfDouble(host.totalFlow()), 16) +
                         (host.textShown() ? " shown" : " dark") + "\n";
                break;
            case oxr::test::ScriptKind::Click: {
                // The click falls at half the surface's width and height, rounded down for odd
                // sizes.
                const bool handled =
                    host.click(static_cast<uint32_t>(s.bits), host.surface().width / 2, host.surface().height / 2);
                // Colour and flags are read after the click has been handled, so the line shows
                // its effect at once, without an update between.
                trace += "click " + hex(s.bits, 8) + (handled ? " handled" : " ignored") +
                         " colour=" + hex(host.textColour(), 8) +
                         " flags=" + hex(host.textElement()->header.imageFlags, 8) + "\n";
                break;
            }
        }
    }
    // Complaints come after all the steps of the session, so a run that makes the host complain
    // gives a different trace even when its readouts agree.
    for (const std::string& complaint : host.complaints()) trace += "complaint " + complaint + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Seven arguments and the program name. Wrong usage exits with 2, apart from the 1 used for
    // failures while running.
    if (argc != 8) {
        std::fprintf(stderr, "usage: %s MODULE BITMAP SCRIPT_FILE TRACE_FILE FIRST_SEED SESSIONS STEPS\n", argv[0]);
        return 2;
    }
    try {
        // Text that does not start with a number parses as 0; with 0 sessions the loop is skipped
        // and both files come out empty.
        const uint64_t firstSeed = std::strtoull(argv[5], nullptr, 10);
        const long sessions = std::strtol(argv[6], nullptr, 10);
        const int stepsPerSession = static_cast<int>(std::strtol(argv[7], nullptr, 10));
        std::string script;
        std::string trace;
        for (long i = 0; i < sessions; ++i) {
            const uint64_t seed = firstSeed + static_cast<uint64_t>(i);
            // The seed is both the generator's input and the session's name, so a differing trace
            // entry tells which session to generate again.
            const auto steps =
                oxr::test::scriptOfSession(std::to_string(seed), oxr::test::generateSession(seed, stepsPerSession));
            script += oxr::test::scriptText(steps);
            // Plays the same vector that was just printed, so script and trace describe the same
            // steps.
            play(argv[1], argv[2], steps, trace);
        }
        // The span only points into the string, so the string must live until the write has
        // returned.
        const auto bytes = [](const std::string& text) {
            return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        };
        // Both files are written after the last session has been played; an exception during play
        // leaves both untouched.
        oxr::tools::writeFileAtomically(argv[3], bytes(script));
        oxr::tools::writeFileAtomically(argv[4], bytes(trace));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "panel_script_reference: %s\n", e.what());
        return 1;
    }
    return 0;
}
