// gaugehost run as a hostile user would run it: odd files, odd numbers, odd
// options. Whatever comes, the host ends with one short printable line and
// its exit status, leaves its inputs and every special file as they were,
// and leaves no temporary file behind. Every fixture, device nodes too, is
// made in the test's own scratch folder.
#include <elf.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "gaugehost/font_lookup.h"
#include "test_support.h"

namespace oxr::gaugehost {
namespace {

using test::ScratchDirectory;

// What each entry of a folder is: its type, and its bytes, device number or
// link target.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    // Keys are paths relative to the folder and the map is ordered, so two snapshots of one folder
    // can be compared with == or looked up by name. Permissions and times are not recorded: a file
    // rewritten with the same bytes counts as unchanged.
    std::map<std::string, std::string> entries;
    std::error_code error;
    // By default this iterator lists a symbolic link to a folder without walking into it, so a
    // link loop cannot trap the walk. Errors go to `error` instead of being thrown; a folder that
    // cannot be opened gives an empty map.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string path = it->path().string();
        // lstat describes a link itself, not its target. Regular files alone are read below:
        // opening a FIFO for reading would wait for a writer, and reading a zero device would not
        // end.
        struct stat status {};
        // An entry that went away between the listing and this call is left out.
        if (lstat(path.c_str(), &status) != 0) continue;
        std::string what;
        if (S_ISREG(status.st_mode))
            what = "file " + test::readText(path);
        else if (S_ISDIR(status.st_mode))
            what = "folder";
        else if (S_ISCHR(status.st_mode))
            what = "char device " + std::to_string(major(status.st_rdev)) + ":" + std::to_string(minor(status.st_rdev));
        else if (S_ISFIFO(status.st_mode))
            what = "fifo";
        else if (S_ISLNK(status.st_mode))
            what = "link " + std::filesystem::read_symlink(path, error).string();
        else
            what = "other";
        // Cuts the folder and the slash after it: with folder "/t/x", "/t/x/fr/a.png" becomes
        // "fr/a.png". The folder must therefore be given without a slash at its end.
        entries[path.substr(folder.size() + 1)] = what;
    }
    return entries;
}

// One finished run. exitCode stays -1 when the shell did not exit normally, a value no case
// expects; `out` stays empty when standard output was sent to a path of the caller's.
struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

// Runs `command` (settings of the environment, gaugehost or bezelgen and
// its arguments, already quoted)
// under a time limit, stdout into `stdoutPath` unless that is empty, the
// captures kept outside the folder under test.
RunResult runCommand(const std::string& command, const std::string& stdoutPath = "",
                     const std::string& redirections = "") {
    ScratchDirectory captures;
    const std::string out = stdoutPath.empty() ? captures.file("out") : stdoutPath;
    // An empty file as standard input, so a program that reads it meets end of file at once
    // instead of waiting on a terminal.
    const std::string in = captures.write("in", "");
    // `env` lets the command open with NAME=value settings. The shell applies redirections from
    // left to right, so the caller's come last and override the captures: with ">&-" the file for
    // `out` is created, then standard output is closed. A run stopped by the 60 s limit ends as
    // 137 or -1, which no case accepts, so a hang shows up as a wrong exit code.
    const std::string line = "timeout -s KILL 60 env " + command + " >'" + out + "' 2>'" + captures.file("err") +
                             "' <'" + in + "' " + redirections;
    const int status = std::system(line.c_str());
    RunResult result;
    // system() gives a wait status, not an exit code. When the shell itself exits after its
    // command died of a signal, its code is 128 plus the signal's number, again outside the 0, 1
    // and 2 the cases expect.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A path of the caller's is not read back: it may be a device such as 1:7, which hands out
    // zero bytes without end.
    if (stdoutPath.empty()) result.out = test::readText(out);
    result.err = test::readText(captures.file("err"));
    return result;
}

bool makeNode(const std::string& path, mode_t type, int majorNumber, int minorNumber) {
    // The device number matters for device nodes and is ignored for a FIFO, whose callers pass 0,
    // 0. Linux lets an ordinary user make a FIFO but asks for privilege for a device, so without
    // it the device cases are skipped and the FIFO cases still run.
    return mknod(path.c_str(), type | 0666, makedev(majorNumber, minorNumber)) == 0;
}

// A DIB's info header for a 24-bit picture of the given stored size, no pixels.
std::string dibHeader(int32_t width, int32_t height, uint16_t bits = 24) {
    // Starts as 40 zero bytes, so fields not set below read as 0: no compression, and for 8 bits a
    // full palette of 256 colours. No "BM" file header comes before it; the fixtures start
    // straight with this one.
    std::string h(40, '\0');
    auto put = [&](size_t at, uint32_t v, int bytes) {
        // Lowest byte first, as the format wants: put(8, 2048, 4) writes 00 08 00 00.
        for (int i = 0; i < bytes; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFFu);
    };
    put(0, 40, 4);
    // The cast keeps the two's complement bits, so a negative size passes through: a height of
    // INT32_MIN is stored as 00 00 00 80.
    put(4, static_cast<uint32_t>(width), 4);
    put(8, static_cast<uint32_t>(height), 4);
    // One colour plane, the value the format requires, then the bits of a pixel; both fields are
    // two bytes wide.
    put(12, 1, 2);
    put(14, bits, 2);
    return h;
}

// The single line of a failure, checked for its form.
void expectOneLine(const std::string& err, const std::string& tool, const std::string& name, size_t longest = 200) {
    // Must come first. For an empty string find() gives npos and size() - 1 wraps round to the
    // same number, so the next check would pass. A failed ASSERT leaves this helper, not its
    // caller, which goes on with its other checks.
    ASSERT_FALSE(err.empty()) << name;
    // The first newline has to be the last byte, which demands both a single line and an ended
    // one.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << name << ": " << err;
    EXPECT_LE(err.size(), longest) << name << ": " << err;
    // rfind with position 0 tries the start of the string and nowhere else, so this is a test for
    // a prefix.
    EXPECT_EQ(err.rfind(tool + ": ", 0), 0u) << name << ": " << err;
    // Printable ASCII only, but for the ellipsis that marks a cut path.
    std::string line = err.substr(0, err.size() - 1);
    // The ellipsis is three bytes in UTF-8, each outside printable ASCII. All are taken out before
    // the byte check, which would otherwise reject a message with a shortened path.
    for (size_t at; (at = line.find("\xE2\x80\xA6")) != std::string::npos;) line.erase(at, 3);
    // Works for either signedness of char: a byte such as 0xFF is negative and fails the first
    // comparison, or is 255 and fails the second.
    for (const char c : line)
        ASSERT_TRUE(c >= 0x20 && c < 0x7F) << name << ": a byte outside printable ASCII in " << err;
}

// One row of a table. Rows are filled by position, so the order of the members is part of every
// row: a new member belongs at the end, and a row that needs a late one fills those before it with
// {} or "".
struct HostileCase {
    std::string name;
    // Makes the fixtures in the folder; false when this machine cannot (mknod needs root).
    std::function<bool(const ScratchDirectory&)> setup;
    // Goes through a shell, so values with unusual bytes need their own single quotes, as in
    // '%D/a\nb.csv'.
    std::string arguments;  // "%D" stands for the scratch folder
    // Any value but 0 makes one well-formed line on stderr compulsory, even with an empty
    // `message`. With 0, a line is expected just when `message` is set.
    int exitCode;
    // "%D" is replaced here too, so an expected message can name full paths.
    std::string message;                    // part of the one stderr line; empty for none
    // Names relative to the folder. A folder's name covers everything under it, and the list
    // counts for nothing when the run fails.
    std::vector<std::string> outputs = {};  // what a successful run may add or change
    // Called last, after the general checks. It can also undo a fixture, as the immutable sheet's
    // case does.
    std::function<void(const ScratchDirectory&, const RunResult&)> check = {};
    // `RunResult::out` is empty for such a case, so `check` has to read the file itself.
    std::string stdoutTo = {};  // a file of the folder that stdout goes to
    // NAME=value settings put before the program, for `env` to apply.
    std::string environment = {};
    std::string redirections = {};  // after the captures', such as ">&-" to close stdout
    size_t longestLine = 200;       // bytes of the message line, its newline included
};

// Gives the text with each "%D" replaced: "%D/a %D/b" with folder "/t" becomes "/t/a /t/b".
std::string withFolder(std::string text, const std::string& folder) {
    // The search goes on behind the folder just put in. Starting over from the same place would
    // loop for ever on a folder whose own path holds "%D".
    for (size_t at = text.find("%D"); at != std::string::npos; at = text.find("%D", at + folder.size()))
        text.replace(at, 2, folder);
    return text;
}

// Returns true so that it can stand in a chain of && with steps that may fail. The chains make a
// subfolder before they write files into it. Texts are std::string, so a NUL inside one is kept.
bool writeFiles(const ScratchDirectory& d, std::initializer_list<std::pair<const char*, std::string>> files) {
    for (const auto& [name, text] : files) d.write(name, text);
    return true;
}

// Runs each case in a folder of its own: build the fixtures, take a snapshot, run, then check exit
// code, stderr and folder in that order. The cases share no files, so they can be reordered or
// removed freely.
void runHostileCases(const std::vector<HostileCase>& cases, const std::string& tool, const std::string& program) {
    for (const HostileCase& c : cases) {
        ScratchDirectory dir;
        // A fixture that cannot be made is not a failure: the case is named on stdout and passed
        // over. A green run without privileges therefore says nothing about the device cases.
        if (!c.setup(dir)) {
            std::printf("  skipped %s: its fixture cannot be made here\n", c.name.c_str());
            continue;
        }
        // Taken after the setup, so the fixtures count as inputs that must survive.
        const auto before = snapshot(dir.path());
        const std::string command = c.environment + " '" + program + "' " + withFolder(c.arguments, dir.path());
        // The arguments had "%D" replaced already; this pass over the whole command fills it in
        // the environment settings as well.
        const RunResult run =
            runCommand(withFolder(command, dir.path()), c.stdoutTo.empty() ? "" : dir.file(c.stdoutTo), c.redirections);
        // EXPECT, not ASSERT, so that a wrong exit code still lets stderr and the folder be
        // checked, which usually tells why.
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
        if (c.exitCode != 0 || !c.message.empty()) {
            expectOneLine(run.err, tool, c.name, c.longestLine);
            EXPECT_NE(run.err.find(withFolder(c.message, dir.path())), std::string::npos) << c.name << ": " << run.err;
        } else {
            // A plain success has to be silent on stderr; a notice that a case does not announce
            // in `message` fails it.
            EXPECT_EQ(run.err, "") << c.name;
        }
        // Inputs and special files as they were; nothing new but the outputs
        // of a successful run (an output folder with what is in it).
        const auto isOutput = [&](const std::string& name) {
            // The exit code is part of the test, so a failed run may not touch even its listed
            // outputs. The slash keeps look-alikes out: "frames" covers "frames/frame_0000.png"
            // but not "frames2".
            return run.exitCode == 0 && std::any_of(c.outputs.begin(), c.outputs.end(), [&](const std::string& o) {
                       return name == o || name.rfind(o + "/", 0) == 0;
                   });
        };
        const auto after = snapshot(dir.path());
        // Every earlier entry must still be there with the same type and content, unless it is a
        // permitted output. An output may also vanish, as the old frames do.
        for (const auto& [name, what] : before) {
            if (isOutput(name)) continue;
            const auto found = after.find(name);
            // An ASSERT, because the next line reads through `found`. It returns from this
            // function, so the cases after this one are not run.
            ASSERT_NE(found, after.end()) << c.name << ": " << name << " is gone";
            // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both contents on a
            // mismatch, and some fixtures hold megabytes.
            EXPECT_TRUE(found->second == what) << c.name << ": " << name << " changed";
        }
        // Anything new that is not a permitted output fails the case; this is where a temporary
        // file left behind shows up.
        for (const auto& [name, what] : after)
            EXPECT_TRUE(before.count(name) != 0 || isOutput(name)) << c.name << ": left " << name;
        if (c.check) c.check(dir, run);
    }
}

const std::string kModule = "--module '" + test::kModulePath + "'";

// Two seconds at constant speed. At the default rate the tests count 37 updates, that is 18 a
// second with both ends included (2 x 18 + 1). Update 17, counted from 0, then falls at 17 / 18 =
// 0.944 s, the time the faulty modules' messages give.
constexpr const char* kFlight = "time,speed\n0,100\n2,100\n";

// A file, and a symbolic link to it beside it.
bool fileAndLink(const ScratchDirectory& d, const char* file, const std::string& text, const char* link) {
    d.write(file, text);
    // The target is stored as the bare name, which is resolved from the link's own folder, so both
    // must lie side by side.
    return symlink(file, d.file(link).c_str()) == 0;
}

// Has the signature of `HostileCase::setup`, so a case that needs just the profile names it
// directly.
bool flightFile(const ScratchDirectory& d) { return writeFiles(d, {{"p.csv", kFlight}}); }

TEST(HostileInput, OneLineNoLossNoTemporaries) {
    // Begins with a space, so it can be appended to `kModule`, and keeps "%D" for runHostileCases
    // to fill in.
    const std::string profile = " --profile %D/p.csv";
    const std::vector<HostileCase> cases = {
        // Outputs that are no regular files are written in place.
        {"log into a character device",
         [](const ScratchDirectory& d) { return flightFile(d) && makeNode(d.file("null"), S_IFCHR, 1, 3); },
         kModule + profile + " --log %D/null", 0, ""},
        {"log into a FIFO nobody reads",
         [](const ScratchDirectory& d) { return flightFile(d) && makeNode(d.file("fifo"), S_IFIFO, 0, 0); },
         kModule + profile + " --log %D/fifo", 1, "cannot write %D/fifo: nothing reads the FIFO"},
        {"a log through a symbolic link",
         [](const ScratchDirectory& d) { return flightFile(d) && fileAndLink(d, "real.csv", "old", "link.csv"); },
         kModule + profile + " --log %D/link.csv",
         0,
         "",
         {"real.csv"},
         [](const ScratchDirectory& d, const RunResult&) {
             // The write has to pass through the link to its target: "old" is gone from real.csv,
             // and because link.csv is not a listed output, the snapshot demands that it still be
             // a link.
             EXPECT_EQ(test::readText(d.file("real.csv")).rfind("time,readout", 0), 0u);
         }},
        {"standard output full",
         [](const ScratchDirectory& d) { return flightFile(d) && makeNode(d.file("full"), S_IFCHR, 1, 7); },
         kModule + profile,
         1,
         "cannot write standard output: No space left on device",
         {},
         {},
         "full"},
        {"--help onto a full standard output",
         [](const ScratchDirectory& d) { return makeNode(d.file("full"), S_IFCHR, 1, 7); },
         "--help",
         1,
         "cannot write standard output",
         {},
         {},
         "full"},
        {"--print-profile onto a full standard output",
         [](const ScratchDirectory& d) { return makeNode(d.file("full"), S_IFCHR, 1, 7); },
         "--print-profile",
         1,
         "cannot write standard output",
         {},
         {},
         "full"},
        // Time and size bounded.
        {"one row at 1e300 s, with frames",
         [](const ScratchDirectory& d) {
             // One row makes a flight without length, so even a huge start time is expected to
             // succeed.
             return writeFiles(d, {{"p.csv", "time\n1e300\n"}});
         },
         kModule + profile + " --frames %D/frames",
         0,
         "",
         {"frames"}},
        {"a flight of 1e9 s",
         [](const ScratchDirectory& d) {
             return writeFiles(d, {{"p.csv", "time,speed\n0,1\n1e9,1\n"}});
         },
         kModule + profile + " --log %D/log.csv", 1, "%D/p.csv:3: time 1e9 is more than 172800 s"},
        {"a flight from -1e300 to 1e300 s",
         [](const ScratchDirectory& d) {
             return writeFiles(d, {{"p.csv", "time,speed\n-1e300,1\n1e300,1\n"}});
         },
         kModule + profile + " --log %D/log.csv", 1, "%D/p.csv:3: time 1e300 is more than"},
        {"more updates than the limit",
         [](const ScratchDirectory& d) {
             // The length sits exactly on the time limit and is accepted; the number of updates is
             // what fails: 172800 s x 1000 a second is 172.8 million, against 10 million.
             return writeFiles(d, {{"p.csv", "time,speed\n0,1\n172800,1\n"}});
         },
         kModule + profile + " --rate 1000 --log %D/log.csv", 1, "more than the limit of 10000000"},
        {"a log under a symbolic link loop",
         [](const ScratchDirectory& d) { return flightFile(d) && symlink("loop", d.file("loop").c_str()) == 0; },
         kModule + profile + " --log %D/loop/x.csv", 1, "Too many levels of symbolic links"},
        {"an endless profile (a zero device)",
         [](const ScratchDirectory& d) { return makeNode(d.file("zero"), S_IFCHR, 1, 5); },
         kModule + " --profile %D/zero", 1, "is larger than the limit of 256 MiB"},
        {"frames too large to draw",
         [](const ScratchDirectory& d) {
             // An 8-bit picture complete to the last byte: 40 bytes of header, 256 palette entries
             // of 4 bytes, 2048 x 2048 pixels. Nothing is wrong with the bitmap itself; scale 16
             // makes it 2048 x 16 = 32768 pixels a side.
             std::string bitmap =
                 dibHeader(2048, 2048, 8) + std::string(4 * 256, '\0') + std::string(2048 * 2048, '\0');
             return flightFile(d) && writeFiles(d, {{"big.bmp", bitmap}});
         },
         kModule + profile + " --bitmap %D/big.bmp --scale 16 --png %D/x.png", 1,
         "frames of 32768 x 32768 pixels, more than the limit"},
        {"a sheet of too many frames",
         [](const ScratchDirectory& d) {
             // An hour at one frame every 0.001 s asks for about 3.6 million frames, far past the
             // sheet's 4096.
             return writeFiles(d, {{"p.csv", "time,speed\n0,1\n3600,1\n"}});
         },
         kModule + profile + " --every 0.001 --sheet %D/s.png --scale 16", 1, "more than the limit of 4096 on a sheet"},
        {"a header of 100,000 columns",
         [](const ScratchDirectory& d) {
             std::string header = "time";
             // With "time" in front the header has 100001 columns, the number the message must
             // state.
             for (int i = 0; i < 100000; ++i) header += ",var" + std::to_string(i);
             return writeFiles(d, {{"p.csv", header + "\n"}});
         },
         kModule + profile, 1, "%D/p.csv:1: 100001 columns, more than the limit of 1024"},
        {"a bitmap of height -2^31",
         [](const ScratchDirectory& d) {
             // A negative height means rows stored from the top down, so readers negate it. -2^31
             // has no positive counterpart in 32 bits, which makes it the one height that cannot
             // be negated there.
             return flightFile(d) && writeFiles(d, {{"neg.bmp", dibHeader(4, INT32_MIN) + std::string(64, '\0')}});
         },
         kModule + profile + " --bitmap %D/neg.bmp", 1, "size 4 x -2147483648"},
        {"a module cut short",
         [](const ScratchDirectory& d) {
             // The first 4000 bytes still hold the ELF header, so the file starts like a real
             // module and has to be refused for its length.
             const std::string module = test::readText(test::kModulePath);
             return flightFile(d) && writeFiles(d, {{"cut.so", module.substr(0, 4000)}});
         },
         "--module %D/cut.so" + profile, 1, "cannot load module %D/cut.so: truncated"},
        // Outputs checked before the flight: nothing written when one cannot be.
        {"a sheet in a folder that is a file",
         [](const ScratchDirectory& d) {
             // The log and the frames could be written; the sheet cannot, since file.txt is not a
             // folder. As the run fails, the snapshot check demands that neither log.csv nor
             // frames appears.
             return flightFile(d) && writeFiles(d, {{"file.txt", "x"}});
         },
         kModule + profile + " --log %D/log.csv --frames %D/frames --sheet %D/file.txt/s.png", 1,
         "cannot write --sheet %D/file.txt/s.png: Not a directory"},
        {"a sheet in a folder without write permission (as root, any folder can be written)",
         [](const ScratchDirectory& d) {
             // Root is not held back by the mode 0555, so the case is skipped for it. This is the
             // reverse of the device cases, which need root.
             return geteuid() != 0 && flightFile(d) && mkdir(d.file("ro").c_str(), 0555) == 0;
         },
         kModule + profile + " --log %D/log.csv --frames %D/frames --sheet %D/ro/s.png", 1,
         "cannot write --sheet %D/ro/s.png: cannot write in %D/ro: Permission denied"},
        {"the log onto the profile", flightFile, kModule + profile + " --log %D/p.csv", 2,
         "--log %D/p.csv: the same file as --profile %D/p.csv"},
        {"the PNG onto the bitmap",
         [](const ScratchDirectory& d) {
             return flightFile(d) && writeFiles(d, {{"bezel.bmp", test::readText(test::kBezelPath)}});
         },
         kModule + profile + " --bitmap %D/bezel.bmp --png %D/bezel.bmp", 2, "the same file as --bitmap"},
        {"the sheet onto the PNG", flightFile, kModule + profile + " --png %D/x.png --sheet %D/x.png", 2,
         "--sheet %D/x.png: the same file as --png %D/x.png"},
        {"the log where the frames go", flightFile, kModule + profile + " --log %D/fr --frames %D/fr", 2,
         "--frames %D/fr: the same file as --log %D/fr"},
        {"an input where the frames go",
         [](const ScratchDirectory& d) {
             // The profile itself bears the name of the first frame inside the frames folder, so
             // writing the frames would replace the input.
             return mkdir(d.file("fr").c_str(), 0755) == 0 && writeFiles(d, {{"fr/frame_0000.png", kFlight}});
         },
         kModule + " --profile %D/fr/frame_0000.png --frames %D/fr", 2, "a name the frames in %D/fr take"},
        {"a log that is a folder",
         [](const ScratchDirectory& d) { return flightFile(d) && mkdir(d.file("f").c_str(), 0755) == 0; },
         kModule + profile + " --log %D/f", 2, "--log %D/f: it is a folder"},
        // Frames: only the host's own earlier frames removed, and said so.
        {"frames over an earlier run's",
         [](const ScratchDirectory& d) {
             mkdir(d.file("frames").c_str(), 0755);
             // Makes 35 old frames, frame_0000.png to frame_0034.png, with names padded to four
             // digits: "000" + "7", "00" + "34".
             for (int i = 0; i < 35; ++i)
                 d.write("frames/frame_" + std::string(i < 10 ? "000" : "00") + std::to_string(i) + ".png", "old");
             return flightFile(d) && writeFiles(d, {{"frames/notes.txt", "mine"}});
         },
         kModule + profile + " --frames %D/frames --every 1 --log %D/log.csv",
         0,
         "removed 35 frames of an earlier run from %D/frames",
         {"log.csv", "frames"},
         [](const ScratchDirectory& d, const RunResult&) {
             // A file the host did not name is left alone. At one frame a second the flight has
             // frames at 0, 1 and 2 s, so frame_0002.png is the last new one, and frame_0003.png
             // can come from nobody but the earlier run and must be gone.
             EXPECT_EQ(test::readText(d.file("frames/notes.txt")), "mine");
             EXPECT_FALSE(std::filesystem::exists(d.file("frames/frame_0003.png")));
             EXPECT_TRUE(std::filesystem::exists(d.file("frames/frame_0002.png")));
         }},
        // Messages: short, printable, quoting little of the field.
        {"a field with a terminal escape",
         [](const ScratchDirectory& d) {
             // ESC ] 0 ; ... BEL sets the window title on common terminals. The message must show
             // both control bytes as the text \x1B and \x07, so that printing it cannot act on the
             // terminal.
             return writeFiles(d, {{"p.csv", "time,speed\n0,\x1B]0;x\x07\n"}});
         },
         kModule + profile, 1, "%D/p.csv:2: speed is not a number: \"\\x1B]0;x\\x07\""},
        {"a field of 10 MB",
         [](const ScratchDirectory& d) {
             // More than ten million nines, ended by an x that spoils the number. The message may
             // quote the start of the field but still has to fit in 200 bytes.
             return writeFiles(d, {{"p.csv", "time,speed\n0," + std::string(10 << 20, '9') + "x\n"}});
         },
         kModule + profile, 1, "speed is not a number: \"999"},
        {"a NUL in a field",
         [](const ScratchDirectory& d) {
             // The length is given because a plain literal would end at the NUL. 16 bytes: 11 for
             // the header line, 3 for "0,1", the NUL and the newline.
             return writeFiles(d, {{"p.csv", std::string("time,speed\n0,1\0\n", 16)}});
         },
         kModule + profile, 1, "speed is not a number: \"1\\x00\""},
        {"lines ended by CR only",
         [](const ScratchDirectory& d) {
             return writeFiles(d, {{"p.csv", "time,speed\r0,1\r1,1\r"}});
         },
         kModule + profile, 0, ""},
        {"a UTF-8 byte-order mark",
         [](const ScratchDirectory& d) {
             // Unless the mark is dropped, the first column's name would be the mark followed by
             // "time". The escape ends where it should because t is not a hexadecimal digit.
             return writeFiles(d, {{"p.csv", "\xEF\xBB\xBFtime,speed\n0,1\n"}});
         },
         kModule + profile, 0, ""},
        // Numbers: decimal, subnormals in, beyond the range out.
        {"a subnormal speed",
         [](const ScratchDirectory& d) {
             // Both values lie below the smallest normal double, about 2.2e-308, yet can be
             // represented. C's strtod may report ERANGE for them, so a range error alone does not
             // prove a number unusable.
             return writeFiles(d, {{"p.csv", "time,speed\n0,4.9e-324\n1,1e-310\n"}});
         },
         kModule + profile, 0, ""},
        {"a speed beyond the range",
         [](const ScratchDirectory& d) {
             // The counterpart of the case before: the largest double is about 1.8e308, so 1e400
             // has no finite value.
             return writeFiles(d, {{"p.csv", "time,speed\n0,1e400\n"}});
         },
         kModule + profile, 1, "%D/p.csv:2: speed is out of range: \"1e400\""},
        {"a hexadecimal speed",
         [](const ScratchDirectory& d) {
             // C's strtod would read this as 16; the host is expected to accept decimal notation
             // and nothing else.
             return writeFiles(d, {{"p.csv", "time,speed\n0,0x10\n"}});
         },
         kModule + profile, 1, "%D/p.csv:2: speed is not a number: \"0x10\""},
        {"a hexadecimal rate", flightFile, kModule + profile + " --rate 0x10", 2, "--rate: not a number: \"0x10\""},
        // The command line: empty values, clicks outside the flight or the gauge.
        {"an empty --profile", flightFile, kModule + " --profile ''", 2, "--profile: an empty value"},
        {"an empty --module", flightFile, "--module ''" + profile, 2, "--module: an empty value"},
        {"an empty --bitmap", flightFile, kModule + " --bitmap ''", 2, "--bitmap: an empty value"},
        {"an empty --log", flightFile, kModule + " --log ''", 2, "--log: an empty value"},
        {"an empty --png", flightFile, kModule + " --png ''", 2, "--png: an empty value"},
        {"an empty --frames", flightFile, kModule + " --frames ''", 2, "--frames: an empty value"},
        {"an empty --sheet", flightFile, kModule + " --sheet ''", 2, "--sheet: an empty value"},
        {"a click after the flight", flightFile, kModule + profile + " --click 1000:left", 2,
         "--click at 1000 s: after the last update of the flight, at 2 s"},
        {"a click before the flight", flightFile, kModule + profile + " --click -1:left", 2,
         "--click at -1 s: before the flight"},
        {"a click off the gauge", flightFile, kModule + profile + " --click 1:left@500,500", 2,
         "--click at 1 s: 500,500 is off the 152 x 59 gauge"},
    };
    runHostileCases(cases, "gaugehost", test::kGaugehostPath);
}

bool makeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address has a fixed buffer, and a path as long as the buffer leaves no room for the
    // terminator that is copied with it. A scratch folder with so long a name skips the case.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool made = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Closing the descriptor does not remove the name bind() made: the socket stays in the folder
    // as the fixture.
    if (fd >= 0) close(fd);
    return made;
}

// Sets or clears the immutable flag; false where the file system or the user cannot.
bool setImmutable(const std::string& path, bool on) {
    // The flag is changed through an open descriptor. O_NONBLOCK keeps open() from waiting if the
    // path is a FIFO.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    int flags = 0;
    // The current flags are read first, so the write below changes one bit and keeps the others.
    bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    // Linux lets only a process with the right capability change this flag, so for an ordinary
    // user this fails and the case is skipped.
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) close(fd);
    return done;
}

// Puts an ordinary earlier frame at number 0 and lets `make` plant something odd at number 1. The
// run must refuse, and the snapshot then shows that the ordinary frame was not removed on the way.
bool framesFolderWith(const ScratchDirectory& d, const std::function<bool(const std::string&)>& make) {
    return flightFile(d) && mkdir(d.file("fr").c_str(), 0755) == 0 &&
           writeFiles(d, {{"fr/frame_0000.png", "earlier"}}) && make(d.file("fr/frame_0001.png"));
}

// The sanitizers' own fault handler kept out of the way (where they are
// built in), so that the host sees the module's crash as a signal.
const std::string kFaultsUnhandled = "ASAN_OPTIONS=handle_segv=0";

// A module of the project's own with a fault planted at update 17.
std::string misbehaving(const char* module) {
    // Stands where `kModule` stands in other cases, with the project's bezel named as the bitmap.
    // The string has no space at its end, so what follows has to start with one.
    return "--module '" + std::string(module) + "' --bitmap '" + test::kBezelPath + "'";
}

// 4000 bytes of path in folders of 99 characters.
std::string longPath() {
    // 40 x (99 + 1) = 4000 bytes. Each name stays below Linux's 255 bytes and, with a short
    // scratch folder, the whole path below 4096, so the expected reason is a missing folder and
    // not a name that is too long.
    std::string path;
    for (int i = 0; i < 40; ++i) path += std::string(99, 'a') + "/";
    return path;
}

TEST(HostileInput, NothingLostToLinksStreamsOrAFaultyModule) {
    const std::string profile = " --profile %D/p.csv";
    const std::string allOutputs = " --log %D/log.csv --png %D/x.png --sheet %D/s.png --frames %D/fr --every 1";
    // Leaves an old frame, log and PNG, but no sheet. A failed run must keep the three old files
    // and must not create s.png, so both halves of all or nothing are tested.
    const auto earlierOutputs = [](const ScratchDirectory& d) {
        return flightFile(d) && mkdir(d.file("fr").c_str(), 0755) == 0 &&
               writeFiles(d, {{"fr/frame_0000.png", "earlier"}, {"log.csv", "old"}, {"x.png", "old"}});
    };
    const std::vector<HostileCase> cases = {
        // The frames folder: links, folders, FIFOs and devices of a frame's name refuse the run.
        {"links named as frames",
         [](const ScratchDirectory& d) {
             // The links point out of the frames folder at the profile and at another file. The
             // snapshot compares links and targets alike, so neither following a link nor
             // replacing it would go unnoticed.
             return flightFile(d) && mkdir(d.file("fr").c_str(), 0755) == 0 && writeFiles(d, {{"m.so", "module"}}) &&
                    symlink("../p.csv", d.file("fr/frame_0000.png").c_str()) == 0 &&
                    symlink("../m.so", d.file("fr/frame_0001.png").c_str()) == 0;
         },
         kModule + profile + " --frames %D/fr --every 1", 1, "is a symbolic link, not a frame of an earlier run"},
        {"a folder named as a frame",
         [](const ScratchDirectory& d) {
             return framesFolderWith(d, [](const std::string& f) { return mkdir(f.c_str(), 0755) == 0; });
         },
         kModule + profile + " --frames %D/fr --every 1", 1,
         "%D/fr/frame_0001.png is a folder, not a frame of an earlier run"},
        {"a FIFO named as a frame",
         [](const ScratchDirectory& d) {
             return framesFolderWith(d, [](const std::string& f) { return makeNode(f, S_IFIFO, 0, 0); });
         },
         kModule + profile + " --frames %D/fr --every 1", 1, "%D/fr/frame_0001.png is a FIFO"},
        {"a device named as a frame",
         [](const ScratchDirectory& d) {
             return framesFolderWith(d, [](const std::string& f) { return makeNode(f, S_IFCHR, 1, 3); });
         },
         kModule + profile + " --frames %D/fr --every 1", 1, "%D/fr/frame_0001.png is a device"},
        {"a profile linked to an earlier frame",
         [](const ScratchDirectory& d) {
             // The profile's path looks harmless; resolving the link shows that it is a file the
             // run would replace.
             return mkdir(d.file("fr").c_str(), 0755) == 0 && writeFiles(d, {{"fr/frame_0000.png", kFlight}}) &&
                    symlink("fr/frame_0000.png", d.file("mine.csv").c_str()) == 0;
         },
         kModule + " --profile %D/mine.csv --frames %D/fr --every 1", 2,
         "--profile %D/mine.csv: the file %D/fr/frame_0000.png, which the frames in %D/fr replace"},
        {"a profile hard-linked to an earlier frame",
         [](const ScratchDirectory& d) {
             // With a hard link there is nothing to resolve: the two names differ, and only the
             // same device and inode show that they are one file.
             return mkdir(d.file("fr").c_str(), 0755) == 0 && writeFiles(d, {{"fr/frame_0000.png", kFlight}}) &&
                    link(d.file("fr/frame_0000.png").c_str(), d.file("mine.csv").c_str()) == 0;
         },
         kModule + " --profile %D/mine.csv --frames %D/fr --every 1", 2, "which the frames in %D/fr replace"},
        {"names like frames that the host never writes",
         [](const ScratchDirectory& d) {
             // Frame 1 is written as frame_0001.png, so the five-digit name is not one of the
             // host's, and thirty digits overflow a 64-bit number. Only frame_0009.png counts as
             // an earlier frame, hence "removed 1 frame". It is listed among the outputs because
             // it disappears.
             return flightFile(d) && mkdir(d.file("fr").c_str(), 0755) == 0 &&
                    writeFiles(d, {{"fr/frame_00001.png", "mine"},
                                   {"fr/frame_777777777777777777777777777777.png", "mine"},
                                   {"fr/frame_0009.png", "earlier"}});
         },
         kModule + profile + " --frames %D/fr --every 1",
         0,
         "removed 1 frame of an earlier run from %D/fr",
         {"fr/frame_0000.png", "fr/frame_0001.png", "fr/frame_0002.png", "fr/frame_0003.png", "fr/frame_0009.png"},
         [](const ScratchDirectory& d, const RunResult&) {
             EXPECT_EQ(test::readText(d.file("fr/frame_00001.png")), "mine");
             EXPECT_FALSE(std::filesystem::exists(d.file("fr/frame_0009.png")));
         }},
        {"frames into a new folder under new folders",
         flightFile,
         kModule + profile + " --frames %D/a/b/fr/ --every 1 --log %D/log.csv",
         0,
         "",
         {"a", "log.csv"},
         [](const ScratchDirectory& d, const RunResult& run) {
             // The option ends in a slash and names folders that do not exist yet; the summary is
             // expected to give the path without the slash. Three frames: at 0, 1 and 2 s.
             EXPECT_TRUE(std::filesystem::exists(d.file("a/b/fr/frame_0002.png")));
             EXPECT_NE(run.out.find("wrote 3 frames in " + d.file("a/b/fr")), std::string::npos) << run.out;
         }},
        // Standard streams: an output that is one of them refused; closed ones take no output's place.
        {"a sheet linked to standard output",
         [](const ScratchDirectory& d) { return flightFile(d) && fileAndLink(d, "out.txt", "", "s.png"); },
         kModule + profile + " --sheet %D/s.png",
         2,
         "--sheet %D/s.png: the same file as standard output",
         {},
         {},
         "out.txt"},
        {"the log onto standard output",
         [](const ScratchDirectory& d) {
             // The shell opens l.csv as standard output before the host starts, so the same file
             // is reached by name and by descriptor. It is empty beforehand and must stay empty.
             return flightFile(d) && writeFiles(d, {{"l.csv", ""}});
         },
         kModule + profile + " --log %D/l.csv",
         2,
         "--log %D/l.csv: the same file as standard output",
         {},
         {},
         "l.csv"},
        {"the PNG with standard output closed",
         flightFile,
         kModule + profile + " --png %D/x.png",
         0,
         "",
         {"x.png"},
         [](const ScratchDirectory& d, const RunResult&) {
             // With standard output closed, descriptor 1 is free and the next file opened would
             // get it. Lines printed to standard output would then land in the picture, so its
             // start and content are both checked.
             EXPECT_EQ(test::readText(d.file("x.png")).substr(0, 4), "\x89PNG");
             EXPECT_EQ(test::readText(d.file("x.png")).find("GPH"), std::string::npos);
         },
         {},
         {},
         ">&-"},
        {"the log with standard error closed",
         [](const ScratchDirectory& d) {
             // The earlier frame gives the host something to announce on stderr, which is closed
             // here. The notice has to vanish, not end up in a file that was handed descriptor 2.
             return flightFile(d) && mkdir(d.file("fr").c_str(), 0755) == 0 &&
                    writeFiles(d, {{"fr/frame_0000.png", "earlier"}});
         },
         kModule + profile + " --log %D/l.csv --frames %D/fr",
         0,
         "",
         {"l.csv", "fr"},
         [](const ScratchDirectory& d, const RunResult&) {
             // The log must begin with its own header and hold none of the host's messages, which
             // start with "gaugehost".
             EXPECT_EQ(test::readText(d.file("l.csv")).rfind("time,readout", 0), 0u);
             EXPECT_EQ(test::readText(d.file("l.csv")).find("gaugehost"), std::string::npos);
         },
         {},
         {},
         "2>&-"},
        // All or nothing: no output in place when another cannot be written.
        {"a new log and a full PNG",
         [](const ScratchDirectory& d) { return flightFile(d) && makeNode(d.file("full"), S_IFCHR, 1, 7); },
         kModule + profile + " --log %D/new.csv --frames %D/fr --png %D/full", 1,
         "cannot write %D/full: No space left on device"},
        {"an immutable sheet",
         [](const ScratchDirectory& d) {
             // Where the flag cannot be set the case is skipped. Where it can, the case's `check`
             // clears it again: an immutable file cannot be deleted, so the scratch folder could
             // not be removed.
             return flightFile(d) && writeFiles(d, {{"s.png", "old"}}) && setImmutable(d.file("s.png"), true);
         },
         kModule + profile + " --log %D/new.csv --sheet %D/s.png",
         1,
         "cannot write %D/s.png: it is immutable",
         {},
         [](const ScratchDirectory& d, const RunResult&) { setImmutable(d.file("s.png"), false); }},
        // Messages: true reasons, escaped bytes, cut paths.
        {"a socket as the log", [](const ScratchDirectory& d) { return flightFile(d) && makeSocket(d.file("sock")); },
         kModule + profile + " --log %D/sock", 2, "--log %D/sock: it is a socket"},
        {"a log named as a folder", flightFile, kModule + profile + " --log %D/newname/", 2,
         "--log %D/newname/: a folder's name (it ends in /), not a file's"},
        {"8-bit bytes in a path", flightFile, kModule + profile + " --log '%D/\xFF\x9B/x.csv'", 1,
         "cannot write --log %D/\\xFF\\x9B/x.csv: no folder %D/\\xFF\\x9B"},
        {"a path of 4000 bytes",
         flightFile,
         kModule + profile + " --log %D/" + longPath() + "x.csv",
         1,
         "aaa\xE2\x80\xA6: no folder",
         {},
         {},
         {},
         {},
         {},
         460},
        {"a summary for a name with a newline",
         flightFile,
         kModule + profile + " --log '%D/a\nb.csv'",
         0,
         "",
         {"a\nb.csv"},
         [](const ScratchDirectory& d, const RunResult& run) {
             // The file's name holds a real newline, as the outputs list shows, while the summary
             // must print it as \x0A to remain one line.
             EXPECT_NE(run.out.find("  wrote " + d.file("a\\x0Ab.csv") + " (37 updates)\n"), std::string::npos)
                 << run.out;
         }},
        {"a click between pixels", flightFile, kModule + profile + " --click 0.5:left@1.9,1.9", 2,
         "--click: a whole number of pixels, not \"1.9\""},
        {"a click just past the last update", flightFile, kModule + profile + " --click 2.000000002:left", 2,
         "--click at 2.000000002 s: after the last update of the flight, at 2 s"},
        // A module that crashes, aborts, hangs or ends the process: one line, nothing changed, nothing left.
        {"a module that crashes",
         earlierOutputs,
         misbehaving(MISBEHAVING_GAUGE_CRASH) + profile + allOutputs,
         1,
         "the module " + std::string(MISBEHAVING_GAUGE_CRASH) + " crashed (SIGSEGV) at update 17, 0.944 s",
         {},
         {},
         {},
         kFaultsUnhandled},
        {"a module that aborts", earlierOutputs, misbehaving(MISBEHAVING_GAUGE_ABORT) + profile + allOutputs, 1,
         "crashed (SIGABRT) at update 17, 0.944 s"},
        {"a module that hangs",
         earlierOutputs,
         misbehaving(MISBEHAVING_GAUGE_HANG) + profile + allOutputs,
         1,
         "the module " + std::string(MISBEHAVING_GAUGE_HANG) + " stopped answering at update 17, 0.944 s",
         {},
         {},
         {},
         "GAUGEHOST_TEST_PATIENCE_MS=500"},
        {"a module that ends the process", earlierOutputs, misbehaving(MISBEHAVING_GAUGE_EXIT) + profile + allOutputs,
         1, "ended the flight (exit status 3) at update 17, 0.944 s"},
        // A module that writes what only the host should: the host's memory and pipes.
        {"a module that scribbles over the progress block", earlierOutputs,
         misbehaving(MISBEHAVING_GAUGE_SCRIBBLE) + profile + allOutputs, 1,
         "the module " + std::string(MISBEHAVING_GAUGE_SCRIBBLE) +
             " wrote over the host's progress block (a phase the host has not)"},
        {"a module that writes a finished phase and hangs", earlierOutputs,
         misbehaving(MISBEHAVING_GAUGE_LATE_PHASE) + profile + allOutputs, 1,
         "wrote over the host's progress block (finished before every update)"},
        // What the module's process sends never speaks as the host.
        {"a module that sends a usage failure", earlierOutputs,
         misbehaving(MISBEHAVING_GAUGE_CHAN_USAGE) + profile + allOutputs, 1,
         "gaugehost: the module " + std::string(MISBEHAVING_GAUGE_CHAN_USAGE) +
             " wrote into the host's result channel (a record of a kind the host never sends) at update 17, 0.944 s"},
        {"a module that sends a failure of 64 KiB", earlierOutputs,
         misbehaving(MISBEHAVING_GAUGE_CHAN_BIGFAIL) + profile + allOutputs, 1,
         "gaugehost: the module " + std::string(MISBEHAVING_GAUGE_CHAN_BIGFAIL) +
             " wrote into the host's result channel (a record longer than the host sends) at update 17, 0.944 s"},
        {"a module that forges the end of the flight", earlierOutputs,
         misbehaving(MISBEHAVING_GAUGE_FORGED_END) + profile + allOutputs, 1,
         "wrote into the host's result channel (a done record before the flight's end) at update 17, 0.944 s"},
        {"a module that crashes, lines on standard output",
         flightFile,
         misbehaving(MISBEHAVING_GAUGE_CRASH) + profile,
         1,
         "crashed (SIGSEGV) at update 17",
         {},
         [](const ScratchDirectory&, const RunResult& run) {
             // Whole lines only, none past the crash.
             EXPECT_TRUE(run.out.empty() || run.out.back() == '\n') << run.out;
             // Updates count from 0, so 17 of them, 0 to 16, come before the crash. Fewer lines
             // are accepted, since the last ones may be lost with the process.
             EXPECT_LE(std::count(run.out.begin(), run.out.end(), '\n'), 17) << run.out;
         },
         {},
         kFaultsUnhandled},
    };
    runHostileCases(cases, "gaugehost", test::kGaugehostPath);
}

// The built module's .text section: where it starts and how long it is.
std::pair<size_t, size_t> textSection(const std::string& module) {
    // Headers are copied into locals because the bytes of a string need not be aligned for these
    // structs. Offsets are used as the file gives them, so the argument must be a complete 64-bit
    // ELF file.
    Elf64_Ehdr header;
    std::memcpy(&header, module.data(), sizeof header);
    Elf64_Shdr names;
    // e_shstrndx is the number of the section that holds the sections' names; each sh_name below
    // is an offset into it.
    std::memcpy(&names, module.data() + header.e_shoff + header.e_shstrndx * sizeof(Elf64_Shdr), sizeof names);
    for (uint16_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        std::memcpy(&section, module.data() + header.e_shoff + i * sizeof(Elf64_Shdr), sizeof section);
        if (std::strcmp(module.data() + names.sh_offset + section.sh_name, ".text") == 0)
            return {section.sh_offset, section.sh_size};
    }
    // No such section: the size of 0 tells the caller.
    return {0, 0};
}

TEST(HostileInput, MutatedModulesEndInOneLineAndChangeNothing) {
    // The module with its code all breakpoints, and with small random
    // mutations (seeded: the same ones every run): however each one fails,
    // loading, starting, crashing or hanging, the host ends with one line
    // and leaves every output as it was and no temporary behind.
    const std::string built = test::readText(test::kModulePath);
    std::vector<std::string> modules;
    const auto [textStart, textSize] = textSection(built);
    // Without this, a module with no .text would leave the trapped copy identical to the built
    // one.
    ASSERT_GT(textSize, 0u);
    std::string trapped = built;
    // 0xCC is the one-byte breakpoint instruction of x86, so execution traps at whatever offset it
    // enters. The size is unchanged, which keeps every header and offset of the file valid.
    std::fill(trapped.begin() + static_cast<std::ptrdiff_t>(textStart),
              trapped.begin() + static_cast<std::ptrdiff_t>(textStart + textSize), '\xCC');
    modules.push_back(trapped);
    // The numbers are taken straight from the engine, whose sequence the C++ standard fixes, while
    // its distributions may differ between libraries. The draws follow one order (place, length,
    // bytes), so a draw added or moved changes all later mutations.
    std::mt19937 random(20261216);
    for (int i = 0; i < 60; ++i) {
        // Every other one in the first 8 KiB: the headers, the dynamic
        // section and the code, where the loader and the flight look.
        std::string mutated = built;
        // Even rounds pick a place in the whole file, odd rounds within the first 8192 bytes or
        // the file's size if that is smaller.
        const size_t at = random() % (i % 2 == 0 ? mutated.size() : std::min<size_t>(mutated.size(), 8192));
        const size_t length = 1 + random() % 8;
        // Changes 1 to 8 bytes, fewer at the end of the file. A random byte can equal the one it
        // replaces.
        for (size_t k = at; k < std::min(mutated.size(), at + length); ++k) mutated[k] = static_cast<char>(random());
        modules.push_back(mutated);
    }
    // 61 modules: number 0 is the one full of breakpoints, and number i from 1 on is the mutation
    // of round i - 1.
    for (size_t i = 0; i < modules.size(); ++i) {
        ScratchDirectory dir;
        dir.write("m.so", modules[i]);
        dir.write("p.csv", kFlight);
        dir.write("log.csv", "old");
        std::filesystem::create_directory(dir.file("fr"));
        dir.write("fr/frame_0000.png", "earlier");
        const auto before = snapshot(dir.path());
        const RunResult run =
            runCommand(kFaultsUnhandled + " '" + test::kGaugehostPath + "' --module " + dir.file("m.so") +
                       " --bitmap '" + test::kBezelPath + "' --profile " + dir.file("p.csv") + " --log " +
                       dir.file("log.csv") + " --frames " + dir.file("fr") + " --png " + dir.file("x.png"));
        const std::string name = "mutation " + std::to_string(i);
        // A mutation may hit bytes that do not matter, so success is allowed. Any other code
        // fails: 2 would blame the command line, and a run that needs the 60 s limit to end it
        // gives neither 0 nor 1.
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << name << ": exit " << run.exitCode << " " << run.err;
        // A successful run replaces the log and the frames, so the comparison with the earlier
        // state holds for failed runs alone.
        if (run.exitCode == 1) {
            expectOneLine(run.err, "gaugehost", name);
            EXPECT_EQ(snapshot(dir.path()), before) << name << ": " << run.err;
        }
        // Checked for both outcomes: after a success too, no name may contain ".tmp".
        for (const auto& [entry, what] : snapshot(dir.path()))
            EXPECT_EQ(entry.find(".tmp"), std::string::npos) << name << ": left " << entry;
    }
}

// The fields of one CSV row, quoted fields read with their quotes doubled.
std::vector<std::string> csvFields(const std::string& row) {
    // Starts with one empty field, so a row has one field more than it has separating commas, and
    // an empty row gives one empty field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        // Must be tested before the single quote, or the pair would close and reopen the field and
        // lose the quote. The row "a""b",c is read as a"b and c.
        if (quoted && c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            // The enclosing quotes switch the state and are not kept; while it is on, a comma is
            // text.
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

bool allPrintable(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); });
}

TEST(HostileInput, WhateverTheModuleWritesIsOneRowPerUpdate) {
    // A module's text with a comma, a line feed, a quote and ESC; one that
    // leaves no terminator; one that writes over the guard bytes after its
    // buffer: every update one CSV row of seven fields and one line on
    // stdout, printable ASCII only, the text at most what the buffer holds,
    // and a buffer fault one warning line.
    struct Case {
        const char* module;
        const char* readout;  // from update 18 on, as the log's field holds it
        const char* warning;  // on stderr, or empty
    };
    // Declared outside the table because the table keeps only a pointer to its characters, which
    // must outlive the loop.
    const std::string t256(256, 'T');
    const Case cases[] = {
        {MISBEHAVING_GAUGE_TEXT_CSV, "A,\\x0A\"\\x1B", ""},
        {MISBEHAVING_GAUGE_TEXT_NOTERM, t256.c_str(),
         "gaugehost: warning: updateReadout: no terminator in the 256 bytes of its text buffer (the log takes them "
         "all), 20 times, first at update 17\n"},
        {MISBEHAVING_GAUGE_TEXT_SMASH, "",
         "gaugehost: warning: updateReadout: wrote past the end of its 256-byte text buffer, 20 times, first at "
         "update 17\n"},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir;
        const std::string profile = dir.write("p.csv", "time,speed\n0,100\n2,100\n");
        const auto logged = runCommand("'" + test::kGaugehostPath + "' " + misbehaving(c.module) + " --profile " +
                                       profile + " --log " + dir.file("log.csv"));
        EXPECT_EQ(logged.exitCode, 0) << c.module << logged.err;
        // The whole of stderr is compared, so one warning stands for all the faults. They run from
        // update 17 to the last, 36, which makes 20.
        EXPECT_EQ(logged.err, c.warning) << c.module;
        const std::string log = test::readText(dir.file("log.csv"));
        EXPECT_TRUE(allPrintable(log)) << c.module;
        std::istringstream rows(log);
        std::string row;
        int count = 0;
        // The first getline drops the header; the loop's own reads the rows. Inside the loop
        // `count` is the number of the update, starting at 0.
        for (std::getline(rows, row); std::getline(rows, row); ++count) {
            const auto fields = csvFields(row);
            ASSERT_EQ(fields.size(), 7u) << row;
            // Rows from update 18 on are compared with the expected text; those before need just
            // the right number of fields.
            if (count > 17) {
                EXPECT_EQ(fields[1], c.readout) << c.module;
            }
        }
        // 37 rows is the full flight: a line feed from the module that reached the log raw would
        // raise the number.
        EXPECT_EQ(count, 37) << c.module;
        // The same flight without a log, for the lines on standard output, which are counted and
        // checked for their bytes in the same way.
        const auto printed =
            runCommand("'" + test::kGaugehostPath + "' " + misbehaving(c.module) + " --profile " + profile);
        EXPECT_EQ(printed.exitCode, 0) << printed.err;
        EXPECT_EQ(std::count(printed.out.begin(), printed.out.end(), '\n'), 37) << c.module;
        EXPECT_TRUE(allPrintable(printed.out)) << c.module;
    }
}

TEST(HostileInput, UpdatesStayOneWholeLineWithFiniteValues) {
    ScratchDirectory dir;
    // Flows of 1e200 are 200-digit numbers; flows from -1e308 to 1e308 overflow a naive interpolation.
    dir.write("big.csv", "time,engines,flow1\n0,1,1e200\n1,1,1e200\n");
    // The span from -1e308 to 1e308 is 2e308, more than the largest double of about 1.8e308, so a
    // plain end minus start gives infinity.
    dir.write("wide.csv", "time,engines,flow1\n0,1,-1e308\n1,1,1e308\n");
    for (const char* name : {"big.csv", "wide.csv"}) {
        const auto logged = runCommand("'" + test::kGaugehostPath + "' " + kModule + " --profile " + dir.file(name) +
                                       " --rate 4 --log " + dir.file("log.csv"));
        ASSERT_EQ(logged.exitCode, 0) << logged.err;
        const auto printed =
            runCommand("'" + test::kGaugehostPath + "' " + kModule + " --profile " + dir.file(name) + " --rate 4");
        ASSERT_EQ(printed.exitCode, 0) << printed.err;
        std::istringstream log(test::readText(dir.file("log.csv")));
        std::string line;
        // Drops the header, so that `rows` counts updates.
        std::getline(log, line);
        int rows = 0;
        for (; std::getline(log, line); ++rows) {
            // Counting commas is enough here, as long as no field of this module's log holds one
            // inside quotes.
            EXPECT_EQ(std::count(line.begin(), line.end(), ','), 6) << line;  // seven fields
            EXPECT_EQ(line.find("nan"), std::string::npos) << line;
            EXPECT_EQ(line.find("inf"), std::string::npos) << line;
        }
        // Four updates a second over one second, both ends included, make 5: at 0, 0.25, 0.5, 0.75
        // and 1 s.
        EXPECT_EQ(rows, 5) << name;
        EXPECT_EQ(std::count(printed.out.begin(), printed.out.end(), '\n'), 5) << name;
        EXPECT_EQ(printed.out.find("nan"), std::string::npos) << printed.out;
    }
}

TEST(HostileInput, AFontWithoutTheFaceOrItsTwinIsTold) {
    ScratchDirectory dir;
    // A fontconfig that knows one serif font only: no "Courier New" and no metric twin of it.
    const FontFile serif = findFont("Liberation Serif", 400, 0);
    // Font matching falls back to the nearest font when the one asked for is absent, so the name
    // is checked before the file is taken for that font.
    ASSERT_EQ(serif.family, "Liberation Serif");
    std::filesystem::create_directory(dir.file("fonts"));
    std::filesystem::copy_file(serif.path, dir.file("fonts/serif.ttf"));
    // The cache folder lies in the scratch folder too, so the run neither reads nor changes the
    // user's font cache.
    dir.write("fonts.conf", "<?xml version=\"1.0\"?><fontconfig><dir>" + dir.file("fonts") + "</dir><cachedir>" +
                                dir.file("cache") + "</cachedir></fontconfig>\n");
    dir.write("p.csv", kFlight);
    // FONTCONFIG_FILE makes fontconfig read this configuration in place of the system's, which
    // hides the fonts installed on the machine.
    const auto run = runCommand("FONTCONFIG_FILE='" + dir.file("fonts.conf") + "' '" + test::kGaugehostPath + "' " +
                                kModule + " --profile " + dir.file("p.csv") + " --png " + dir.file("x.png"));
    // A missing face is a warning and no failure: the picture is drawn in the font that was found.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    expectOneLine(run.err, "gaugehost", "font");
    EXPECT_NE(run.err.find("warning: no font \"Courier New\" nor one of its metrics: drawing in \"Liberation Serif"),
              std::string::npos)
        << run.err;
}

// Whether a temporary frames folder in `folder` holds a second frame: the flight is under way.
bool flightUnderWay(const std::string& folder) {
    // Errors are collected, not thrown, because the host may create or rename things while this
    // looks; a folder that cannot be opened counts as not yet under way.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind(".tmp", 0) == 0 &&
            std::filesystem::exists(entry.path() / "frame_0001.png", error))
            return true;
    return false;
}

TEST(HostileInput, KilledWhileWritingLeavesNoTemporary) {
    // Every signal whose default action ends the process, into a new frames
    // folder and into one there already.
    for (const bool framesThere : {false, true}) {
        // A process can catch each signal listed here, which gives the host a chance to clean up
        // before it ends.
        for (const int signalNumber :
             {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF}) {
            ScratchDirectory dir;
            // An hour with a frame every second is about 3600 frames, long enough for the signal
            // to arrive in the middle of the writing.
            dir.write("p.csv", "time,speed\n0,100\n3600,100\n");
            if (framesThere) {
                std::filesystem::create_directory(dir.file("frames"));
                dir.write("frames/frame_0000.png", "old");
            }
            const auto before = snapshot(dir.path());
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const std::string profile = dir.file("p.csv"), log = dir.file("log.csv"), frames = dir.file("frames");
                // Started without a shell or `timeout`, so `child` is the host itself: the signal
                // reaches it directly and waitpid reports how it ended.
                execl(test::kGaugehostPath.c_str(), "gaugehost", "--module", test::kModulePath.c_str(), "--profile",
                      profile.c_str(), "--log", log.c_str(), "--frames", frames.c_str(), "--every", "1", nullptr);
                // Reached only if execl fails. _exit ends the copy of the test program at once,
                // without running its exit handlers or the tests that remain.
                _exit(127);
            }
            // The temporary folder is looked for inside the frames folder when that exists, and
            // otherwise beside the place where it will be.
            const std::string tempsIn = framesThere ? dir.file("frames") : dir.path();
            // Waits up to 400 x 25 ms = 10 s for the second frame, so that the signal strikes
            // while temporary files are there to be removed.
            for (int i = 0; i < 400 && !flightUnderWay(tempsIn); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            // EXPECT, not ASSERT: the test must go on to stop and reap the child even when no
            // frame was seen.
            EXPECT_TRUE(flightUnderWay(tempsIn)) << strsignal(signalNumber);
            kill(child, signalNumber);
            int status = 0;
            waitpid(child, &status, 0);
            // The host has to die of the very signal it was sent. Cleaning up and then exiting
            // with a code would hide from its parent that it was interrupted.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << strsignal(signalNumber);
            // Nothing of the broken run may remain: no log, no temporary folder, and in an
            // existing frames folder the old frame as it was.
            EXPECT_EQ(snapshot(dir.path()), before) << strsignal(signalNumber);
        }
    }
}

}  // namespace
}  // namespace oxr::gaugehost
