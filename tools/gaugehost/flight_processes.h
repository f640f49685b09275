// The processes of a flight: the helper leads a process group of its own,
// which whatever the module starts joins, and the host is their child
// subreaper while the flight lasts, so that what the helper leaves behind
// comes to the host. When the flight ends, well or not, all of it is killed
// and waited for; the helper itself dies with the host (its parent-death
// signal), and the host's cleanup on a signal kills the whole group.
#pragma once

#include <sys/types.h>

#include <set>

namespace oxr::gaugehost {

class FlightProcesses {
public:
    // The host made a subreaper; the children it has already noted, as none of the flight's.
    FlightProcesses();
    // The subreaper setting as it was.
    ~FlightProcesses();
    FlightProcesses(const FlightProcesses&) = delete;
    FlightProcesses& operator=(const FlightProcesses&) = delete;

    // In the helper, first thing after the fork: a group of its own, and
    // killed when the host dies. `host` is the host's pid before the fork.
    static void enterHelper(pid_t host);
    // In the host after the fork: the helper's group made at once, so that
    // no process of the module's starts outside it.
    void helperStarted(pid_t helper);
    // Kills the helper's group, waits for the helper (its status into
    // `status`), then kills and waits for every process the flight left to
    // the host.
    void endFlight(pid_t helper, int* status);

private:
    std::set<pid_t> before_;  // children the host had before the flight
    int wasSubreaper_ = 0;
};

}  // namespace oxr::gaugehost
