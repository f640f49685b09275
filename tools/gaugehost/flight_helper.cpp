#include "flight_helper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

#include "common/message_text.h"
#include "common/temporary_files.h"
#include "common/tool_error.h"

namespace oxr::gaugehost {

// Written by the child, read by the watcher.
struct Progress {
    std::atomic<int64_t> updates{0};  // updates done
    std::atomic<int32_t> phase{0};    // a HelperPhase
};

struct HelperAccess {
    static HelperReporter make(Progress* progress, int channel) {
        HelperReporter reporter;
        reporter.progress_ = progress;
        reporter.channel_ = channel;
        return reporter;
    }
};

namespace {

// Records on the channel: a kind byte, a 32-bit length, the bytes.
constexpr char kWarning = 'W', kResult = 'R', kFailure = 'E', kUsageFailure = 'U', kDone = 'D';
constexpr size_t kMostChannelBytes = size_t{1} << 20;
constexpr int kPollMilliseconds = 100;

void send(int channel, char kind, const std::string& text) {
    std::string record(1, kind);
    const auto size = static_cast<uint32_t>(text.size());
    record.append(reinterpret_cast<const char*>(&size), sizeof size).append(text);
    for (size_t done = 0; done < record.size();) {
        const ssize_t written = ::write(channel, record.data() + done, record.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // the watcher is gone; it reports for itself
        done += static_cast<size_t>(written);
    }
}

// The child: fly, send the outcome, and leave without running destructors,
// which would remove the temporaries that the watcher still holds.
[[noreturn]] void runChild(Progress* progress, int channel, const std::function<void(HelperReporter&)>& flight) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The faults' default actions, so that the watcher sees the signal itself.
    for (const int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS}) signal(s, SIG_DFL);
    // What the loader or the module writes to stderr stays out of the host's
    // one line: stderr becomes a pipe that nothing reads, closed at its far
    // end, so such a write fails (SIGPIPE is ignored) and harms nothing.
    int discard[2];
    if (pipe(discard) == 0) {
        dup2(discard[1], STDERR_FILENO);
        close(discard[0]);
        if (discard[1] != STDERR_FILENO) close(discard[1]);
    }
    HelperReporter reporter = HelperAccess::make(progress, channel);
    int status = 0;
    try {
        flight(reporter);
        send(channel, kDone, "");
    } catch (const tools::UsageError& e) {
        send(channel, kUsageFailure, e.what());
        status = 2;
    } catch (const std::bad_alloc&) {
        send(channel, kFailure, "out of memory");
        status = 1;
    } catch (const std::exception& e) {
        send(channel, kFailure, e.what());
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

}  // namespace

void HelperReporter::phase(HelperPhase phase) { progress_->phase.store(static_cast<int32_t>(phase)); }

void HelperReporter::updated(int64_t update) { progress_->updates.store(update + 1, std::memory_order_relaxed); }

void HelperReporter::warning(const std::string& text) { send(channel_, kWarning, text); }

void HelperReporter::result(const std::string& key, const std::string& value) {
    send(channel_, kResult, key + '\0' + value);
}

std::string HelperOutcome::result(const std::string& key) const {
    for (const auto& [k, v] : results)
        if (k == key) return v;
    return "";
}

HelperOutcome runFlightHelper(const HelperContext& context, const std::function<void(HelperReporter&)>& flight) {
    void* shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) throw tools::ToolError("cannot start the flight: " + tools::systemReason(errno));
    auto* progress = new (shared) Progress;
    struct Unmap {
        void* at;
        ~Unmap() { munmap(at, sizeof(Progress)); }
    } unmap{shared};

    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        throw tools::ToolError("cannot start the flight: " + tools::systemReason(errno));
    std::fflush(stdout);  // nothing buffered for the child to write twice
    std::fflush(stderr);
    // Signals held across the fork, so that none finds the child with the
    // parent's cleanup, nor the parent without the child to stop.
    const pid_t child = [] {
        tools::CleanupSignalsHeld held;
        const pid_t forked = fork();
        if (forked == 0) tools::forgetOutputCleanup();
        if (forked > 0) tools::setHelperProcess(forked);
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
        runChild(progress, channel[1], flight);
    }
    close(channel[1]);

    // Watch: read what the child sends, mark when it last moved, and see it
    // end (by itself: a child that closed the channel, or left a process of
    // its own holding it, is still waited for, with the same patience).
    std::string received;
    bool hung = false, ended = false, channelOpen = true;
    int status = 0;
    using Clock = std::chrono::steady_clock;
    auto lastMove = Clock::now();
    int64_t seenUpdates = -1;
    int32_t seenPhase = -1;
    // The child's end is seen at once through a descriptor of the process
    // (where the kernel has them), else within a short sleep.
    const int childFd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    const auto readChannel = [&](int timeout) {
        pollfd watched[2] = {{channelOpen ? channel[0] : -1, POLLIN, 0}, {childFd, POLLIN, 0}};
        const int ready = poll(watched, 2, channelOpen || childFd >= 0 ? timeout : std::min(timeout, 2));
        if (ready <= 0 || !channelOpen || watched[0].revents == 0) return false;
        char chunk[4096];
        const ssize_t got = read(channel[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) return true;
        if (got <= 0) {
            channelOpen = false;
            return false;
        }
        if (received.size() < kMostChannelBytes) received.append(chunk, static_cast<size_t>(got));
        return true;
    };
    while (!ended) {
        readChannel(kPollMilliseconds);
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            while (readChannel(0)) {
            }
            break;
        }
        const int64_t updates = progress->updates.load(std::memory_order_relaxed);
        const int32_t phase = progress->phase.load();
        if (updates != seenUpdates || phase != seenPhase) {
            seenUpdates = updates;
            seenPhase = phase;
            lastMove = Clock::now();
            if (context.progress) context.progress(updates);
        } else if (phase < static_cast<int32_t>(HelperPhase::Finishing) &&
                   Clock::now() - lastMove > std::chrono::seconds(kPatienceSeconds)) {
            hung = true;
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            ended = true;
        }
    }
    close(channel[0]);
    if (childFd >= 0) close(childFd);
    tools::setHelperProcess(0);

    HelperOutcome outcome;
    std::string failure;
    char failureKind = 0;
    bool done = false;
    for (size_t at = 0; at + 5 <= received.size();) {
        uint32_t size = 0;
        std::memcpy(&size, received.data() + at + 1, sizeof size);
        if (at + 5 + size > received.size()) break;
        const char kind = received[at];
        const std::string text = received.substr(at + 5, size);
        at += 5 + size;
        if (kind == kWarning) {
            outcome.warnings.push_back(text);
        } else if (kind == kResult) {
            const auto split = text.find('\0');
            outcome.results.emplace_back(text.substr(0, split),
                                         split == std::string::npos ? "" : text.substr(split + 1));
        } else if (kind == kFailure || kind == kUsageFailure) {
            failure = text;
            failureKind = kind;
        } else if (kind == kDone) {
            done = true;
        }
    }

    const auto phase = static_cast<HelperPhase>(progress->phase.load());
    const int64_t updates = progress->updates.load();
    // Where the module was when it failed, by the phase it last told.
    static constexpr const char* kPlaces[] = {"while loading", "while starting", "", "while stopping",
                                              "after the flight"};
    const std::string where = phase == HelperPhase::Flying ? "at update " + std::to_string(updates) + ", " +
                                                                 secondsText(context.updateTime(updates))
                                                           : kPlaces[static_cast<int32_t>(phase)];
    const std::string module = "the module " + tools::pathText(context.moduleName);
    if (hung) throw tools::ToolError(module + " stopped answering " + where);
    if (WIFSIGNALED(status))
        throw tools::ToolError(module + " crashed (" + signalName(WTERMSIG(status)) + ") " + where);
    if (failureKind == kUsageFailure) throw tools::UsageError(failure);
    if (failureKind == kFailure) throw tools::ToolError(failure);
    if (!done || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string exitStatus = std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        // The dynamic loader ends the process itself on some bent modules.
        if (phase == HelperPhase::Loading)
            throw tools::ToolError("cannot load module " + tools::pathText(context.moduleName) +
                                   ": the loader stopped (exit status " + exitStatus + ")");
        throw tools::ToolError(module + " ended the flight (exit status " + exitStatus + ") " + where);
    }
    return outcome;
}

}  // namespace oxr::gaugehost
