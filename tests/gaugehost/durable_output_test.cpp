// What makes the desk host's outputs last and all or nothing: each file and
// frame synced before it is renamed into place and each folder after (seen
// under strace), and a folder moved away, made again or appearing while the
// flight runs told before any output is replaced, with nothing left in it.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "faults/fault_run.h"
#include "support/short_diff.h"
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

// The system calls of a run as strace wrote them, a call split by another
// process's ("<unfinished ...>", "<... resumed>") joined again: "PID call(...) = N"
// (the process id padded with blanks to five places).
std::vector<std::string> tracedCalls(const std::string& trace) {
    std::vector<std::string> calls;
    std::map<std::string, std::string> unfinished;  // pid -> the call's start
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const std::string pid = line.substr(0, line.find(' '));
        if (const size_t at = line.find(" <unfinished ...>"); at != std::string::npos) {
            unfinished[pid] = line.substr(0, at);
            continue;
        }
        static const std::regex resumed(R"re(^\d+ +<\.\.\. \w+ resumed>)re");
        std::smatch m;
        if (std::regex_search(line, m, resumed)) line = unfinished[pid] + line.substr(m.length());
        calls.push_back(line);
    }
    return calls;
}

// Checks that every file and folder renamed into place was synced before its
// rename, and the folder it was renamed into synced after it; returns the
// names renamed into place. Files are told apart by the paths strace -y
// shows for their descriptors, not by number: a number closed is taken
// again, by the run or by gcov's counters as a process ends.
std::set<std::string> checkSyncsAroundRenames(const std::string& trace) {
    // openat(D<dir>, "NAME", ...) = FD<path>; fsync(FD<path>) = 0;
    // renameat(D<dir>, "NAME", D2<dir2>, "TARGET") = 0; fsync(D2<dir2>) = 0.
    const std::regex opened(R"re(^\d+ +openat\([^,]+, "([^"]+)", ([^)]*)\) = \d+<([^>]+)>)re");
    const std::regex synced(R"re(^\d+ +fsync\(\d+<([^>]+)>\) += 0)re");
    const std::regex renamed(R"re(^\d+ +renameat2?\(\w+<([^>]+)>, "([^"]+)", \w+<([^>]+)>, "([^"]+)"[^)]*\) = 0)re");
    std::set<std::string> made;            // the files and folders the run made, by path
    std::map<std::string, bool> isSynced;  // path -> synced since it was last opened
    std::set<std::string> folderUnsynced;  // folders renamed into and not synced since
    std::set<std::string> targets;
    for (const std::string& call : tracedCalls(trace)) {
        std::smatch m;
        if (std::regex_search(call, m, opened)) {
            const bool making = m.str(2).find("O_CREAT") != std::string::npos ||
                                (m.str(1).rfind(".tmp-", 0) == 0 && m.str(2).find("O_DIRECTORY") != std::string::npos);
            if (making) made.insert(m.str(3));
            isSynced[m.str(3)] = false;
        } else if (std::regex_search(call, m, synced)) {
            isSynced[m.str(1)] = true;
            folderUnsynced.erase(m.str(1));
        } else if (std::regex_search(call, m, renamed)) {
            const std::string from = m.str(1) + "/" + m.str(2);
            EXPECT_EQ(made.count(from), 1u) << "renamed, never made: " << call;
            EXPECT_TRUE(isSynced[from]) << "renamed before it was synced: " << call;
            folderUnsynced.insert(m.str(3));
            targets.insert(m.str(4));
        }
    }
    EXPECT_TRUE(folderUnsynced.empty()) << "a folder not synced after a rename into it: " << *folderUnsynced.begin();
    return targets;
}

TEST(DurableOutput, EverythingIsSyncedAroundItsRename) {
    ScratchDirectory dir;
    if (!straceWorks(dir)) GTEST_SKIP() << "strace cannot trace here";
    dir.write("p.csv", "time,speed\n0,100\n2,100\n");
    std::filesystem::create_directory(dir.file("fr"));
    dir.write("fr/frame_0000.png", "earlier");
    struct Case {
        std::string outputs;
        std::set<std::string> renamed;
    };
    const Case cases[] = {
        // Frames into a folder there already: each frame renamed on its own.
        {"--log l.csv --png x.png --frames fr --every 1",
         {"l.csv", "x.png", "frame_0000.png", "frame_0001.png", "frame_0002.png"}},
        // Into a new folder, under a parent made for it: the folder renamed whole.
        {"--frames new/fr --sheet s.png --every 1", {"fr", "s.png"}},
    };
    for (const Case& c : cases) {
        const std::string trace = dir.file("run.trace");
        // The leak check of a sanitizer build cannot run under ptrace: left out.
        const std::string command =
            "cd '" + dir.path() +
            "' && ASAN_OPTIONS=detect_leaks=0 strace -f -y -e trace=openat,fsync,rename,renameat,renameat2 -o '" +
            trace + "' '" + test::kGaugehostPath + "' " + kModuleOption + "--profile p.csv " + c.outputs + " >'" +
            dir.file("out") + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << test::readText(dir.file("out"));
        EXPECT_EQ(checkSyncsAroundRenames(test::readText(trace)), c.renamed) << c.outputs;
    }
}

// What a run does when its outputs' folders change under it during the
// flight: it fails with one line, replaces no output and writes nothing into
// a folder moved away, even when one of the same name is made in its place.
TEST(DurableOutput, AFolderChangedDuringTheFlightReplacesNothing) {
    struct Case {
        std::string outputs;  // "%D" the scratch folder
        std::function<void(const ScratchDirectory&)> change;
        std::string message;
        std::vector<std::string> moved = {};  // what the moved folder holds after, if one was moved
    };
    const auto moveAndRemake = [](const char* remade) {
        return [remade](const ScratchDirectory& d) {
            std::filesystem::rename(d.file("s"), d.file("moved"));
            std::filesystem::create_directories(d.file(remade));
        };
    };
    const Case cases[] = {
        {"--log %D/s/l.csv --frames %D/s/fr",
         moveAndRemake("s"),
         "cannot write %D/s/l.csv: its folder %D/s was moved or removed while it was written",
         {"fr", "fr/frame_0000.png", "l.csv"}},
        {"--frames %D/s/fr",
         moveAndRemake("s/fr"),
         "cannot write --frames %D/s/fr: %D/s/fr was moved or removed during the flight",
         {"fr", "fr/frame_0000.png", "l.csv"}},
        // The PNG's folder checked before the log is replaced.
        {"--log %D/l.csv --png %D/s/x.png",
         moveAndRemake("s"),
         "cannot write %D/s/x.png: its folder %D/s was moved or removed while it was written",
         {"fr", "fr/frame_0000.png", "l.csv"}},
        // A new frames folder that another made meanwhile is theirs: not written into, no log replaced.
        {"--log %D/l.csv --frames %D/new",
         [](const ScratchDirectory& d) { std::filesystem::create_directory(d.file("new")); },
         "cannot write --frames %D/new: it appeared during the flight"},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir;
        const auto inDir = [&](std::string text) {
            for (size_t at; (at = text.find("%D")) != std::string::npos;) text.replace(at, 2, dir.path());
            return text;
        };
        dir.write("p.csv", "time,speed\n0,100\n60,100\n");
        dir.write("l.csv", "old");
        std::filesystem::create_directories(dir.file("s/fr"));
        dir.write("s/fr/frame_0000.png", "earlier");
        dir.write("s/l.csv", "old");
        // The run held at its first sync in the scratch folder, a frame's or
        // the log's, when every output's temporary is there and none is in place.
        const std::string folder = std::filesystem::canonical(dir.path()).string();
        faults::RecordFile record(dir.file("record"));
        const std::string command = faults::shimWords(folder, record, "fsync:1:pause") + "'" + test::kGaugehostPath +
                                    "' " + kModuleOption + "--profile " + dir.file("p.csv") + " " + inDir(c.outputs) +
                                    " --every 10 >'" + dir.file("out") + "' 2>'" + dir.file("err") + "'";
        int status = -1;
        std::atomic<bool> ended = false;
        std::thread run([&] {
            status = std::system(command.c_str());
            ended = true;
        });
        while (!record.paused() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool held = record.paused();
        if (held) c.change(dir);
        record.resume();
        run.join();
        ASSERT_TRUE(held) << c.outputs << " ended without a sync: " << test::readText(dir.file("err"));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.outputs;
        EXPECT_TRUE(test::sameText(test::readText(dir.file("err")), "gaugehost: " + inDir(c.message) + "\n"))
            << c.outputs;
        // Nothing replaced, nothing of the run left anywhere.
        EXPECT_TRUE(test::sameText(test::readText(dir.file("l.csv")), "old")) << c.outputs;
        const std::string base = dir.file(c.moved.empty() ? "s" : "moved");
        EXPECT_TRUE(test::sameText(test::readText(base + "/l.csv"), "old")) << c.outputs;
        EXPECT_TRUE(test::sameText(test::readText(base + "/fr/frame_0000.png"), "earlier")) << c.outputs;
        std::string left;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            if (entry.path().filename().string()[0] == '.') left += entry.path().string() + " ";
        EXPECT_EQ(left, "") << c.outputs;
        if (!c.moved.empty()) {
            std::vector<std::string> moved;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.file("moved")))
                moved.push_back(std::filesystem::relative(entry.path(), dir.file("moved")).string());
            std::sort(moved.begin(), moved.end());
            EXPECT_EQ(moved, c.moved) << c.outputs;
        }
    }
}

}  // namespace
}  // namespace oxr::gaugehost
