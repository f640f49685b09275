#include "flight_helper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

#include "common/message_text.h"
#include "common/temporary_files.h"
#include "common/tool_error.h"
#include "flight_processes.h"
#include "module_call_watch.h"

namespace oxr::gaugehost {

struct HelperAccess {
    static HelperReporter make(Progress* progress, int channel) {
        HelperReporter reporter;
        reporter.progress_ = progress;
        reporter.channel_ = channel;
        return reporter;
    }
};

namespace {

constexpr int kPollMilliseconds = 100;

// The progress block: anonymous shared memory, the only memory the two
// processes share, with no file behind it that the child could cut short
// under the watcher. The watcher maps it read-only once the child has it.
class ProgressBlock {
public:
    ProgressBlock() {
        at_ = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (at_ == MAP_FAILED) throw tools::ToolError("cannot start the flight: " + tools::systemReason(errno));
        new (at_) Progress;
    }
    ~ProgressBlock() { munmap(at_, sizeof(Progress)); }
    ProgressBlock(const ProgressBlock&) = delete;
    ProgressBlock& operator=(const ProgressBlock&) = delete;
    Progress* progress() const { return static_cast<Progress*>(at_); }
    void readOnly() const { mprotect(at_, sizeof(Progress), PROT_READ); }

private:
    void* at_;
};

// The child: fly, send the outcome, and leave without running destructors,
// which would remove the temporaries that the watcher still holds.
[[noreturn]] void runChild(pid_t host, Progress* progress, int channel,
                           const std::function<void(HelperReporter&)>& flight) {
    FlightProcesses::enterHelper(host);
    // The faults' default actions, and none of them held, so that the
    // watcher sees the signal itself, whatever the host was started with.
    sigset_t faults;
    sigemptyset(&faults);
    for (const int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS}) {
        signal(s, SIG_DFL);
        sigaddset(&faults, s);
    }
    sigprocmask(SIG_UNBLOCK, &faults, nullptr);
    // What the loader or the module writes to stderr stays out of the host's
    // one line: stderr becomes a pipe that nothing reads, closed at its far
    // end, so such a write fails (SIGPIPE is ignored) and harms nothing.
    int discard[2];
    if (pipe(discard) == 0) {
        dup2(discard[1], STDERR_FILENO);
        close(discard[0]);
        if (discard[1] != STDERR_FILENO) close(discard[1]);
    }
    markModuleCallsIn(&progress->moduleCalls);
    HelperReporter reporter = HelperAccess::make(progress, channel);
    int status = 0;
    try {
        flight(reporter);
        sendRecord(channel, RecordKind::Done, "");
    } catch (const tools::UsageError& e) {
        sendRecord(channel, RecordKind::UsageFailure, std::string(e.what()).substr(0, kLongestFailure));
        status = 2;
    } catch (const std::bad_alloc&) {
        sendRecord(channel, RecordKind::Failure, "out of memory");
        status = 1;
    } catch (const std::exception& e) {
        sendRecord(channel, RecordKind::Failure, std::string(e.what()).substr(0, kLongestFailure));
        status = 1;
    }
    _exit(status);
}

std::string secondsText(double seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    std::string caption(text);
    if (caption.find('.') != std::string::npos) {
        while (caption.back() == '0') caption.pop_back();
        if (caption.back() == '.') caption.pop_back();
    }
    return caption + " s";
}

std::string signalName(int signalNumber) {
    const char* name = sigabbrev_np(signalNumber);
    return name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(signalNumber);
}

// Where the helper was, by a checked copy of its block.
std::string placeOf(const ProgressCopy& at, const HelperContext& context) {
    switch (at.helperPhase()) {
        case HelperPhase::Loading:
            return "while loading";
        case HelperPhase::Starting:
            return "while starting";
        case HelperPhase::Flying:
            return "at update " + std::to_string(at.updates) + ", " + secondsText(context.updateTime(at.updates));
        case HelperPhase::Stopping:
            return "while stopping";
        case HelperPhase::Finishing:
            return "after the flight";
    }
    return "";
}

}  // namespace

void HelperReporter::phase(HelperPhase phase) {
    progress_->phase.store(static_cast<int32_t>(phase), std::memory_order_release);
}

void HelperReporter::updated(int64_t update) { progress_->updates.store(update + 1, std::memory_order_release); }

void HelperReporter::warning(const std::string& text) {
    sendRecord(channel_, RecordKind::Warning, std::string_view(text).substr(0, kLongestWarning));
}

void HelperReporter::result(const std::string& key, const std::string& value) {
    sendRecord(channel_, RecordKind::Result, (key + '\0' + value).substr(0, kLongestResult));
}

std::string HelperOutcome::result(const std::string& key) const {
    for (const auto& [k, v] : results)
        if (k == key) return v;
    return "";
}

HelperOutcome runFlightHelper(const HelperContext& context, const std::function<void(HelperReporter&)>& flight) {
    const ProgressBlock block;
    Progress* const progress = block.progress();
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        throw tools::ToolError("cannot start the flight: " + tools::systemReason(errno));
    FlightProcesses processes;
    std::fflush(stdout);  // nothing buffered for the child to write twice
    std::fflush(stderr);
    // Signals held across the fork, so that none finds the child with the
    // parent's cleanup, nor the parent without the child to stop.
    const pid_t host = getpid();
    const pid_t child = [&] {
        tools::CleanupSignalsHeld held;
        const pid_t forked = fork();
        if (forked == 0) tools::forgetOutputCleanup();
        if (forked > 0) {
            processes.helperStarted(forked);
            tools::setHelperProcess(forked);
        }
        return forked;
    }();
    if (child < 0) {
        const int error = errno;
        close(channel[0]);
        close(channel[1]);
        throw tools::ToolError("cannot start the flight: " + tools::systemReason(error));
    }
    if (child == 0) {
        close(channel[0]);
        runChild(host, progress, channel[1], flight);
    }
    close(channel[1]);
    block.readOnly();

    // Watch: take what the child sends, copy and check its block, and time
    // each call into the module; see the child end by itself (a child that
    // closed the channel, or left a process of its own holding it, is still
    // waited for, with the same patience).
    ChannelReader reader(context.results);
    ProgressCopy good;  // the last copy that passed its checks
    const char* blockFault = nullptr;
    bool hung = false, ended = false, channelOpen = true;
    int status = 0;
    using Clock = std::chrono::steady_clock;
    uint64_t timedCall = 0;  // the call into the module being timed (odd), or 0
    auto callSince = Clock::now();
    // The child's end is seen at once through a descriptor of the process
    // (where the kernel has them), else within a poll's wait.
    const int childFd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    const auto readChannel = [&](int timeout) {
        pollfd watched[2] = {{channelOpen ? channel[0] : -1, POLLIN, 0}, {childFd, POLLIN, 0}};
        const int ready = poll(watched, 2, timeout);
        if (ready <= 0 || !channelOpen || watched[0].revents == 0) return false;
        char chunk[4096];
        const ssize_t got = read(channel[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) return true;
        if (got <= 0) {
            channelOpen = false;
            return false;
        }
        return reader.take(chunk, static_cast<size_t>(got));
    };
    const auto checkBlock = [&] {
        const ProgressCopy now = copyProgress(*progress);
        blockFault = progressFault(now, good, context.updates);
        if (blockFault != nullptr) return false;
        if (now.updates != good.updates && context.progress) context.progress(now.updates);
        good = now;
        return true;
    };
    // However the watch ends: the helper and all it started killed and waited for.
    const auto endWatch = [&] {
        processes.endFlight(child, &status);
        close(channel[0]);
        if (childFd >= 0) close(childFd);
        tools::setHelperProcess(0);
    };
    try {
        while (reader.fault() == nullptr) {
            readChannel(kPollMilliseconds);
            siginfo_t info{};
            if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == child) {
                ended = true;
                while (readChannel(0)) {
                }
                break;
            }
            if (!checkBlock()) break;
            if (!good.inModule()) continue;
            if (good.moduleCalls != timedCall) {
                timedCall = good.moduleCalls;
                callSince = Clock::now();
            } else if (Clock::now() - callSince > std::chrono::seconds(kPatienceSeconds)) {
                hung = true;
                break;
            }
        }
    } catch (...) {
        endWatch();
        throw;
    }
    endWatch();
    // The block as the child left it, now that nothing writes it: where it
    // ended, when it is a block the host could have written.
    if (blockFault == nullptr) checkBlock();

    const std::string where = placeOf(good, context);
    const std::string module = "the module " + tools::pathText(context.moduleName);
    if (hung) throw tools::ToolError(module + " stopped answering " + where);
    // A block written over tells no place that could be believed.
    if (blockFault != nullptr)
        throw tools::ToolError(module + " wrote over the host's progress block (" + blockFault + ")");
    if (reader.fault() != nullptr)
        throw tools::ToolError(module + " wrote into the host's result channel (" + reader.fault() + ") " + where);
    if (WIFSIGNALED(status))
        throw tools::ToolError(module + " crashed (" + signalName(WTERMSIG(status)) + ") " + where);
    if (reader.failed() && reader.usageFailure()) throw tools::UsageError(reader.failure());
    if (reader.failed()) throw tools::ToolError(reader.failure());
    if (!ended || !reader.done() || reader.cutShort() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string exitStatus = std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        // The dynamic loader ends the process itself on some bent modules.
        if (good.helperPhase() == HelperPhase::Loading)
            throw tools::ToolError("cannot load module " + tools::pathText(context.moduleName) +
                                   ": the loader stopped (exit status " + exitStatus + ")");
        throw tools::ToolError(module + " ended the flight (exit status " + exitStatus + ") " + where);
    }
    if (const char* unfinished = finishedFault(good, context.updates))
        throw tools::ToolError(module + " wrote into the host's result channel (" + unfinished + ") " + where);
    return {reader.warnings(), reader.results()};
}

}  // namespace oxr::gaugehost
