// Runs that meet on the same outputs: a second run on an output that a first
// is writing is refused with one line, and the temporaries of a run killed
// with SIGKILL are removed by the next run on the same outputs.
#include "common/output_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "common/atomic_file.h"
#include "common/left_temporaries.h"
#include "common/output_commit.h"
#include "common/tool_error.h"
#include "test_support.h"

extern char** environ;

namespace oxr::gaugehost {
namespace {

using test::ScratchDirectory;

// gaugehost started in `dir` with `arguments`, its stdout and stderr into
// files of the folder; returns its process id.
pid_t startGaugehost(const ScratchDirectory& dir, const std::vector<std::string>& arguments, const std::string& name) {
    std::vector<std::string> words{test::kGaugehostPath, "--module", test::kModulePath};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, dir.file(name + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, dir.file(name + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0);
    return pid;
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits until a temporary frames folder in `folder` holds a frame: the flight is under way.
bool waitForFlight(const std::string& folder) {
    for (int i = 0; i < 2000; ++i) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().filename().string().rfind(".tmp-", 0) == 0 &&
                std::filesystem::exists(entry.path() / "frame_0000.png", error))
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Waits until process `pid`, no child of this one, has ended (a zombie's
// files are closed, its locks let go).
bool waitUntilEnded(pid_t pid) {
    for (int i = 0; i < 2000; ++i) {
        const std::string stat = test::readText("/proc/" + std::to_string(pid) + "/stat");
        const size_t end = stat.rfind(')');
        if (end == std::string::npos || stat.compare(end, 3, ") Z") == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The names in `folder` and below that start with a dot.
std::vector<std::string> hiddenNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename().string()[0] == '.')
            names.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

constexpr const char* kLongFlight = "time,speed\n0,100\n36000,100\n";

TEST(OutputLock, ASecondRunOnTheSameOutputIsRefused) {
    ScratchDirectory dir;
    dir.write("long.csv", kLongFlight);
    dir.write("short.csv", "time,speed\n0,100\n2,100\n");
    std::filesystem::create_directory(dir.file("fr"));
    dir.write("fr/frame_0000.png", "earlier");
    std::filesystem::create_directory_symlink("fr", dir.file("frames link"));
    std::filesystem::create_symlink("l.csv", dir.file("log link"));
    dir.write("l.csv", "old");
    // Each held still once under way, while the others try, so that they surely meet it.
    const pid_t first =
        startGaugehost(dir, {"--profile", "long.csv", "--log", "l.csv", "--frames", "fr", "--every", "600"}, "first");
    ASSERT_TRUE(waitForFlight(dir.file("fr")));
    ASSERT_EQ(kill(first, SIGSTOP), 0);
    // And one into a new frames folder under a new parent: its temporary folder is in the scratch folder.
    const pid_t newFolder =
        startGaugehost(dir, {"--profile", "long.csv", "--frames", "new/deep", "--every", "600"}, "new");
    ASSERT_TRUE(waitForFlight(dir.path()));
    ASSERT_EQ(kill(newFolder, SIGSTOP), 0);
    const std::string busy = "another run (pid " + std::to_string(first) + ") is writing it\n";
    const std::string newBusy = "another run (pid " + std::to_string(newFolder) + ") is writing it\n";
    struct Case {
        std::vector<std::string> outputs;
        std::string message;  // after "gaugehost: cannot write "; empty: the run succeeds
    };
    const Case cases[] = {
        {{"--frames", "fr"}, "--frames fr: " + busy},
        {{"--frames", "./fr/"}, "--frames ./fr: " + busy},
        {{"--frames", "frames link"}, "--frames frames link: " + busy},
        {{"--log", "l.csv"}, "l.csv: " + busy},
        {{"--log", "log link"}, "log link: " + busy},
        {{"--png", "x.png", "--log", "./l.csv"}, "./l.csv: " + busy},
        {{"--frames", "new/deep"}, "--frames new/deep: " + newBusy},
        {{"--frames", "./new//deep/"}, "--frames ./new//deep: " + newBusy},
        // Another output in the same folder is no other run's.
        {{"--log", "other.csv", "--frames", "fr2"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"--profile", "short.csv"};
        arguments.insert(arguments.end(), c.outputs.begin(), c.outputs.end());
        const pid_t second = startGaugehost(dir, arguments, "second");
        const int code = exitCodeOf(second);
        const std::string err = test::readText(dir.file("second.err"));
        if (c.message.empty()) {
            EXPECT_EQ(code, 0) << err;
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(code, 1) << c.outputs.back();
            EXPECT_EQ(err, "gaugehost: cannot write " + c.message);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.png")));
    ASSERT_EQ(kill(first, SIGCONT), 0);
    ASSERT_EQ(kill(newFolder, SIGCONT), 0);
    EXPECT_EQ(exitCodeOf(first), 0) << test::readText(dir.file("first.err"));
    EXPECT_EQ(exitCodeOf(newFolder), 0) << test::readText(dir.file("new.err"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("new/deep")), {}), 61);
    // The frames and the log all the first run's, and no lock left.
    EXPECT_NE(test::readText(dir.file("first.out")).find("wrote 61 frames in fr"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("fr")), {}), 61);
    const std::string log = test::readText(dir.file("l.csv"));
    EXPECT_EQ(log.rfind("time,", 0), 0u);
    EXPECT_NE(log.find("\n36000.000,"), std::string::npos);
    EXPECT_EQ(hiddenNames(dir.path()), std::vector<std::string>{});
}

TEST(OutputLock, TemporariesOfAKilledRunAreRemovedByTheNext) {
    ScratchDirectory dir;
    dir.write("long.csv", kLongFlight);
    dir.write("short.csv", "time,speed\n0,100\n2,100\n");
    dir.write("l.csv", "old");
    // One of a live process: left alone.
    const std::string live = ".tmp-gaugehost-" + std::to_string(getpid()) + "-0badf00d";
    dir.write(live, "");
    const std::vector<std::string> outputs{"--log", "l.csv", "--png", "x.png", "--frames", "fr", "--every", "60"};
    std::vector<std::string> arguments{"--profile", "long.csv"};
    arguments.insert(arguments.end(), outputs.begin(), outputs.end());
    const pid_t killed = startGaugehost(dir, arguments, "killed");
    ASSERT_TRUE(waitForFlight(dir.path()));
    // The host killed, and its helper, if the host's end did not end it.
    std::istringstream children(
        test::readText("/proc/" + std::to_string(killed) + "/task/" + std::to_string(killed) + "/children"));
    ASSERT_EQ(kill(killed, SIGKILL), 0);
    EXPECT_EQ(exitCodeOf(killed), -1);
    for (pid_t child; children >> child;) {
        kill(child, SIGKILL);
        ASSERT_TRUE(waitUntilEnded(child)) << "the helper " << child;
    }
    const std::string mark = ".tmp-gaugehost-" + std::to_string(killed) + "-";
    size_t left = 0;
    for (const std::string& name : hiddenNames(dir.path())) left += name.rfind(mark, 0) == 0 ? 1 : 0;
    ASSERT_EQ(left, 3u) << "the log's, the PNG's and the frames' temporaries";
    // What the next run removes: those and the log's and the PNG's lock files, named in sorted order
    // (the frames' it takes over before it looks, and removes as its own).
    std::vector<std::string> stale = hiddenNames(dir.path());
    for (const std::string& kept : std::vector<std::string>{live, tools::lockFileName("fr")}) {
        ASSERT_NE(std::find(stale.begin(), stale.end(), kept), stale.end()) << kept;
        stale.erase(std::find(stale.begin(), stale.end(), kept));
    }
    std::sort(stale.begin(), stale.end());
    ASSERT_EQ(stale.size(), 5u);

    arguments = {"--profile", "short.csv"};
    arguments.insert(arguments.end(), outputs.begin(), outputs.end());
    const pid_t next = startGaugehost(dir, arguments, "next");
    EXPECT_EQ(exitCodeOf(next), 0);
    EXPECT_EQ(test::readText(dir.file("next.err")),
              "gaugehost: removed 3 temporaries and 2 locks left by a killed run (pid " + std::to_string(killed) +
                  ") beside the outputs: " + stale[0] + ", " + stale[1] + ", " + stale[2] + ", " + stale[3] +
                  " and 1 more\n");
    EXPECT_EQ(hiddenNames(dir.path()), std::vector<std::string>{live});
    EXPECT_EQ(test::readText(dir.file("l.csv")).rfind("time,", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(dir.file("x.png")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("fr/frame_0000.png")));
}

// The message of the ToolError that `body` throws, or "" when it throws none.
template <class Body>
std::string refusalOf(Body&& body) {
    try {
        body();
    } catch (const tools::ToolError& e) {
        return e.what();
    }
    return "";
}

TEST(OutputLock, OneOutputByWhateverNameIsOneLockAndOtherOutputsNeverShareOne) {
    // Names whose old 32-bit lock names collided, in one run and side by
    // side; then one output by a hard link, a symbolic link, "./x", its whole
    // path, a FIFO and a device each written twice at once: refused.
    ScratchDirectory dir;
    {
        tools::OutputFile l64(dir.file("l64.csv")), p228421(dir.file("p228421.png"));
        tools::OutputFile l49(dir.file("l49.csv")), l320752(dir.file("l320752.csv"));
    }
    EXPECT_NE(tools::lockFileName("l49.csv"), tools::lockFileName("l320752.csv"));
    EXPECT_NE(tools::lockFileName("a/b"), tools::lockFileName("a%2Fb"));
    const std::string longName(250, 'n'), otherLong = std::string(249, 'n') + "m";
    EXPECT_LE(tools::lockFileName(longName).size(), 255u);
    EXPECT_NE(tools::lockFileName(longName), tools::lockFileName(otherLong));

    dir.write("x.csv", "old");
    ASSERT_EQ(link(dir.file("x.csv").c_str(), dir.file("hard.csv").c_str()), 0);
    ASSERT_EQ(symlink("x.csv", dir.file("soft.csv").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.file("f.fifo").c_str(), 0600), 0);
    const int reader = open(dir.file("f.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::vector<std::pair<std::string, std::string>> pairs = {
        {dir.file("x.csv"), dir.file("hard.csv")},    {dir.file("x.csv"), dir.file("soft.csv")},
        {dir.file("x.csv"), dir.path() + "/./x.csv"}, {dir.file("x.csv"), dir.path() + "//x.csv"},
        {dir.file("f.fifo"), dir.file("f.fifo")},
    };
    // A device node of the test's own (the zero device's numbers), where this machine lets one be made.
    if (mknod(dir.file("zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0)
        pairs.emplace_back(dir.file("zero"), dir.file("zero"));
    for (const auto& [first, second] : pairs) {
        tools::OutputFile held(first);
        // "another run (pid N) is writing it" where the lock file names this process.
        const std::string refused = refusalOf([&] { tools::OutputFile again(second); });
        EXPECT_EQ(refused.rfind("cannot write " + second + ": another run", 0), 0u) << first << ": " << refused;
        EXPECT_EQ(refused.substr(std::max<size_t>(refused.size(), 14) - 14), " is writing it") << refused;
    }
    close(reader);
    EXPECT_EQ(test::readText(dir.file("x.csv")), "old");

    // The null device keeps nothing, so two runs may write it at once.
    if (mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        tools::OutputFile held(dir.file("null"));
        EXPECT_NO_THROW(tools::OutputFile again(dir.file("null")));
    }
}

TEST(OutputLock, ALockNameTakenByAFolderIsToldAsSuch) {
    ScratchDirectory dir;
    std::filesystem::create_directory(dir.file(tools::lockFileName("x.csv")));
    EXPECT_EQ(refusalOf([&] { tools::OutputFile log(dir.file("x.csv")); }),
              "cannot write " + dir.file("x.csv") + ": its lock file .oxr-lock-x.csv beside it is a folder");
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.csv")));
}

// The pid of a process that has ended.
pid_t endedPid() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(OutputLock, TheSweepTakesOnlyWhatTheseToolsMade) {
    // Of the names of an ended run's temporaries: another tool's file and
    // folder, a folder of ours holding other files, a link, another user's
    // file, left alone; our file, our frames folder and our stale lock
    // removed and named; "1 temporary" for one.
    ScratchDirectory dir;
    const std::string dead = std::to_string(endedPid());
    const auto name = [&](const char* tool, const char* random) {
        return std::string(".tmp-") + tool + "-" + dead + "-" + random;
    };
    std::filesystem::create_directory(dir.file(name("backup", "0badf00d")));
    dir.write(name("backup", "0badf00d") + "/notes.txt", "notes");
    dir.write(name("notes", "cafebabe"), "notes");
    std::filesystem::create_directory(dir.file(name("gaugehost", "00000001")));
    dir.write(name("gaugehost", "00000001") + "/frame_0000.png", "frame");
    dir.write(name("gaugehost", "00000001") + "/notes.txt", "notes");
    ASSERT_EQ(symlink("x.csv", dir.file(name("gaugehost", "00000002")).c_str()), 0);
    const bool otherUser = lchown(dir.write(name("bezelgen", "00000003"), "theirs").c_str(), 12345, 12345) == 0;
    dir.write(name("gaugehost", "00000004"), "ours");
    std::filesystem::create_directory(dir.file(name("gaugehost", "00000005")));
    dir.write(name("gaugehost", "00000005") + "/frame_0000.png", "frame");
    dir.write(name("gaugehost", "00000005") + "/frame_0001.png", "frame");
    dir.write(".oxr-lock-x.csv", dead + "\n");
    dir.write(".oxr-lock-live.csv", std::to_string(getpid()) + "\n");
    const std::string before = dir.listing();

    const tools::LeftTemporaries left = tools::removeLeftTemporaries({dir.path()});
    EXPECT_EQ(tools::leftTemporariesText(left), "removed 2 temporaries and 1 lock left by a killed run (pid " + dead +
                                                    ") beside the outputs: .oxr-lock-x.csv, " +
                                                    name("gaugehost", "00000004") + ", " +
                                                    name("gaugehost", "00000005"));
    for (const std::string& kept :
         {name("backup", "0badf00d") + "/notes.txt", name("notes", "cafebabe"),
          name("gaugehost", "00000001") + "/notes.txt", name("gaugehost", "00000001") + "/frame_0000.png",
          std::string(".oxr-lock-live.csv")})
        EXPECT_TRUE(std::filesystem::exists(dir.file(kept))) << kept;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file(name("gaugehost", "00000002"))));
    if (otherUser) {
        EXPECT_TRUE(std::filesystem::exists(dir.file(name("bezelgen", "00000003"))));
    }
    for (const std::string& gone :
         {name("gaugehost", "00000004"), name("gaugehost", "00000005"), std::string(".oxr-lock-x.csv")})
        EXPECT_FALSE(std::filesystem::exists(dir.file(gone))) << gone << " in\n" << before;

    dir.write(name("gaugehost", "00000006"), "ours");
    EXPECT_EQ(tools::leftTemporariesText(tools::removeLeftTemporaries({dir.path()})),
              "removed 1 temporary left by a killed run (pid " + dead +
                  ") beside the outputs: " + name("gaugehost", "00000006"));
}

TEST(OutputLock, AnotherUsersStaleLockInAStickyFolderKeepsNoRunOut) {
    // Root's run killed in a shared sticky folder left its lock file; a run
    // of another user's on the same output writes it.
    if (geteuid() != 0) GTEST_SKIP() << "another user's run needs root to start it";
    ScratchDirectory dir;
    const std::string shared = dir.file("shared");
    std::filesystem::create_directory(shared);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    dir.write("shared/" + tools::lockFileName("x.csv"), std::to_string(endedPid()) + "\n");
    dir.write("p.csv", "time,speed\n0,100\n2,100\n");
    chmod(dir.file("p.csv").c_str(), 0644);
    const pid_t run = fork();
    if (run == 0) {
        if (setgid(12345) != 0 || setuid(12345) != 0) _exit(126);
        const int out = open((shared + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execl(test::kGaugehostPath.c_str(), test::kGaugehostPath.c_str(), "--module", test::kModulePath.c_str(),
              "--bitmap", test::kBezelPath.c_str(), "--profile", dir.file("p.csv").c_str(), "--log",
              (shared + "/x.csv").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    EXPECT_EQ(exitCodeOf(run), 0) << test::readText(shared + "/out");
    EXPECT_EQ(test::readText(shared + "/x.csv").rfind("time,readout", 0), 0u);
}

TEST(OutputCommit, AFailureIsToldWithWhatWasReplaced) {
    std::string done;
    const auto output = [&](const std::string& name, bool prepareFails, bool replaceFails) {
        return tools::PendingOutput{name,
                                    [=, &done] {
                                        done += "prepare " + name + ";";
                                        if (prepareFails) throw tools::ToolError("cannot write " + name);
                                    },
                                    [=, &done] {
                                        done += "replace " + name + ";";
                                        if (replaceFails) throw tools::ToolError("cannot write " + name);
                                    }};
    };
    struct Case {
        std::vector<tools::PendingOutput> outputs;
        std::string done, message;
    };
    const Case cases[] = {
        {{output("a", false, false), output("b", false, false)}, "prepare a;prepare b;replace a;replace b;", ""},
        // Every one prepared before the first is replaced.
        {{output("a", false, false), output("b", true, false)}, "prepare a;prepare b;", "cannot write b"},
        {{output("a", false, true), output("b", false, false)}, "prepare a;prepare b;replace a;", "cannot write a"},
        {{output("a", false, false), output("b", false, true), output("c", false, false)},
         "prepare a;prepare b;prepare c;replace a;replace b;",
         "cannot write b; replaced a; not replaced b, c"},
    };
    for (const Case& c : cases) {
        done.clear();
        std::string message;
        try {
            tools::putOutputsInPlace(c.outputs);
        } catch (const tools::ToolError& e) {
            message = e.what();
        }
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(message, c.message);
    }
}

}  // namespace
}  // namespace oxr::gaugehost
