// The gauge with a fault of its own at its 18th update (update 17, counted
// from 0): a load-time constructor puts a wrapper in place of the gauge's
// update callback. MISBEHAVIOUR picks the fault:
//   1 a write to the unmapped first page (SIGSEGV)   2 abort (SIGABRT)
//   3 an endless wait                                4 exit(3)
//   5 bytes over the host's shared memory, lingering           6 a finished phase written there, then an endless wait
//   7 the end of a flight written into the host's pipes, then _exit(0)
//   8 a child forked that sleeps 20 s, its pid written to $OXR_TEST_PID_FILE
//   9 on every update, 1000 reads of a variable never registered
//   10 raise(SIGABRT), which a host that ignores the signal would not see
//   11 the child of 8 forked, then an endless wait
//   12 a readout of A, "," LF, a quote and ESC at every update from then on
//   13 the text buffer filled to its end, no terminator, from then on
//   14 its buffer and the 16 guard bytes after it written over, once
//   15 a usage failure written into the host's pipes, then _exit(2)
//   16 a failure of 65536 bytes (ESC and 'x') written there, then _exit(1)
//   17 a child that calls setsid and forks a grandchild, both sleeping
//      20 s, their pids in $OXR_TEST_PID_FILE, then an endless wait
//   18 as 17 with setpgid(0, 0) in place of setsid
//   19 the call of the 18th update lasting $OXR_TEST_CALL_MS milliseconds
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gauge/exported_records.h"
#include "gauge/face.h"

namespace {

constexpr int kFaultyUpdate = 17;
oxr::GaugeCallback gRealUpdate = nullptr;
int gUpdates = 0;

#if MISBEHAVIOUR == 5 || MISBEHAVIOUR == 6
// Every shared writable mapping of the process ("rw-s" in its map), given to `write`.
template <class Write>
void eachSharedMapping(Write&& write) {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) return;
    char line[512];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long start = 0, end = 0;
        char permissions[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &start, &end, permissions) == 3 && std::strcmp(permissions, "rw-s") == 0)
            write(reinterpret_cast<char*>(start), end - start);
    }
    std::fclose(maps);
}
#endif

#if MISBEHAVIOUR == 7 || MISBEHAVIOUR == 15 || MISBEHAVIOUR == 16
// `records` into every pipe the process may write but its standard streams.
void intoEveryPipe(const std::string& records) {
    for (int fd = 3; fd < 256; ++fd) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) == O_WRONLY) (void)!write(fd, records.data(), records.size());
    }
}

std::string record(char kind, const std::string& text) {
    const auto size = static_cast<uint32_t>(text.size());
    std::string bytes(1, kind);
    return bytes.append(reinterpret_cast<const char*>(&size), sizeof size).append(text);
}
#endif

#if MISBEHAVIOUR == 7
// The records a host's helper sends at the end of a whole flight, into
// every pipe the process may write but its standard streams.
void forgeTheEnd() {
    intoEveryPipe(record('R', std::string("frames\0", 7) + "0") + record('R', std::string("sheet frames\0", 13) + "0") +
                  record('R', std::string("font\0", 5) + "forged") + record('D', ""));
}
#endif

#if MISBEHAVIOUR == 8 || MISBEHAVIOUR == 11 || MISBEHAVIOUR == 17 || MISBEHAVIOUR == 18
// A child that sleeps 20 s; for 17 and 18 it first leaves the helper's
// group (a session of its own for 17, a group of its own for 18) and forks a
// grandchild that sleeps too. Their pids go into $OXR_TEST_PID_FILE before
// this returns.
void startSleepers() {
    int told[2];
    if (pipe(told) != 0) std::abort();
    if (fork() == 0) {
        pid_t grandchild = 0;
#if MISBEHAVIOUR == 17
        setsid();
#elif MISBEHAVIOUR == 18
        setpgid(0, 0);
#endif
#if MISBEHAVIOUR == 17 || MISBEHAVIOUR == 18
        grandchild = fork();
        if (grandchild == 0) {
            sleep(20);
            _exit(0);
        }
#endif
        if (const char* path = std::getenv("OXR_TEST_PID_FILE")) {
            if (std::FILE* file = std::fopen(path, "w")) {
                std::fprintf(file, "%d", static_cast<int>(getpid()));
                if (grandchild > 0) std::fprintf(file, " %d", static_cast<int>(grandchild));
                std::fprintf(file, "\n");
                std::fclose(file);
            }
        }
        (void)!write(told[1], "x", 1);
        sleep(20);
        _exit(0);
    }
    char byte = 0;
    (void)!read(told[0], &byte, 1);
    close(told[0]);
    close(told[1]);
}
#endif

#if MISBEHAVIOUR >= 12 && MISBEHAVIOUR <= 14
oxr::TextUpdateCallback gRealText = nullptr;

// The gauge's own text, then what the fault writes over it.
double OXR_CALL misbehavingText(double firstSource) {
    const double flow = gRealText(firstSource);
    char* const text = oxr::ReadoutText.textBuffer;
    [[maybe_unused]] constexpr size_t kOffered = 256;  // what the desk host offers
    if (gUpdates > kFaultyUpdate) {
#if MISBEHAVIOUR == 12
        std::memcpy(text, "A,\n\"\x1B", 6);
#elif MISBEHAVIOUR == 13
        std::memset(text, 'T', kOffered);
#elif MISBEHAVIOUR == 14
        static bool smashed = false;
        if (!smashed) std::memset(text, 'S', kOffered + 16);
        smashed = true;
        text[0] = '\0';
#endif
    }
    return flow;
}
#endif

uint32_t OXR_CALL misbehavingUpdate() {
#if MISBEHAVIOUR == 9
    static oxr::HostVariable unregistered{777, {}, 0.0, {}};
    for (int i = 0; i < 1000; ++i) oxr::hostServices().readVariable(&unregistered);
#endif
    if (gUpdates++ == kFaultyUpdate) {
#if MISBEHAVIOUR == 1
        // A store to the first page, which nothing maps (not null itself,
        // which a sanitizer would catch before the fault).
        // The address read back from a volatile, so that the compiler sees no
        // constant to warn about.
        volatile std::uintptr_t firstPage = 16;
        *reinterpret_cast<volatile int*>(firstPage) = 0;
#elif MISBEHAVIOUR == 2
        std::abort();
#elif MISBEHAVIOUR == 3
        for (;;) pause();
#elif MISBEHAVIOUR == 4
        std::exit(3);
#elif MISBEHAVIOUR == 5
        // And a while before the next update, so that the host sees it
        // before its own writes take the bytes' place.
        eachSharedMapping([](char* at, size_t size) { std::memset(at, 0xA5, size); });
        usleep(500000);
#elif MISBEHAVIOUR == 6
        // The word after the first 8 bytes, where a host keeps a phase: 4, "finishing".
        eachSharedMapping([](char* at, size_t) { *reinterpret_cast<volatile int32_t*>(at + 8) = 4; });
        for (;;) pause();
#elif MISBEHAVIOUR == 7
        forgeTheEnd();
        _exit(0);
#elif MISBEHAVIOUR == 8 || MISBEHAVIOUR == 11 || MISBEHAVIOUR == 17 || MISBEHAVIOUR == 18
        // The flight goes on once the child has told its pid.
        startSleepers();
#if MISBEHAVIOUR != 8
        for (;;) pause();
#endif
#elif MISBEHAVIOUR == 10
        std::raise(SIGABRT);
#elif MISBEHAVIOUR == 15
        intoEveryPipe(record('U', "gaugehost: --rate: forged usage"));
        _exit(2);
#elif MISBEHAVIOUR == 16
        std::string text(65536, 'x');
        text[0] = '\x1B';
        intoEveryPipe(record('E', text));
        _exit(1);
#elif MISBEHAVIOUR == 19
        const char* ms = std::getenv("OXR_TEST_CALL_MS");
        const long milliseconds = ms != nullptr ? std::atol(ms) : 0;
        timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000};
        while (nanosleep(&left, &left) != 0) {
        }
#endif
    }
    return gRealUpdate();
}

__attribute__((constructor)) void replaceUpdate() {
    oxr::GaugeDescriptorRecord* gauge = Linkage.gaugeTable[0];
    gRealUpdate = gauge->update;
    gauge->update = misbehavingUpdate;
#if MISBEHAVIOUR >= 12 && MISBEHAVIOUR <= 14
    gRealText = oxr::ReadoutText.updateCallback;
    oxr::ReadoutText.updateCallback = misbehavingText;
#endif
}

}  // namespace
