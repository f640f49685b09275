#include "flight_processes.h"

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

namespace oxr::gaugehost {

namespace {

// This process's children, from every thread's list (the kernel keeps one per thread).
std::set<pid_t> children() {
    std::set<pid_t> found;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return found;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        std::ifstream list(std::string("/proc/self/task/") + task->d_name + "/children");
        for (pid_t pid; list >> pid;) found.insert(pid);
    }
    closedir(tasks);
    return found;
}

void waitFor(pid_t pid, int* status) {
    int ignored = 0;
    while (waitpid(pid, status != nullptr ? status : &ignored, 0) < 0 && errno == EINTR) {
    }
}

// A bound on the rounds of orphans: each round's killed processes hand their own children on.
constexpr int kMostRounds = 64;

}  // namespace

FlightProcesses::FlightProcesses() : before_(children()) {
    prctl(PR_GET_CHILD_SUBREAPER, &wasSubreaper_);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

FlightProcesses::~FlightProcesses() { prctl(PR_SET_CHILD_SUBREAPER, wasSubreaper_); }

void FlightProcesses::enterHelper(pid_t host) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A host that died before the signal was asked for has left the helper already.
    if (getppid() != host) _exit(1);
}

void FlightProcesses::helperStarted(pid_t helper) { setpgid(helper, helper); }

void FlightProcesses::endFlight(pid_t helper, int* status) {
    // The group while the helper is not yet waited for: its id stays its own.
    kill(-helper, SIGKILL);
    kill(helper, SIGKILL);
    waitFor(helper, status);
    for (int round = 0; round < kMostRounds; ++round) {
        bool any = false;
        for (const pid_t child : children()) {
            if (before_.count(child) != 0) continue;
            kill(child, SIGKILL);
            waitFor(child, nullptr);
            any = true;
        }
        if (!any) break;
    }
}

}  // namespace oxr::gaugehost
