// The processes of a flight: the helper leads a process group of its own,
// which whatever the module starts joins, and the host is their child
// subreaper while the flight lasts, so that what the helper leaves behind
// comes to the host. When the flight ends, well or not, all of it is killed
// and waited for; the host's cleanup on a signal kills the whole group.
//
// A host killed outright (SIGKILL) runs nothing: the helper then dies by its
// parent-death signal, and what the module started is killed by a keeper, a
// small process of the host's that holds nothing of the host's but the read
// end of a pipe, which only the host can write. Its end of file, when the
// host is gone, is the keeper's cue.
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
    // no process of the module's starts outside it; then the keeper.
    void helperStarted(pid_t helper);
    // Kills the helper's group, waits for the helper (its status into
    // `status`), then kills and waits for every process the flight left to
    // the host.
    void endFlight(pid_t helper, int* status);

private:
    void startKeeper(pid_t helper);
    void standKeeperDown();

    std::set<pid_t> before_;  // children the host had before the flight, and the keeper
    int wasSubreaper_ = 0;
    pid_t keeper_ = -1;
    int keeperPipe_ = -1;  // the host's end
};

}  // namespace oxr::gaugehost
