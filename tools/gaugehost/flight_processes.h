// The processes of a flight: the host, its keeper and the helper under it.
//
//   host ── keeper (a child subreaper) ── helper (its own group) ── what the module starts
//
// The keeper is a small process of the host's own code that starts the
// helper and is the child subreaper of all it starts: whatever a process of
// the module's starts, in whatever group or session, and whatever its parent
// does, stays the keeper's descendant, and what loses its parent comes to
// the keeper. When the flight ends, and when the host is gone (the keeper's
// pipe from the host closes: even a host killed by SIGKILL closes it), the
// keeper kills its every descendant, waits for them and ends. It takes no
// signal that the terminal or a user would send (HUP, INT, QUIT, TERM, the
// stop keys, USR1, USR2), so that it outlives whatever stops the host; the
// helper dies by its parent-death signal with the keeper. The host is a
// subreaper too while the flight lasts, so that what a killed keeper leaves
// comes to the host, which kills it when the flight ends.
#pragma once

#include <sys/types.h>

#include <functional>
#include <set>

namespace oxr::gaugehost {

class FlightProcesses {
public:
    // The host made a subreaper; the children it has already noted, as none of the flight's.
    FlightProcesses();
    // The flight ended if it was not; the subreaper setting as it was.
    ~FlightProcesses();
    FlightProcesses(const FlightProcesses&) = delete;
    FlightProcesses& operator=(const FlightProcesses&) = delete;

    // Starts the keeper, which starts the helper: `helper` runs in it and
    // never returns. Returns the helper's pid, or -1 with errno set.
    pid_t start(const std::function<void()>& helper);
    // Readable (for poll) once the helper has ended, or the keeper has: the
    // keeper's word, and a descriptor of the helper (-1 where the kernel has none).
    int endSignal() const { return fromKeeper_; }
    int helperSignal() const { return helperFd_; }
    // Whether the helper has ended, its wait status into `status`; without waiting.
    bool helperEnded(int* status);
    // The helper and every process under the keeper killed and waited for,
    // the keeper too, then every process the flight left to the host; the
    // helper's wait status into `status` (a SIGKILL when the keeper lost it).
    void endFlight(int* status);

    // In the helper, first thing: a group of its own, and killed when the
    // keeper dies. `keeper` is the keeper's pid before the fork.
    static void enterHelper(pid_t keeper);

private:
    bool readStatus(bool wait);

    std::set<pid_t> before_;  // children the host had before the flight, and the keeper
    int wasSubreaper_ = 0;
    pid_t keeper_ = -1;
    pid_t helper_ = -1;
    int toKeeper_ = -1;    // the host's end: a byte or its closing ends the flight
    int fromKeeper_ = -1;  // the helper's pid, then its wait status
    int helperFd_ = -1;    // a pidfd of the helper
    bool ended_ = false;
    int status_ = 0;
};

}  // namespace oxr::gaugehost
