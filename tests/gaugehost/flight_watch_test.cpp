// The flight's helper as the host watches it: the watchdog times the module
// only, never the host's own writing to a slow reader; what the module says
// wrong is counted, not repeated, and costs no memory per call; whatever the
// module starts ends with the host, and the helper with a host killed by
// SIGKILL; a fault the host was started ignoring still ends the flight; and
// dense click profiles keep within the memory goal.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/tool_error.h"
#include "gaugehost/flight_helper.h"
#include "test_support.h"

namespace oxr::gaugehost {
namespace {

using test::ScratchDirectory;

// gaugehost started with `arguments`, stdout and stderr into the given
// descriptors, stdin on the null device; `beforeExec` runs in the child.
// The test's own descriptors are all close-on-exec, so that no host holds
// another's pipe open.
pid_t startGaugehost(const std::vector<std::string>& arguments, int out, int err,
                     const std::function<void()>& beforeExec = {}) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (beforeExec) beforeExec();
    std::vector<char*> argv{const_cast<char*>(test::kGaugehostPath.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// Its exit status (-1 for a signal), and its peak memory or its helper's.
struct Ended {
    int exitCode = -1;
    long peakKiB = 0;
};

Ended waitForHost(pid_t pid) {
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

std::string readAll(int fd) {
    std::string text;
    char chunk[65536];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

long lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

const std::vector<std::string> kRealModule = {"--module", test::kModulePath};

std::vector<std::string> misbehaving(const char* module, std::vector<std::string> rest) {
    std::vector<std::string> arguments{"--module", module, "--bitmap", test::kBezelPath};
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    return arguments;
}

std::vector<std::string> withModule(std::vector<std::string> rest) {
    rest.insert(rest.begin(), kRealModule.begin(), kRealModule.end());
    return rest;
}

bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t name = line.rfind(')');
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] != 'Z' && line[name + 2] != 'X';
}

TEST(FlightWatch, SlowReadersAreTheHostsTimeNotTheModules) {
    // Ten minutes of flight, 10801 updates: far more than a pipe holds.
    // Neither reader reads a byte until the watchdog's patience has passed.
    ScratchDirectory dir;
    const std::string profile = dir.write("p.csv", "time,speed\n0,100\n600,100\n");
    const std::string fifo = dir.file("log.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int logReader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(logReader, 0);
    int lineReader[2];
    ASSERT_EQ(pipe2(lineReader, O_CLOEXEC), 0);
    const int err1 = open(dir.file("err1").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err2 = open(dir.file("err2").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int out2 = open(dir.file("out2").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const auto patience = [] { setenv(kTestPatienceVariable, "1000", 1); };
    const pid_t toPipe = startGaugehost(withModule({"--profile", profile}), lineReader[1], err1, patience);
    const pid_t toFifo = startGaugehost(withModule({"--profile", profile, "--log", fifo}), out2, err2, patience);
    close(lineReader[1]);
    close(err1);
    close(err2);
    close(out2);

    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const std::string printed = readAll(lineReader[0]);
    close(lineReader[0]);
    const Ended printing = waitForHost(toPipe);
    fcntl(logReader, F_SETFL, 0);
    const std::string logged = readAll(logReader);
    close(logReader);
    const Ended logging = waitForHost(toFifo);

    EXPECT_EQ(printing.exitCode, 0) << test::readText(dir.file("err1"));
    EXPECT_EQ(test::readText(dir.file("err1")), "");
    EXPECT_EQ(lines(printed), 10801);
    EXPECT_EQ(logging.exitCode, 0) << test::readText(dir.file("err2"));
    EXPECT_EQ(test::readText(dir.file("err2")), "");
    EXPECT_EQ(lines(logged), 10802);  // the header and every update
    EXPECT_EQ(logged.rfind("time,readout", 0), 0u);
}

TEST(FlightWatch, WhatTheModuleStartsEndsWithTheHost) {
    // The module forks a child that sleeps 20 s, holding standard output:
    // the reader sees its end when the host ends, and the child is gone.
    ScratchDirectory dir;
    const std::string profile = dir.write("p.csv", "time,speed\n0,100\n2,100\n");
    const std::string pidFile = dir.file("child.pid");
    int reader[2];
    ASSERT_EQ(pipe2(reader, O_CLOEXEC), 0);
    const int err = open(dir.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const auto start = std::chrono::steady_clock::now();
    const pid_t host = startGaugehost(misbehaving(MISBEHAVING_GAUGE_FORK, {"--profile", profile}), reader[1], err,
                                      [&] { setenv("OXR_TEST_PID_FILE", pidFile.c_str(), 1); });
    close(reader[1]);
    close(err);
    const std::string printed = readAll(reader[0]);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(reader[0]);
    const Ended ended = waitForHost(host);
    EXPECT_EQ(ended.exitCode, 0) << test::readText(dir.file("err"));
    EXPECT_EQ(lines(printed), 37);
    EXPECT_LT(seconds, 15.0) << "standard output stayed open after the host ended";
    std::ifstream file(pidFile);
    pid_t child = 0;
    ASSERT_TRUE(file >> child) << "the module's child never started";
    EXPECT_FALSE(running(child)) << "the module's child " << child << " outlived the host";
    if (running(child)) kill(child, SIGKILL);
}

// The children of `pid`, by its main thread's list.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> found;
    for (pid_t child; list >> child;) found.push_back(child);
    return found;
}

// The process group of `pid`, or 0.
pid_t groupOf(pid_t pid) {
    const pid_t group = getpgid(pid);
    return group > 0 ? group : 0;
}

// Whether `pid` ends (or is a zombie) within a few seconds.
bool endsSoon(pid_t pid) {
    for (int i = 0; i < 100; ++i) {
        if (!running(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(FlightWatch, AHostKilledOutrightTakesItsHelperAndTheModulesChildWithIt) {
    // The module forks a sleeper and hangs; the host is killed by SIGKILL,
    // which it cannot catch.
    ScratchDirectory dir;
    const std::string profile = dir.write("p.csv", "time,speed\n0,100\n2,100\n");
    const std::string pidFile = dir.file("child.pid");
    const int out = open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t host = startGaugehost(
        misbehaving(MISBEHAVING_GAUGE_FORK_AND_HANG, {"--profile", profile, "--log", dir.file("log.csv")}), out, out,
        [&] { setenv("OXR_TEST_PID_FILE", pidFile.c_str(), 1); });
    close(out);
    // The helper (the child of the host's keeper that leads its own group), once the module's child has started.
    pid_t helper = 0, child = 0;
    for (int i = 0; i < 200 && (helper == 0 || child == 0); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        for (const pid_t keeper : childrenOf(host))
            for (const pid_t pid : childrenOf(keeper))
                if (groupOf(pid) == pid) helper = pid;
        std::ifstream(pidFile) >> child;
    }
    ASSERT_NE(helper, 0) << "no helper started";
    ASSERT_NE(child, 0) << "the module's child never started";
    kill(host, SIGKILL);
    waitForHost(host);
    const bool helperGone = endsSoon(helper), childGone = endsSoon(child);
    EXPECT_TRUE(helperGone) << "the helper " << helper << " outlived its host";
    EXPECT_TRUE(childGone) << "the module's child " << child << " outlived the host";
    for (const pid_t left : {helper, child})
        if (running(left)) kill(left, SIGKILL);
}

// The pids that the module's processes wrote into `pidFile`, once it holds `count` of them.
std::vector<pid_t> toldPids(const std::string& pidFile, size_t count) {
    std::vector<pid_t> pids;
    for (int i = 0; i < 400 && pids.size() < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        pids.clear();
        std::ifstream file(pidFile);
        for (pid_t pid; file >> pid;) pids.push_back(pid);
    }
    return pids;
}

TEST(FlightWatch, NoProcessOfTheModulesOutlivesTheHostWhateverItsGroupOrSession) {
    // A child of the module's that calls setsid, or setpgid to a group of
    // its own, and a grandchild of each, all sleeping 20 s while the module
    // hangs: gone with a host that ends by the watchdog, with a host killed
    // by SIGKILL, and with a host whose keeper is killed by SIGKILL.
    enum class End { Watchdog, HostKilled, KeeperKilled };
    for (const char* module : {MISBEHAVING_GAUGE_SETSID_TREE, MISBEHAVING_GAUGE_SETPGID_TREE}) {
        for (const End end : {End::Watchdog, End::HostKilled, End::KeeperKilled}) {
            ScratchDirectory dir;
            const std::string profile = dir.write("p.csv", "time,speed\n0,100\n2,100\n");
            const std::string pidFile = dir.file("tree.pid");
            const int out = open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            const pid_t host = startGaugehost(
                misbehaving(module, {"--profile", profile, "--log", dir.file("log.csv")}), out, out, [&] {
                    setenv("OXR_TEST_PID_FILE", pidFile.c_str(), 1);
                    setenv(kTestPatienceVariable, end == End::Watchdog ? "300" : "60000", 1);
                });
            close(out);
            const std::vector<pid_t> tree = toldPids(pidFile, 2);
            ASSERT_EQ(tree.size(), 2u) << module << ": the module's child never told its pids";
            if (end == End::HostKilled) kill(host, SIGKILL);
            if (end == End::KeeperKilled) {
                const std::vector<pid_t> keepers = childrenOf(host);
                ASSERT_EQ(keepers.size(), 1u) << module;
                kill(keepers[0], SIGKILL);
            }
            const Ended ended = waitForHost(host);
            if (end != End::HostKilled) {
                EXPECT_EQ(ended.exitCode, 1) << module;
                EXPECT_NE(test::readText(dir.file("out"))
                              .find(end == End::Watchdog ? "stopped answering at update 17"
                                                         : "crashed (SIGKILL) at update 17"),
                          std::string::npos)
                    << test::readText(dir.file("out"));
            }
            for (const pid_t pid : tree) {
                EXPECT_TRUE(endsSoon(pid))
                    << module << " end " << static_cast<int>(end) << ": " << pid << " outlived the host";
                if (running(pid)) kill(pid, SIGKILL);
            }
        }
    }
}

TEST(FlightWatch, TheKeeperTakesNoSignalThatStopsAProgram) {
    // The signals a terminal or a user sends, sent to the keeper while the
    // module takes 1.5 s in one call: the flight goes on and ends well, and
    // a keeper stopped is made to go on.
    ScratchDirectory dir;
    const std::string profile = dir.write("p.csv", "time,speed\n0,100\n2,100\n");
    const int out = open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t host =
        startGaugehost(misbehaving(MISBEHAVING_GAUGE_SLOW_CALL, {"--profile", profile, "--log", dir.file("log.csv")}),
                       out, out, [] { setenv("OXR_TEST_CALL_MS", "1500", 1); });
    close(out);
    pid_t keeper = 0;
    for (int i = 0; i < 200 && keeper == 0; ++i) {
        for (const pid_t child : childrenOf(host))
            if (!childrenOf(child).empty()) keeper = child;
        if (keeper == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(keeper, 0) << "no keeper with a helper under it";
    // Those that end a program, then those that stop it, and SIGSTOP, which no process can refuse.
    for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGTSTP, SIGTTIN, SIGTTOU, SIGSTOP})
        EXPECT_EQ(kill(keeper, s), 0) << strsignal(s);
    const Ended ended = waitForHost(host);
    EXPECT_EQ(ended.exitCode, 0) << test::readText(dir.file("out"));
    EXPECT_EQ(lines(test::readText(dir.file("log.csv"))), 38);
}

TEST(FlightWatch, ThePatienceIsTenSecondsAndTheTestsSetTheirOwn) {
    EXPECT_EQ(kPatience, std::chrono::seconds(10));
    const char* before = std::getenv(kTestPatienceVariable);
    const std::string kept = before != nullptr ? before : "";
    unsetenv(kTestPatienceVariable);
    EXPECT_EQ(watchdogPatience(), std::chrono::seconds(10));
    const std::pair<const char*, std::chrono::milliseconds> settings[] = {
        {"250", std::chrono::milliseconds(250)},
        {"9999999", std::chrono::milliseconds(9999999)},
        {"", kPatience},
        {"0", kPatience},
        {"12x", kPatience},
        {"-5", kPatience},
        {"10000000", kPatience},
    };
    for (const auto& [text, patience] : settings) {
        setenv(kTestPatienceVariable, text, 1);
        EXPECT_EQ(watchdogPatience(), patience) << text;
    }
    if (before != nullptr)
        setenv(kTestPatienceVariable, kept.c_str(), 1);
    else
        unsetenv(kTestPatienceVariable);
}

TEST(FlightWatch, ACallOverThePatienceIsStoppedAndOneJustUnderIsNotEveryTime) {
    // Patience 2 s: calls of 1.9 s pass, calls of 2.1 s are stopped, three
    // of each side by side. A timer that starts at the first look that sees
    // the call, up to a poll's wait late, lets some of 2.1 s through.
    struct Run {
        pid_t host;
        std::string out;
        bool over;
    };
    ScratchDirectory dir;
    const std::string profile = dir.write("p.csv", "time,speed\n0,100\n2,100\n");
    std::vector<Run> runs;
    for (int i = 0; i < 6; ++i) {
        const bool over = i % 2 == 1;
        const std::string name = dir.file("out" + std::to_string(i));
        const int out = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const pid_t host =
            startGaugehost(misbehaving(MISBEHAVING_GAUGE_SLOW_CALL, {"--profile", profile}), out, out, [over] {
                setenv(kTestPatienceVariable, "2000", 1);
                setenv("OXR_TEST_CALL_MS", over ? "2100" : "1900", 1);
            });
        close(out);
        runs.push_back({host, name, over});
    }
    for (const Run& run : runs) {
        const Ended ended = waitForHost(run.host);
        const std::string out = test::readText(run.out);
        if (run.over) {
            EXPECT_EQ(ended.exitCode, 1) << out;
            EXPECT_NE(out.find("stopped answering at update 17, 0.944 s"), std::string::npos) << out;
        } else {
            EXPECT_EQ(ended.exitCode, 0) << out;
            EXPECT_EQ(lines(out), 37) << out;
        }
    }
}

TEST(FlightWatch, AUsageErrorInsideTheHelperIsAFailureOfTheFlight) {
    // The command line is checked before the flight: whatever the helper
    // throws is the flight's failure (exit status 1), never a usage error.
    const HelperContext context{"m.so", [](int64_t) { return 0.0; }, {}, 1};
    const auto flight = [](HelperReporter& reporter) {
        reporter.phase(HelperPhase::Flying);
        throw tools::UsageError("--rate: a usage error from inside");
    };
    try {
        runFlightHelper(context, flight);
        ADD_FAILURE() << "the flight did not fail";
    } catch (const tools::UsageError& e) {
        ADD_FAILURE() << "told as a usage error: " << e.what();
    } catch (const tools::ToolError& e) {
        EXPECT_STREQ(e.what(), "--rate: a usage error from inside");
    }
}

TEST(FlightWatch, AnAbortTheHostWasStartedIgnoringStillCrashesTheModule) {
    // Ignored signals are inherited; the helper takes the faults' default
    // actions back, so the module's raise(SIGABRT) ends it as a crash.
    ScratchDirectory dir;
    const std::string profile = dir.write("p.csv", "time,speed\n0,100\n2,100\n");
    const int out = open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(dir.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t host = startGaugehost(misbehaving(MISBEHAVING_GAUGE_RAISED_ABORT, {"--profile", profile}), out, err,
                                      [] { signal(SIGABRT, SIG_IGN); });
    close(out);
    close(err);
    const Ended ended = waitForHost(host);
    EXPECT_EQ(ended.exitCode, 1);
    EXPECT_EQ(test::readText(dir.file("err")), "gaugehost: the module " + std::string(MISBEHAVING_GAUGE_RAISED_ABORT) +
                                                   " crashed (SIGABRT) at update 17, 0.944 s\n");
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasured = false;  // the sanitizer's own memory would be counted
#else
constexpr bool kMemoryMeasured = true;
#endif

// The memory goal for a profile of `bytes`: twice its size and 32 MiB, in KiB.
long memoryGoalKiB(long bytes) { return (2 * bytes + (32L << 20)) / 1024; }

TEST(FlightWatch, ThreeMillionComplaintsAreOneLineEach) {
    // 1000 reads of an unregistered variable at each of 3000 updates, made
    // from gaugeUpdate, where no read belongs, with every output: all
    // written, one line on stderr for each complaint, and no memory per call.
    ScratchDirectory dir;
    const std::string profile = dir.write("p.csv", "time\n0\n299.9\n");
    const int out = open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(dir.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t host = startGaugehost(
        misbehaving(MISBEHAVING_GAUGE_UNREGISTERED_READS,
                    {"--profile", profile, "--rate", "10", "--log", dir.file("log.csv"), "--png", dir.file("x.png"),
                     "--frames", dir.file("fr"), "--every", "100", "--sheet", dir.file("s.png")}),
        out, err);
    close(out);
    close(err);
    const Ended ended = waitForHost(host);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(test::readText(dir.file("err")),
              "gaugehost: warning: readVariable: called from gaugeUpdate, not from gaugeInstall or updateReadout, "
              "3000000 times, first at update 0\n"
              "gaugehost: warning: readVariable: token 777 read before registerVariable, 3000000 times, first at "
              "update 0\n");
    EXPECT_EQ(lines(test::readText(dir.file("log.csv"))), 3001);
    for (const char* written : {"x.png", "s.png", "fr/frame_0003.png"})
        EXPECT_EQ(test::readText(dir.file(written)).substr(0, 4), "\x89PNG") << written;
    if (kMemoryMeasured) {
        EXPECT_LE(ended.peakKiB, memoryGoalKiB(static_cast<long>(test::readText(profile).size())));
    }
}

TEST(FlightWatch, AMillionClicksAtTimesOfTheirOwnKeepToTheMemoryGoal) {
    if (!kMemoryMeasured) {
        GTEST_SKIP() << "memory is not measured under the sanitizer";
    }
    ScratchDirectory dir;
    std::string rows = "time,click\n";
    for (int ms = 0; ms < 1000000; ++ms) {
        char row[32];
        std::snprintf(row, sizeof row, "%d.%03d,left\n", ms / 1000, ms % 1000);
        rows += row;
    }
    const std::string profile = dir.write("p.csv", rows);
    const int out = open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t host = startGaugehost(withModule({"--profile", profile, "--log", dir.file("log.csv")}), out, out);
    close(out);
    const Ended ended = waitForHost(host);
    ASSERT_EQ(ended.exitCode, 0) << test::readText(dir.file("out"));
    EXPECT_EQ(lines(test::readText(dir.file("log.csv"))), 18001);
    EXPECT_LE(ended.peakKiB, memoryGoalKiB(static_cast<long>(rows.size())))
        << "a peak of " << ended.peakKiB << " KiB for a profile of " << rows.size() << " bytes";
}

}  // namespace
}  // namespace oxr::gaugehost
