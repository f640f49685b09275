/*
 * Keeps a fixed table of temporary files and folders that a signal handler can empty, and makes
 * and parses their names. A tool installs the handlers once, then enters and leaves each temporary
 * with the cleanup signals held, so that the handler does not meet a half-written entry. When a
 * signal comes, the handler reads the table, the helper's process id and the progress line's width
 * from globals, clears up, and ends the process by that same signal. A forked helper inherits
 * copies of all three and must drop the first two.
 */
#include "temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace oxr::tools {

namespace {

// Fixed storage, the name included, so that the handler needs no heap. The other fields count only
// while inUse is non-zero.
struct TemporarySlot {
    volatile sig_atomic_t inUse;
    int folderFd;
    bool isFolder;
    char name[64];
};

constexpr int kTemporarySlots = 32;
TemporarySlot gTemporaries[kTemporarySlots];
volatile sig_atomic_t gHelper = 0;
volatile sig_atomic_t gTerminalLine = 0;  // columns of the bar on stderr, 0 for none

constexpr int kCleanupSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGUSR1,
                                   SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF};

// CleanupSignalsHeld keeps a sigset_t in its array of sixteen unsigned long long through a cast; a
// larger set would overrun it.
static_assert(sizeof(sigset_t) <= sizeof(unsigned long long[16]));

sigset_t cleanupSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : kCleanupSignals) sigaddset(&set, s);
    return set;
}

// The bar's line blanked, by write alone (safe in a signal handler).
void blankTerminalLine() {
    static const char kBlanks[64] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                     ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                     ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                     ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    sig_atomic_t left = gTerminalLine;
    if (left <= 0) return;
    if (write(STDERR_FILENO, "\r", 1) < 0) return;
    // A width of 150 goes out as 64, 64 and 22 blanks.
    while (left > 0) {
        const size_t chunk = left < 64 ? static_cast<size_t>(left) : 64;
        if (write(STDERR_FILENO, kBlanks, chunk) < 0) return;
        left -= static_cast<sig_atomic_t>(chunk);
    }
    if (write(STDERR_FILENO, "\r", 1) < 0) return;
}

void removeTemporariesAndDie(int signalNumber) {
    blankTerminalLine();
    // The helper goes first, so that it does not go on filling a folder that is being emptied. The
    // group signal finds nobody if the helper has not yet become a group leader; the second kill
    // reaches it then.
    if (gHelper > 0) kill(-static_cast<pid_t>(gHelper), SIGKILL);  // the helper leads its own group
    if (gHelper > 0) kill(static_cast<pid_t>(gHelper), SIGKILL);
    for (TemporarySlot& slot : gTemporaries) {
        if (slot.inUse == 0) continue;
        if (slot.isFolder)
            removeTemporaryFolder(slot.folderFd, slot.name);
        else
            unlinkat(slot.folderFd, slot.name, 0);
    }
    // The signal is blocked while its handler runs, so the raised one stays pending until the
    // return and then takes the default action. The parent thus sees a death by signal, not an
    // exit status.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

// The entries of the directory `fd` is open on, by the system call itself:
// readdir may allocate, which a signal handler must not.
struct LinuxDirent {
    // Must match the kernel's getdents64 record. The name runs on past its one declared byte, and
    // length leads to the next record.
    unsigned long long inode;
    long long offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

constexpr std::string_view kTemporaryStart = ".tmp-";

// The program's own name, letters, digits, "_" and "." only, at most 16 of them.
std::string toolName() {
    // Other characters are dropped, so "my-tool" gives "mytool".
    std::string name;
    for (const char c : std::string_view(program_invocation_short_name)) {
        if (name.size() == 16) break;
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.') name += c;
    }
    return name.empty() ? "tool" : name;
}

}  // namespace

std::string temporaryName() {
    uint32_t random = 0;
    // GRND_NONBLOCK makes the call fail rather than wait while the kernel's random pool is not
    // ready.
    if (getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random)
        random = static_cast<uint32_t>(getpid()) * 2654435761u ^ static_cast<uint32_t>(std::rand());
    // At most 5 + 16 + 1 + 10 + 1 + 8 = 41 characters, which also fits a slot's name.
    char name[64];
    std::snprintf(name, sizeof name, "%s%s-%d-%08x", kTemporaryStart.data(), toolName().c_str(),
                  static_cast<int>(getpid()), random);
    return name;
}

// For ".tmp-gaugehost-4242-5e1f09ac" the random digits and their dash are cut off, and what
// follows the last dash left, 4242, is the result.
pid_t temporaryOwner(std::string_view name) {
    // From the end: eight hex digits, "-", the process id, "-", the tool's name.
    constexpr size_t kRandomDigits = 8;
    if (name.substr(0, kTemporaryStart.size()) != kTemporaryStart || name.size() < kRandomDigits + 1) return 0;
    for (const char c : name.substr(name.size() - kRandomDigits))
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0 || std::isupper(static_cast<unsigned char>(c)) != 0)
            return 0;
    name.remove_suffix(kRandomDigits);
    if (name.back() != '-') return 0;
    name.remove_suffix(1);
    const size_t dash = name.find_last_of('-');
    // A dash at index 4 or 5 leaves no tool name, as in ".tmp-42-" or ".tmp--42-" before the
    // random digits.
    if (dash == std::string_view::npos || dash <= kTemporaryStart.size()) return 0;
    const std::string_view digits = name.substr(dash + 1);
    // Nine digits fit a 32-bit pid_t, and refusing a leading zero keeps 0 free to mean "no owner".
    if (digits.empty() || digits.size() > 9 || digits[0] == '0') return 0;
    long long pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return static_cast<pid_t>(pid);
}

// The owner check proves the form, so the cuts below stay in range. The result points into the
// caller's characters and lives no longer than they do.
std::string_view temporaryTool(std::string_view name) {
    if (temporaryOwner(name) == 0) return {};
    name.remove_prefix(kTemporaryStart.size());
    name.remove_suffix(9);  // "-" and the random digits
    return name.substr(0, name.find_last_of('-'));
}

// Goes one level deep: a folder inside cannot be unlinked this way, so the final removal fails and
// the result is false. O_NOFOLLOW keeps a symbolic link of that name from being emptied through.
bool removeTemporaryFolder(int folderFd, const char* name) {
    const int fd = openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        // Passes until one finds nothing to remove: removing entries while
        // listing them may hide others from the same pass.
        alignas(8) static char entries[8192];
        for (int pass = 0; pass < 8; ++pass) {
            lseek(fd, 0, SEEK_SET);
            int removed = 0;
            for (long got; (got = syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0;) {
                for (long at = 0; at < got;) {
                    const auto* entry = reinterpret_cast<const LinuxDirent*>(entries + at);
                    if (std::strcmp(entry->name, ".") != 0 && std::strcmp(entry->name, "..") != 0 &&
                        unlinkat(fd, entry->name, 0) == 0)
                        ++removed;
                    at += entry->length;
                }
            }
            if (removed == 0) break;
        }
        close(fd);
    }
    return unlinkat(folderFd, name, AT_REMOVEDIR) == 0;
}

void installOutputCleanup() {
    for (const int s : kCleanupSignals) {
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndDie;
        // With the whole set masked, a second cleanup signal waits instead of interrupting the
        // removal.
        action.sa_mask = cleanupSet();
        sigaction(s, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

void forgetOutputCleanup() {
    // Emptied before the default actions return, as the inherited handler could still run in
    // between and remove the parent's files.
    for (TemporarySlot& slot : gTemporaries) slot.inUse = 0;
    gHelper = 0;
    for (const int s : kCleanupSignals) signal(s, SIG_DFL);
}

void setHelperProcess(pid_t helper) { gHelper = helper; }

void setTerminalLine(size_t width) { gTerminalLine = static_cast<sig_atomic_t>(width); }

CleanupSignalsHeld::CleanupSignalsHeld() {
    const sigset_t set = cleanupSet();
    sigprocmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(previous_));
}

// Restores the earlier mask rather than unblocking, so nested holds work; a signal that came
// meanwhile is delivered now.
CleanupSignalsHeld::~CleanupSignalsHeld() { sigprocmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(previous_), nullptr); }

// The name is copied but the descriptor is only borrowed: it must stay open until the slot is
// left.
int enterTemporary(int folderFd, const char* name, bool isFolder) {
    for (int i = 0; i < kTemporarySlots; ++i) {
        TemporarySlot& slot = gTemporaries[i];
        if (slot.inUse != 0) continue;
        slot.folderFd = folderFd;
        slot.isFolder = isFolder;
        std::strncpy(slot.name, name, sizeof slot.name - 1);
        slot.name[sizeof slot.name - 1] = '\0';
        slot.inUse = 1;
        return i;
    }
    return -1;
}

void leaveTemporary(int slot) {
    // The -1 of a full table is accepted and does nothing.
    if (slot >= 0 && slot < kTemporarySlots) gTemporaries[slot].inUse = 0;
}

}  // namespace oxr::tools
