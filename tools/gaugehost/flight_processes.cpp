#include "flight_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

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

// The signals that a terminal or a user sends to stop a program, which the keeper does not take.
constexpr int kKeeperIgnores[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU, SIGUSR1, SIGUSR2};

void writeWord(int fd, int32_t word) {
    while (write(fd, &word, sizeof word) < 0 && errno == EINTR) {
    }
}

// The keeper after the host's word or its end: every process under the
// keeper killed and waited for, those that come to it meanwhile too, until
// it has none; the helper's status told if it was not yet.
[[noreturn]] void killEverythingUnder(pid_t helper, bool helperLive, int toHost) {
    if (helperLive) kill(helper, SIGKILL);
    for (;;) {
        for (const pid_t child : children()) kill(child, SIGKILL);
        int status = 0;
        const pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended < 0 && errno == EINTR) continue;
        if (ended < 0) break;  // no child left
        if (ended == 0) {
            // Killed and not yet gone: a moment, then again (what they leave comes to the keeper).
            poll(nullptr, 0, 1);
            continue;
        }
        if (ended == helper && helperLive) {
            helperLive = false;
            writeWord(toHost, status);
        }
    }
    _exit(0);
}

// The keeper's life: start the helper, tell the host its pid and, when it
// ends, its status; at the host's word or end, kill everything under it.
[[noreturn]] void keep(int fromHost, int toHost, const std::function<void()>& helperBody) {
    tools::forgetOutputCleanup();
    for (const int s : kKeeperIgnores) signal(s, SIG_IGN);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t keeper = getpid();
    const pid_t helper = fork();
    if (helper == 0) {
        close(fromHost);
        close(toHost);
        for (const int s : kKeeperIgnores) signal(s, SIG_DFL);
        FlightProcesses::enterHelper(keeper);
        helperBody();
        _exit(1);
    }
    // At once, so that no process of the module's starts outside the group.
    if (helper > 0) setpgid(helper, helper);
    // The keeper takes every signal but those it ignores (the helper keeps the mask it was started with).
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    writeWord(toHost, helper > 0 ? helper : -errno);
    if (helper < 0) _exit(0);
    // Nothing of the host's held open: no reader waits on the keeper.
    dup2(fromHost, STDIN_FILENO);
    dup2(toHost, STDOUT_FILENO);
    close_range(STDERR_FILENO, ~0u, 0);
    const int helperFd = static_cast<int>(syscall(SYS_pidfd_open, helper, 0));
    bool helperLive = true;
    for (;;) {
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {helperLive ? helperFd : -1, POLLIN, 0}};
        // Without a descriptor of the helper, a look every 20 ms.
        const int ready = poll(watched, 2, helperLive && helperFd < 0 ? 20 : 1000);
        int status = 0;
        for (pid_t ended; (ended = waitpid(-1, &status, WNOHANG)) > 0;) {
            if (ended != helper) continue;  // one that came to the keeper, now gone
            helperLive = false;
            writeWord(STDOUT_FILENO, status);
        }
        if (ready > 0 && watched[0].revents != 0) break;
    }
    killEverythingUnder(helper, helperLive, STDOUT_FILENO);
}

}  // namespace

FlightProcesses::FlightProcesses() : before_(children()) {
    prctl(PR_GET_CHILD_SUBREAPER, &wasSubreaper_);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

FlightProcesses::~FlightProcesses() {
    if (keeper_ > 0) {
        int ignored = 0;
        endFlight(&ignored);
    }
    prctl(PR_SET_CHILD_SUBREAPER, wasSubreaper_);
}

void FlightProcesses::enterHelper(pid_t keeper) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A keeper that died before the signal was asked for has left the helper already.
    if (getppid() != keeper) _exit(1);
}

pid_t FlightProcesses::start(const std::function<void()>& helper) {
    int down[2], up[2];
    if (pipe2(down, O_CLOEXEC) != 0) return -1;
    if (pipe2(up, O_CLOEXEC) != 0) {
        const int error = errno;
        close(down[0]);
        close(down[1]);
        errno = error;
        return -1;
    }
    const pid_t keeper = fork();
    if (keeper == 0) {
        close(down[1]);
        close(up[0]);
        keep(down[0], up[1], helper);
    }
    const int error = errno;
    close(down[0]);
    close(up[1]);
    if (keeper < 0) {
        close(down[1]);
        close(up[0]);
        errno = error;
        return -1;
    }
    keeper_ = keeper;
    before_.insert(keeper);
    toKeeper_ = down[1];
    fromKeeper_ = up[0];
    int32_t word = 0;
    ssize_t got;
    while ((got = read(fromKeeper_, &word, sizeof word)) < 0 && errno == EINTR) {
    }
    if (got != sizeof word || word <= 0) {
        int ignored = 0;
        endFlight(&ignored);
        errno = got == sizeof word ? -word : EAGAIN;
        return -1;
    }
    helper_ = word;
    helperFd_ = static_cast<int>(syscall(SYS_pidfd_open, helper_, 0));
    return helper_;
}

bool FlightProcesses::readStatus(bool wait) {
    if (ended_ || fromKeeper_ < 0) return ended_;
    pollfd ready{fromKeeper_, POLLIN, 0};
    if (!wait && poll(&ready, 1, 0) <= 0) return false;
    int32_t word = 0;
    ssize_t got;
    while ((got = read(fromKeeper_, &word, sizeof word)) < 0 && errno == EINTR) {
    }
    // A keeper gone without a word took the helper with it.
    status_ = got == sizeof word ? word : SIGKILL;
    ended_ = true;
    return true;
}

bool FlightProcesses::helperEnded(int* status) {
    if (!readStatus(false)) {
        // A helper gone whose keeper has not said so: a keeper stopped (by
        // SIGSTOP, which no process can refuse) is set going, and heard.
        pollfd gone{helperFd_, POLLIN, 0};
        if (helperFd_ < 0 || poll(&gone, 1, 0) <= 0) return false;
        kill(keeper_, SIGCONT);
        readStatus(true);
    }
    *status = status_;
    return true;
}

void FlightProcesses::endFlight(int* status) {
    if (keeper_ > 0) {
        kill(keeper_, SIGCONT);  // a keeper stopped by SIGSTOP, which no process can refuse, goes on
        const char word = 'x';
        (void)!write(toKeeper_, &word, 1);
        readStatus(true);
        close(std::exchange(toKeeper_, -1));
        waitFor(std::exchange(keeper_, -1), nullptr);
        close(std::exchange(fromKeeper_, -1));
    }
    if (helperFd_ >= 0) close(std::exchange(helperFd_, -1));
    // What a killed keeper left to the host.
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
    *status = status_;
}

}  // namespace oxr::gaugehost
