#include "flight_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

#include "common/temporary_files.h"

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

// Kills every process of the group `group` but its leader (which has a
// parent-death signal of its own), round after round while any is found.
void killGroupButLeader(pid_t group) {
    for (int round = 0; round < kMostRounds; ++round) {
        bool any = false;
        DIR* processes = opendir("/proc");
        if (processes == nullptr) return;
        while (const dirent* entry = readdir(processes)) {
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid <= 0 || pid == group) continue;
            char path[64];
            std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
            std::ifstream stat(path);
            std::string line;
            if (!std::getline(stat, line)) continue;
            // After the name in parentheses: state, parent, group.
            const size_t name = line.rfind(')');
            char state = 0;
            int parent = 0, itsGroup = 0;
            if (name == std::string::npos ||
                std::sscanf(line.c_str() + name + 1, " %c %d %d", &state, &parent, &itsGroup) != 3)
                continue;
            if (itsGroup != group || state == 'Z') continue;
            kill(pid, SIGKILL);
            any = true;
        }
        closedir(processes);
        if (!any) return;
    }
}

// The keeper's life: wait for the host's end of the pipe to close, without
// a word first (a host that ended its flight says one), then kill.
[[noreturn]] void keep(int pipe, pid_t helper) {
    tools::forgetOutputCleanup();
    for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU, SIGUSR1, SIGUSR2})
        signal(s, SIG_IGN);
    // Nothing of the host's held open: no reader waits on the keeper.
    dup2(pipe, STDIN_FILENO);
    close_range(STDIN_FILENO + 1, ~0u, 0);
    char word = 0;
    ssize_t got;
    while ((got = read(STDIN_FILENO, &word, 1)) < 0 && errno == EINTR) {
    }
    if (got != 1) killGroupButLeader(helper);
    _exit(0);
}

}  // namespace

FlightProcesses::FlightProcesses() : before_(children()) {
    prctl(PR_GET_CHILD_SUBREAPER, &wasSubreaper_);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

FlightProcesses::~FlightProcesses() {
    standKeeperDown();
    prctl(PR_SET_CHILD_SUBREAPER, wasSubreaper_);
}

void FlightProcesses::enterHelper(pid_t host) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A host that died before the signal was asked for has left the helper already.
    if (getppid() != host) _exit(1);
}

void FlightProcesses::helperStarted(pid_t helper) {
    setpgid(helper, helper);
    startKeeper(helper);
}

void FlightProcesses::startKeeper(pid_t helper) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    const pid_t keeper = fork();
    if (keeper == 0) keep(ends[0], helper);
    close(ends[0]);
    if (keeper < 0) {
        close(ends[1]);
        return;
    }
    keeper_ = keeper;
    keeperPipe_ = ends[1];
    before_.insert(keeper);
}

void FlightProcesses::standKeeperDown() {
    if (keeper_ < 0) return;
    const char word = 'x';
    (void)!write(keeperPipe_, &word, 1);
    close(keeperPipe_);
    waitFor(keeper_, nullptr);
    keeper_ = -1;
}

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
    standKeeperDown();
}

}  // namespace oxr::gaugehost
