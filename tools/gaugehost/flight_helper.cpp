#include "flight_helper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "common/message_text.h"
#include "common/temporary_files.h"
#include "common/tool_error.h"
#include "flight_processes.h"
#include "module_call_timer.h"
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
[[noreturn]] void runChild(Progress* progress, int channel, const std::function<void(HelperReporter&)>& flight) {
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
    markModuleCallsIn(&progress->moduleCalls, &progress->callStart);
    HelperReporter reporter = HelperAccess::make(progress, channel);
    int status = 0;
    try {
        flight(reporter);
        sendRecord(channel, RecordKind::Done, "");
    } catch (const std::bad_alloc&) {
        sendRecord(channel, RecordKind::Failure, "out of memory");
        status = 1;
    } catch (const std::exception& e) {
        // A usage error too: the command line was checked before the flight,
        // so from here every failure is the flight's.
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

std::chrono::milliseconds watchdogPatience() {
    // For the tests only: a patience of their own, so that they time calls
    // around it without waiting the 10 s, and check the constant apart.
    const char* setting = std::getenv(kTestPatienceVariable);
    if (setting == nullptr) return kPatience;
    const std::string_view digits(setting);
    if (digits.empty() || digits.size() > 7 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return kPatience;
    const long milliseconds = std::atol(setting);
    return milliseconds > 0 ? std::chrono::milliseconds(milliseconds) : kPatience;
}

namespace {

// The helper started under its keeper, with the cleanup signals held so
// that none finds the child with the parent's cleanup, nor the parent
// without the child to stop.
pid_t startHelper(FlightProcesses& processes, Progress* progress, const int channel[2],
                  const std::function<void(HelperReporter&)>& flight) {
    std::fflush(stdout);  // nothing buffered for the child to write twice
    std::fflush(stderr);
    tools::CleanupSignalsHeld held;
    const pid_t helper = processes.start([&] {
        close(channel[0]);
        runChild(progress, channel[1], flight);
    });
    if (helper > 0) tools::setHelperProcess(helper);
    return helper;
}

// What the watch saw, to be told.
struct WatchEnd {
    ProgressCopy good;  // the last copy of the block that passed its checks
    const char* blockFault = nullptr;
    bool hung = false, ended = false;
    int status = 0;
};

// The watch over a running helper: what it sends taken, its block copied and
// checked, each call into the module timed; until the helper ends by itself
// (a helper that closed the channel, or left a process of its own holding
// it, is still waited for, with the same patience), the module hangs, or
// something the host never writes comes.
class HelperWatch {
public:
    HelperWatch(const HelperContext& context, const Progress& progress, FlightProcesses& processes, int channel)
        : context_(context),
          progress_(progress),
          processes_(processes),
          channel_(channel),
          reader_(context.results),
          timer_(std::chrono::nanoseconds(watchdogPatience()).count(), monotonicNanoseconds()) {}

    void run() {
        while (reader_.fault() == nullptr) {
            readChannel(pollWait());
            if (processes_.helperEnded(&end_.status)) {
                end_.ended = true;
                while (readChannel(timespec{0, 0})) {
                }
                return;
            }
            if (!checkBlock()) return;
            const int64_t now = monotonicNanoseconds();
            timer_.look(end_.good, now);
            if (timer_.overdue(now)) {
                end_.hung = true;
                return;
            }
        }
    }
    // Once nothing writes the block: where the helper ended, if the block is one the host could have written.
    void lastLook() {
        if (end_.blockFault == nullptr) checkBlock();
    }
    const ChannelReader& reader() const { return reader_; }
    WatchEnd& end() { return end_; }

private:
    // The next look: within a poll's wait, and exactly when a call in progress would become overdue.
    timespec pollWait() const {
        constexpr int64_t kPollNanoseconds = 100'000'000;
        const int64_t until = timer_.untilOverdue(monotonicNanoseconds());
        const int64_t wait = until < 0 ? kPollNanoseconds : std::min(until, kPollNanoseconds);
        return {static_cast<time_t>(wait / 1'000'000'000), static_cast<long>(wait % 1'000'000'000)};
    }

    // Takes what the channel holds after at most `wait`; false when nothing came.
    bool readChannel(timespec wait) {
        pollfd watched[3] = {{channelOpen_ ? channel_ : -1, POLLIN, 0},
                             {processes_.endSignal(), POLLIN, 0},
                             {processes_.helperSignal(), POLLIN, 0}};
        const int ready = ppoll(watched, 3, &wait, nullptr);
        if (ready <= 0 || !channelOpen_ || watched[0].revents == 0) return false;
        char chunk[4096];
        const ssize_t got = read(channel_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) return true;
        if (got <= 0) {
            channelOpen_ = false;
            return false;
        }
        return reader_.take(chunk, static_cast<size_t>(got));
    }

    bool checkBlock() {
        const ProgressCopy now = copyProgress(progress_);
        end_.blockFault = progressFault(now, end_.good, context_.updates);
        if (end_.blockFault != nullptr) return false;
        if (now.updates != end_.good.updates && context_.progress) context_.progress(now.updates);
        end_.good = now;
        return true;
    }

    const HelperContext& context_;
    const Progress& progress_;
    FlightProcesses& processes_;
    int channel_;
    bool channelOpen_ = true;
    ChannelReader reader_;
    CallTimer timer_;
    WatchEnd end_;
};

// The watch's end told: one ToolError for a helper that did not end well.
void tellTheEnd(const HelperContext& context, const WatchEnd& end, const ChannelReader& reader) {
    const std::string where = placeOf(end.good, context);
    const std::string module = "the module " + tools::pathText(context.moduleName);
    if (end.hung) throw tools::ToolError(module + " stopped answering " + where);
    // A block written over tells no place that could be believed.
    if (end.blockFault != nullptr)
        throw tools::ToolError(module + " wrote over the host's progress block (" + end.blockFault + ")");
    if (reader.fault() != nullptr)
        throw tools::ToolError(module + " wrote into the host's result channel (" + reader.fault() + ") " + where);
    const int status = end.status;
    if (WIFSIGNALED(status))
        throw tools::ToolError(module + " crashed (" + signalName(WTERMSIG(status)) + ") " + where);
    if (reader.failed()) throw tools::ToolError(reader.failure());
    if (!end.ended || !reader.done() || reader.cutShort() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string exitStatus = std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        // The dynamic loader ends the process itself on some bent modules.
        if (end.good.helperPhase() == HelperPhase::Loading)
            throw tools::ToolError("cannot load module " + tools::pathText(context.moduleName) +
                                   ": the loader stopped (exit status " + exitStatus + ")");
        throw tools::ToolError(module + " ended the flight (exit status " + exitStatus + ") " + where);
    }
    if (const char* unfinished = finishedFault(end.good, context.updates))
        throw tools::ToolError(module + " wrote into the host's result channel (" + unfinished + ") " + where);
}

}  // namespace

HelperOutcome runFlightHelper(const HelperContext& context, const std::function<void(HelperReporter&)>& flight) {
    const ProgressBlock block;
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        throw tools::ToolError("cannot start the flight: " + tools::systemReason(errno));
    FlightProcesses processes;
    if (startHelper(processes, block.progress(), channel, flight) < 0) {
        const int error = errno;
        close(channel[0]);
        close(channel[1]);
        throw tools::ToolError("cannot start the flight: " + tools::systemReason(error));
    }
    close(channel[1]);
    block.readOnly();
    HelperWatch watch(context, *block.progress(), processes, channel[0]);
    // However the watch ends: the helper and all it started killed and waited for.
    const auto endWatch = [&] {
        processes.endFlight(&watch.end().status);
        close(channel[0]);
        tools::setHelperProcess(0);
    };
    try {
        watch.run();
    } catch (...) {
        endWatch();
        throw;
    }
    endWatch();
    watch.lastLook();
    tellTheEnd(context, watch.end(), watch.reader());
    return {watch.reader().warnings(), watch.reader().results()};
}

}  // namespace oxr::gaugehost
