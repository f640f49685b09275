// The one kind of failure the desk host reports: a one-line message, printed
// after "gaugehost: " before a non-zero exit.
#pragma once

#include <stdexcept>
#include <string>

namespace gaugehost {

struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace gaugehost
