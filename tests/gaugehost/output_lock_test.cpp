// Runs that meet on the same outputs: a second run on an output that a first
// is writing is refused with one line, and the temporaries of a run killed
// with SIGKILL are removed by the next run on the same outputs.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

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

    arguments = {"--profile", "short.csv"};
    arguments.insert(arguments.end(), outputs.begin(), outputs.end());
    const pid_t next = startGaugehost(dir, arguments, "next");
    EXPECT_EQ(exitCodeOf(next), 0);
    EXPECT_EQ(test::readText(dir.file("next.err")), "gaugehost: removed 3 temporaries left by a killed run (pid " +
                                                        std::to_string(killed) + ") beside the outputs\n");
    EXPECT_EQ(hiddenNames(dir.path()), std::vector<std::string>{live});
    EXPECT_EQ(test::readText(dir.file("l.csv")).rfind("time,", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(dir.file("x.png")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("fr/frame_0000.png")));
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
