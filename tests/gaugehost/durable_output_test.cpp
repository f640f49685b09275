// What makes the desk host's outputs last: each temporary synced before it is
// renamed over its target (seen under strace), and a folder moved away while
// the flight runs told, with nothing left in it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "test_support.h"

namespace oxr::gaugehost {
namespace {

using test::ScratchDirectory;

const std::string kModuleOption = "--module '" + test::kModulePath + "' ";

// Whether strace can trace a child here (it may lack the right to).
bool straceWorks(const ScratchDirectory& dir) {
    const std::string command =
        "strace -f -o '" + dir.file("probe.trace") + "' true >'" + dir.file("probe.out") + "' 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(DurableOutput, EachTemporaryIsSyncedBeforeItsRename) {
    ScratchDirectory dir;
    if (!straceWorks(dir)) GTEST_SKIP() << "strace cannot trace here";
    dir.write("p.csv", "time,speed\n0,100\n2,100\n");
    const std::string trace = dir.file("run.trace");
    // The leak check of a sanitizer build cannot run under ptrace: left out.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 strace -f -e trace=openat,fsync,rename,renameat,renameat2 -o '" + trace + "' '" +
        test::kGaugehostPath + "' " + kModuleOption + "--profile " + dir.file("p.csv") + " --log " + dir.file("l.csv") +
        " --png " + dir.file("x.png") + " >'" + dir.file("out") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::readText(dir.file("out"));

    // openat(..., ".tmpXXXXXXXX", ...O_CREAT...) = FD; fsync(FD); renameat(..., ".tmpXXXXXXXX", ..., "l.csv").
    const std::regex created(R"re(openat\(\d+, "(\.tmp[0-9a-f]{8})", [^)]*O_CREAT[^)]*\) = (\d+))re");
    const std::regex synced(R"re(fsync\((\d+)\) += 0)re");
    const std::regex renamed(R"re(rename(?:at2?)?\(.*"(\.tmp[0-9a-f]{8})", .*"([^"]+)"[^)]*\) = 0)re");
    std::map<std::string, std::string> fdOf;  // temporary -> its descriptor
    std::map<std::string, bool> isSynced;     // descriptor -> synced since it was opened
    std::set<std::string> renamedTargets;
    std::istringstream lines(test::readText(trace));
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, created)) {
            fdOf[m[1]] = m[2];
            isSynced[m[2]] = false;
        } else if (std::regex_search(line, m, synced)) {
            isSynced[m[1]] = true;
        } else if (std::regex_search(line, m, renamed)) {
            ASSERT_EQ(fdOf.count(m[1]), 1u) << line;
            EXPECT_TRUE(isSynced[fdOf[m[1]]]) << "renamed before it was synced: " << line;
            renamedTargets.insert(m[2]);
        }
    }
    EXPECT_EQ(renamedTargets, (std::set<std::string>{"l.csv", "x.png"}));
}

TEST(DurableOutput, AFolderMovedAwayDuringTheFlightIsToldAndLeftClean) {
    struct Case {
        std::string outputs;  // "%D" the scratch folder
        std::string watched;  // the folder where the first temporary shows the flight under way
        std::string message;
    };
    const Case cases[] = {
        {"--log %D/s/l.csv --frames %D/s/fr", "s",
         "cannot write %D/s/l.csv: its folder %D/s was moved or removed while it was written"},
        {"--frames %D/s/fr", "s/fr", "cannot write --frames %D/s/fr: %D/s/fr was moved or removed during the flight"},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir;
        const auto inDir = [&](std::string text) {
            for (size_t at; (at = text.find("%D")) != std::string::npos;) text.replace(at, 2, dir.path());
            return text;
        };
        dir.write("p.csv", "time,speed\n0,100\n36000,100\n");
        std::filesystem::create_directories(dir.file("s/fr"));
        dir.write("s/fr/frame_0000.png", "earlier");
        const std::string command = "'" + test::kGaugehostPath + "' " + kModuleOption + "--profile " +
                                    dir.file("p.csv") + " " + inDir(c.outputs) + " --every 600 >'" + dir.file("out") +
                                    "' 2>'" + dir.file("err") + "'";
        std::thread run([&] { std::system(command.c_str()); });
        // Once a temporary is there, the folder is moved away.
        const auto hasTemporary = [&] {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(dir.file(c.watched), error))
                if (entry.path().filename().string().rfind(".tmp", 0) == 0) return true;
            return false;
        };
        for (int i = 0; i < 400 && !hasTemporary(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(hasTemporary()) << c.outputs;
        std::filesystem::rename(dir.file("s"), dir.file("moved"));
        run.join();
        const std::string err = test::readText(dir.file("err"));
        EXPECT_EQ(err, "gaugehost: " + inDir(c.message) + "\n") << c.outputs;
        // Nothing of the run in the moved folder: no temporary, the earlier frame as it was.
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.file("moved")))
            left.push_back(std::filesystem::relative(entry.path(), dir.file("moved")).string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"fr", "fr/frame_0000.png"})) << c.outputs;
        EXPECT_EQ(test::readText(dir.file("moved/fr/frame_0000.png")), "earlier");
        EXPECT_FALSE(std::filesystem::exists(dir.file("s")));
    }
}

}  // namespace
}  // namespace oxr::gaugehost
