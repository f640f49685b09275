// Every durable output of gaugehost and bezelgen driven through each system
// call that can fail under it, at each call a run makes: a failure is told
// in one line, leaves the old files as they were (or, where a run replaces
// its outputs one by one, says which it replaced) and leaves no temporary
// behind; a failure the tools work around (a short write, renameat2
// unknown to the file system, no locks, a lock file held for a moment)
// changes nothing in what they write.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "faults/fault_run.h"
#include "support/short_diff.h"

namespace oxr::faults {
namespace {

namespace fs = std::filesystem;

// A folder's files and folders by relative path: a file's bytes, or
// kFolder for a folder.
using Tree = std::map<std::string, std::string>;
const std::string kFolder = "(folder)";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Tree treeOf(const std::string& folder) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        tree[name] = entry.is_directory() ? kFolder : readFile(entry.path().string());
    }
    return tree;
}

void makeTree(const std::string& folder, const Tree& tree) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, bytes] : tree) {
        if (bytes == kFolder) {
            fs::create_directories(folder + "/" + name);
        } else {
            fs::create_directories(fs::path(folder + "/" + name).parent_path());
            std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
        }
    }
}

bool isLockFile(const std::string& path) { return fs::path(path).filename().string().rfind(".oxr-lock-", 0) == 0; }

// A temporary file or folder, or a lock file, of the tools.
bool isTemporary(const std::string& path) {
    return fs::path(path).filename().string().rfind(".tmp-", 0) == 0 || isLockFile(path);
}

Tree withoutTemporaries(const Tree& tree) {
    Tree kept;
    for (const auto& entry : tree)
        if (!isTemporary(entry.first)) kept.insert(entry);
    return kept;
}

// `text` without its first line when that is the sweep's notice of what a
// killed run left (told before a run writes, whether it then fails or not).
std::string withoutSweepLine(const std::string& text) {
    const size_t end = text.find('\n');
    if (end == std::string::npos || text.substr(0, end).find(" left by a killed run ") == std::string::npos)
        return text;
    return text.substr(end + 1);
}

// Equal trees, or which entries differ and how, without the bytes.
::testing::AssertionResult sameTree(const Tree& actual, const Tree& expected) {
    std::string differ;
    const auto describe = [](const Tree& t, const std::string& name) {
        const auto at = t.find(name);
        if (at == t.end()) return std::string("none");
        return at->second == kFolder ? at->second : std::to_string(at->second.size()) + " bytes";
    };
    std::map<std::string, bool> all;
    for (const auto& entry : actual) all[entry.first] = true;
    for (const auto& entry : expected) all[entry.first] = true;
    for (const auto& entry : all) {
        const auto a = actual.find(entry.first), e = expected.find(entry.first);
        if (a != actual.end() && e != expected.end() && a->second == e->second) continue;
        differ += "\n  " + entry.first + ": " + describe(actual, entry.first) + ", expected " +
                  describe(expected, entry.first);
    }
    if (differ.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the outputs' folder differs:" << differ;
}

// A scratch folder of the test's own, removed with all in it: the outputs'
// folder "out" (where the shim counts), the record and the captured streams.
class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "injected-fault-XXXXXX").string();
        path_ = fs::canonical(mkdtemp(pattern.data())).string();
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct Scenario {
    const char* name;
    const char* program;
    std::string arguments;  // "%O" the outputs' folder
    Tree before;            // the outputs' folder before the run
    bool replacesOneByOne;  // may tell a failure after it replaced some
};

enum class Outcome {
    fails,              // exit 1, one line naming `reason`
    succeeds,           // the failure worked around: all written as without it
    failsOrIgnored,     // a failed sync of a folder after a rename may be passed over
    failsOrTakenAgain,  // a refused lock file may be taken by a later try
    either,             // cleanup that failed, or a failure with no single right answer
};

struct Fault {
    Call call;
    const char* how;
    Outcome outcome;
    const char* reason;  // in the message of a failed run
};

const Fault kFaults[] = {
    {Call::fsync, "EIO", Outcome::failsOrIgnored, "Input/output error"},
    {Call::rename, "EIO", Outcome::fails, "Input/output error"},
    {Call::rename, "ENOSPC", Outcome::fails, "No space left on device"},
    // A file system that knows no RENAME_NOREPLACE: the frames folder renamed the plain way.
    {Call::renameat2, "EINVAL", Outcome::succeeds, ""},
    {Call::renameat2, "EIO", Outcome::fails, "Input/output error"},
    // A file system without locks: written as before there were locks.
    {Call::flock, "ENOLCK", Outcome::succeeds, ""},
    // Held: refused; but a lock file that names no live holder is tried again a
    // moment later, since the sweep of a run in the same folder holds a stale one
    // while it removes it. The lock on the output itself is never tried again.
    {Call::flock, "EWOULDBLOCK", Outcome::failsOrTakenAgain, "is writing it"},
    {Call::write, "short", Outcome::succeeds, ""},
    {Call::write, "ENOSPC", Outcome::fails, "No space left on device"},
    {Call::write, "EIO", Outcome::fails, "Input/output error"},
    {Call::mkdir, "ENOSPC", Outcome::fails, "No space left on device"},
    {Call::mkdir, "EEXIST", Outcome::either, ""},
    {Call::unlink, "EACCES", Outcome::either, "Permission denied"},
    {Call::unlink, "EIO", Outcome::either, "Input/output error"},
};

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

RunResult runTool(const Scratch& scratch, const Scenario& s, const RecordFile& record, const std::string& fault) {
    std::string arguments = s.arguments;
    for (size_t at; (at = arguments.find("%O")) != std::string::npos;) arguments.replace(at, 2, scratch.file("out"));
    const std::string program = std::string(s.program) == "gaugehost" ? GAUGEHOST_PATH : BEZELGEN_PATH;
    const std::string command = "cd '" + scratch.path() + "' && " + shimWords(scratch.file("out"), record, fault) +
                                "'" + program + "' " + arguments + " >'" + scratch.file("stdout") + "' 2>'" +
                                scratch.file("stderr") + "' </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(scratch.file("stdout")),
            readFile(scratch.file("stderr"))};
}

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class InjectedFault : public ::testing::TestWithParam<Scenario> {};

TEST_P(InjectedFault, EveryCallThatFailsLeavesTheOldFilesOrTheNew) {
    const Scenario& s = GetParam();
    Scratch scratch;
    std::ofstream(scratch.file("p.csv")) << "time,speed\n0,100\n2,100\n";
    const std::string out = scratch.file("out");

    // Without a fault: the new files, and how many calls of each kind make them.
    makeTree(out, s.before);
    RecordFile reference(scratch.file("record"));
    const RunResult clean = runTool(scratch, s, reference, "");
    ASSERT_EQ(clean.exitCode, 0) << clean.err;
    const Tree after = treeOf(out);
    const Tree old = withoutTemporaries(s.before);
    ASSERT_FALSE(sameTree(after, s.before));
    uint32_t counts[kCalls];
    for (int c = 0; c < kCalls; ++c) counts[c] = reference.count(static_cast<Call>(c));
    EXPECT_GT(counts[static_cast<int>(Call::fsync)], 0u);
    EXPECT_GT(counts[static_cast<int>(Call::write)], 0u);

    for (const Fault& f : kFaults) {
        for (uint32_t at = 1; at <= counts[static_cast<int>(f.call)]; ++at) {
            const std::string fault =
                std::string(kCallNames[static_cast<int>(f.call)]) + ":" + std::to_string(at) + ":" + f.how;
            SCOPED_TRACE(std::string(s.name) + " with " + fault);
            makeTree(out, s.before);
            RecordFile record(scratch.file("record"));
            const RunResult faulted = runTool(scratch, s, record, fault);
            ASSERT_TRUE(record.injected())
                << "the run made fewer calls than without the fault (exit " << faulted.exitCode << "): " << faulted.err;
            const std::string failedOn = record.injectedPath();
            const Tree now = treeOf(out);

            // No temporary left, but for one whose own removal was the call that
            // failed, or the lock file of the other run that a refused lock stands for.
            for (const auto& [name, bytes] : now) {
                if (isTemporary(name)) {
                    EXPECT_TRUE((f.call == Call::unlink || f.call == Call::flock) && out + "/" + name == failedOn)
                        << name << " left (the failed call was on " << failedOn << ")";
                }
            }
            const Tree kept = withoutTemporaries(now);
            // A stale lock file of the fixture's that the sweep, the first to
            // lock or remove anything, found held or could not remove: left to
            // this run, which takes it over, and untold.
            const bool sweptPastStaleLock = (f.call == Call::flock || f.call == Call::unlink) && at == 1 &&
                                            isLockFile(failedOn) &&
                                            s.before.count(fs::relative(failedOn, out).string()) != 0;

            if (faulted.exitCode == 0) {
                EXPECT_TRUE(f.outcome != Outcome::fails) << "the failure passed over: " << faulted.err;
                if (f.outcome == Outcome::failsOrIgnored) {
                    struct stat status {};
                    EXPECT_TRUE(stat(failedOn.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
                        << "a failed sync of a file passed over: " << failedOn;
                }
                if (f.outcome == Outcome::failsOrTakenAgain) {
                    EXPECT_TRUE(isLockFile(failedOn))
                        << "a lock refused on the output itself passed over: " << failedOn;
                    EXPECT_TRUE(record.count(f.call) > counts[static_cast<int>(f.call)] || sweptPastStaleLock)
                        << "a refused lock on " << failedOn << " passed over, not taken again";
                }
                EXPECT_TRUE(test::sameText(faulted.out, clean.out));
                EXPECT_TRUE(test::sameText(faulted.err, sweptPastStaleLock ? withoutSweepLine(clean.err) : clean.err));
                EXPECT_TRUE(sameTree(kept, after)) << "as without the fault";
                continue;
            }
            EXPECT_TRUE(f.outcome != Outcome::succeeds) << faulted.err;
            EXPECT_EQ(faulted.exitCode, 1);
            // One line, the program's name first, the reason in it; after the sweep's, if it swept.
            const std::string told = withoutSweepLine(faulted.err);
            const std::string prefix = std::string(s.program) + ": ";
            EXPECT_EQ(told.rfind(prefix, 0), 0u) << faulted.err;
            EXPECT_EQ(told.find('\n'), told.size() - 1) << faulted.err;
            EXPECT_NE(told.find(f.reason), std::string::npos) << faulted.err;
            const bool toldSomeReplaced = told.find("; replaced ") != std::string::npos ||
                                          told.find(" frames in place)") != std::string::npos ||
                                          told.find("cannot remove the earlier frame") != std::string::npos;
            if (!toldSomeReplaced) {
                EXPECT_TRUE(sameTree(kept, old)) << "as before the run: " << faulted.err;
                continue;
            }
            // Replaced one by one: each file the old one or the new, as the message tells.
            EXPECT_TRUE(s.replacesOneByOne) << faulted.err;
            for (const auto& [name, bytes] : kept) {
                const auto was = old.find(name), made = after.find(name);
                EXPECT_TRUE((was != old.end() && was->second == bytes) ||
                            (made != after.end() && made->second == bytes))
                    << name << " is neither the old nor the new";
            }
            for (const auto& [name, bytes] : after) {
                if (!kept.count(name)) {
                    EXPECT_TRUE(old.count(name) == 0) << name << " lost";
                }
            }
        }
    }
}

const std::string kModule = std::string("--module '") + OXR_MODULE_PATH + "' --profile p.csv ";
const Tree kOldOutputs = {{"l.csv", "old log"},
                          {"x.png", "old picture"},
                          {"s.png", "old sheet"},
                          {"fr", kFolder},
                          {"fr/frame_0000.png", "old frame 0"},
                          {"fr/frame_0007.png", "old frame 7, which no new frame replaces"}};

Tree withStaleLock(Tree tree, const std::string& name) {
    tree[name] = "999999999\n";
    return tree;
}

const Scenario kScenarios[] = {
    {"log", "gaugehost", kModule + "--log %O/l.csv", kOldOutputs, false},
    // A lock file that a killed run left (no process has an id that large):
    // removed by the sweep, or taken over by the run when the sweep cannot.
    {"stale_lock", "gaugehost", kModule + "--log %O/l.csv", withStaleLock(kOldOutputs, ".oxr-lock-l.csv"), false},
    {"png", "gaugehost", kModule + "--png %O/x.png", kOldOutputs, false},
    {"sheet", "gaugehost", kModule + "--sheet %O/s.png --every 1", kOldOutputs, false},
    // Into a folder there already: each frame renamed on its own, the earlier ones past the last removed.
    {"frames", "gaugehost", kModule + "--frames %O/fr --every 1", kOldOutputs, true},
    // Into a new folder under a parent made for it: the folder renamed whole.
    {"new_frames", "gaugehost", kModule + "--frames %O/new/fr --every 1", kOldOutputs, false},
    {"all", "gaugehost", kModule + "--log %O/l.csv --png %O/x.png --sheet %O/s.png --frames %O/fr --every 1",
     kOldOutputs, true},
    {"bezel",
     "bezelgen",
     "%O/b.dib --png %O/b.png --bmp-file %O/b.bmp",
     {{"b.dib", "old resource"}, {"b.png", "old picture"}, {"b.bmp", "old bitmap"}},
     true},
};

INSTANTIATE_TEST_SUITE_P(, InjectedFault, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace oxr::faults
