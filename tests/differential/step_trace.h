// One line of text per step of a session: what the host saw the gauge do.
// Every service call with its arguments, every callback result, each readout
// as the 9 bytes of the host's buffer and whether the guard behind it held,
// each returned total flow as its 64 bits, and after each click the text
// colour and flags. Integer formatting of its own, so that the Linux and the
// Windows build of the driver write the same bytes for the same events.
#pragma once

#include <string>

#include "session/session_runner.h"

namespace oxr::test {

void appendStepTrace(std::string& out, const oxr::test::SessionHost& host, const oxr::test::Step& step,
                     const oxr::test::StepResult& result);

}  // namespace oxr::test
