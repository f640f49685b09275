// The tools' shared output writing and message pieces, as the desk host uses them.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/atomic_file.h"
#include "common/message_text.h"
#include "common/output_lock.h"
#include "common/output_paths.h"
#include "common/temporary_files.h"
#include "common/tool_error.h"
#include "support/short_diff.h"
#include "test_support.h"

namespace oxr::gaugehost {
namespace {

using test::ScratchDirectory;

// The first writer is dropped without commit() and must change nothing. The second commits and
// must replace the content while the mode stays.
TEST(OutputFile, ReplacesOnlyWhenCommitted) {
    ScratchDirectory dir;
    const std::string target = dir.write("out.csv", "old");
    // Under the usual umask of 022 a plainly created file gets 0644, so 0640 at the end shows that
    // the mode was carried over from the replaced file.
    chmod(target.c_str(), 0640);
    {
        tools::OutputFile dropped(target);
        dropped.write("half");
        // While it is written: the target as it was, one temporary and the lock beside it.
        EXPECT_TRUE(test::sameText(test::readText(target), "old"));
        // The temporary's exact name is not known beforehand, so it is entered as "temporary" once
        // its owner proves to be this process. The set also makes the order in which the folder is
        // read irrelevant.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (tools::temporaryOwner(entry.path().filename().string()) == getpid())
                names.insert("temporary");
            else
                names.insert(entry.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"out.csv", "temporary", tools::lockFileName("out.csv")}));
    }
    // The end of the block destroyed the uncommitted writer, which has to take its temporary and
    // its lock with it.
    EXPECT_EQ(dir.listing(), "out.csv\n");
    EXPECT_TRUE(test::sameText(test::readText(target), "old"));

    tools::OutputFile file(target);
    file.write("new ");
    file.write(std::string(100000, 'x'));  // more than its buffer
    file.commit();
    EXPECT_TRUE(test::sameText(test::readText(target), "new " + std::string(100000, 'x')));
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permissions together with setuid, setgid and
    // sticky.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // The writer is still in scope here, so commit() itself must have removed the lock, not the
    // destructor.
    EXPECT_EQ(dir.listing(), "out.csv\n");
}

TEST(OutputFile, TemporaryNamesSayWhoseAndAreShort) {
    // A name as long as a folder entry may be: the temporary and the lock beside it must still fit.
    ScratchDirectory dir;
    const std::string target = dir.file(std::string(255, 'n'));
    tools::OutputFile file(target);
    const std::string temporaryStart = ".tmp-gaugehost_tests-" + std::to_string(getpid()) + "-";
    std::set<std::string> kinds;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // The size of the folder's path plus one for the slash is cut off, which leaves the bare
        // name of 255 characters.
        if (name == target.substr(dir.path().size() + 1)) continue;
        // rfind from position 0 tests for a prefix. Any other entry goes in under its own name, so
        // an unexpected file fails the comparison below and shows what it is.
        kinds.insert(name.rfind(temporaryStart, 0) == 0 ? "temporary" : name);
        // A lock name that carried all 255 characters of the target could not pass this, so long
        // names have to be shortened.
        EXPECT_LE(name.size(), 63u) << name;
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"temporary", tools::lockFileName(std::string(255, 'n'))}));
    file.commit();
    EXPECT_TRUE(std::filesystem::is_regular_file(target));
    EXPECT_EQ(dir.listing(), std::string(255, 'n') + "\n");
}

TEST(OutputFile, TemporaryNamesTellTheirOwner) {
    const std::string made = tools::temporaryName();
    // The round trip: a name made in this process must be read back as this process's own.
    EXPECT_EQ(tools::temporaryOwner(made), getpid()) << made;
    struct Case {
        const char* name;
        pid_t owner;
    };
    // An owner of 0 means the name is not a temporary's. To count, a name needs a tool part that
    // is not empty, a decimal pid without a leading zero and exactly eight lower-case hex digits,
    // with nothing after them.
    const Case cases[] = {
        {".tmp-gaugehost-4242-5e1f09ac", 4242},
        {".tmp-bezelgen-1-00000000", 1},
        {".tmp-gaugehost-4242-5E1F09AC", 0},
        {".tmp-gaugehost-4242-5e1f09a", 0},
        {".tmp--4242-5e1f09ac", 0},
        {".tmp-4242-5e1f09ac", 0},
        {".tmp-gaugehost-04242-5e1f09ac", 0},
        {".tmp-gaugehost-42x2-5e1f09ac", 0},
        {".tmp5e1f09ac", 0},
        {"frame_0000.png", 0},
        {".oxr-lock-5e1f09ac", 0},
        {".tmp-gaugehost-4242-5e1f09ac.png", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(tools::temporaryOwner(c.name), c.owner) << c.name;
}

TEST(OutputFile, WritesThroughLinksAndIntoSpecialFilesInPlace) {
    ScratchDirectory dir;
    dir.write("real.csv", "old");
    // The link's text is relative, so it is resolved from the scratch folder and not from the
    // working directory.
    ASSERT_EQ(symlink("real.csv", dir.file("link.csv").c_str()), 0);
    tools::writeFileAtomically(dir.file("link.csv"), std::vector<uint8_t>{'n', 'e', 'w'});
    // Renaming a temporary onto the link's own name would turn the link into a regular file and
    // leave real.csv at "old".
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.csv")));
    EXPECT_TRUE(test::sameText(test::readText(dir.file("real.csv")), "new"));

    // A null device of the test's own (mknod needs root; elsewhere this part is left out).
    if (mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        tools::OutputFile device(dir.file("null"));
        // A rename would put a regular file where the device node is, so a special file has to be
        // opened and written itself.
        EXPECT_TRUE(device.writesInPlace());
        device.write("gone");
        device.commit();
        struct stat status {};
        ASSERT_EQ(lstat(dir.file("null").c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
        EXPECT_EQ(status.st_rdev, makedev(1, 3));
    }
}

TEST(OutputFile, RefusesWithAReason) {
    ScratchDirectory dir;
    dir.write("file", "x");
    ASSERT_EQ(symlink("missing", dir.file("dangling").c_str()), 0);
    struct Case {
        std::string path, message;
    };
    const Case cases[] = {
        {dir.path(), "cannot write " + dir.path() + ": it is a folder"},
        {dir.file("file/x"), "cannot write " + dir.file("file/x") + ": Not a directory"},
        {dir.file("none/x"), "cannot write " + dir.file("none/x") + ": No such file or directory"},
        {dir.file("dangling"), "cannot write " + dir.file("dangling") + ": a symbolic link to a missing file"},
        {"", "cannot write a file with an empty name"},
    };
    for (const Case& c : cases) {
        try {
            // The constructor alone must throw, before anything is written. The line after it is
            // reached only when a path was wrongly accepted.
            tools::OutputFile file(c.path);
            ADD_FAILURE() << c.path;
        } catch (const tools::ToolError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // No refused attempt may leave a temporary or a lock, nor create the file that the dangling
    // link points to.
    EXPECT_EQ(dir.listing(), "dangling\nfile\n");
}

TEST(OutputPaths, TellFoldersAndSameFiles) {
    ScratchDirectory dir;
    dir.write("a.csv", "x");
    EXPECT_EQ(tools::folderFault(dir.path()), "");
    EXPECT_EQ(tools::folderFault(dir.file("none")), "no folder " + dir.file("none"));
    EXPECT_EQ(tools::folderFault(dir.file("a.csv")), dir.file("a.csv") + " is not a folder");
    EXPECT_TRUE(tools::namesSameFile(dir.file("a.csv"), dir.path() + "/./a.csv"));
    // Neither spelling exists as a file yet, so the answer cannot come from comparing the files
    // themselves.
    EXPECT_TRUE(tools::namesSameFile(dir.file("new.csv"), dir.path() + "//new.csv"));
    EXPECT_FALSE(tools::namesSameFile(dir.file("a.csv"), dir.file("new.csv")));
    EXPECT_EQ(tools::folderOf("x.csv"), ".");
    EXPECT_EQ(tools::folderOf("/x.csv"), "/");
    EXPECT_EQ(tools::folderOf("a/b/x.csv"), "a/b");
}

// std::string's own fill constructor repeats a single character only, while an escape such as \x01
// takes four.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(MessageText, QuotesLittleAndPrintably) {
    struct Case {
        std::string text, quoted, excerpt;
    };
    // The limit of 60 applies to the text as shown, without quotes or dots: "a", the four
    // characters of \x7F and 55 of the 56 b's make 60, so the last b is cut. Quotes and
    // backslashes are escaped too, so a quote inside cannot be taken for the closing one.
    const Case cases[] = {
        {"fast", "\"fast\"", "fast"},
        {"", "\"\"", ""},
        {"\x1B]0;x\x07", "\"\\x1B]0;x\\x07\"", "\\x1B]0;x\\x07"},
        {std::string("a\0b", 3), "\"a\\x00b\"", "a\\x00b"},
        {"caf\xC3\xA9 \"q\" \\", "\"caf\\xC3\\xA9 \\x22q\\x22 \\x5C\"", "caf\\xC3\\xA9 \\x22q\\x22 \\x5C"},
        {std::string(61, '9'), "\"" + std::string(60, '9') + "\"...", std::string(60, '9') + "..."},
        {std::string(60, '9'), "\"" + std::string(60, '9') + "\"", std::string(60, '9')},
        // Escapes count as what they take: fifteen of them fill the 60 characters.
        {std::string(20, '\x01'), "\"" + repeated("\\x01", 15) + "\"...", repeated("\\x01", 15) + "..."},
        // DEL is a control byte too, and counts as its escape.
        {"a\x7F" + std::string(56, 'b'), "\"a\\x7F" + std::string(55, 'b') + "\"...",
         "a\\x7F" + std::string(55, 'b') + "..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tools::quoted(c.text), c.quoted);
        EXPECT_EQ(tools::excerpt(c.text), c.excerpt);
    }
    // Every byte outside printable ASCII escaped, 8-bit controls (0x9B, a CSI) and UTF-8 alike.
    EXPECT_EQ(tools::printable("bad\tpath\x1B/\xC3\xA9\x9B\xFF\x7F"), "bad\\x09path\\x1B/\\xC3\\xA9\\x9B\\xFF\\x7F");
}

TEST(MessageText, PathsTakeAtMost200Characters) {
    // The ellipsis is three bytes in UTF-8 but counts as one character, so 199 characters and the
    // ellipsis make 200.
    const std::string ellipsis = "\xE2\x80\xA6";
    struct Case {
        std::string path, shown;
    };
    // 196 p's and an escape of four make exactly 200 and stay whole. With a "q" still to come
    // there is no room left for the ellipsis, so the escape goes as well.
    const Case cases[] = {
        {std::string(200, 'p'), std::string(200, 'p')},
        {std::string(201, 'p'), std::string(199, 'p') + ellipsis},
        {std::string(4266, 'p'), std::string(199, 'p') + ellipsis},
        {std::string(196, 'p') + "\x7F", std::string(196, 'p') + "\\x7F"},
        // An escape that would pass the limit is left out whole, even the last byte's.
        {std::string(197, 'p') + "\x7F", std::string(197, 'p') + ellipsis},
        {std::string(195, 'p') + "\x01q", std::string(195, 'p') + "\\x01q"},
        {std::string(196, 'p') + "\x01q", std::string(196, 'p') + ellipsis},
        {"caf\xC3\xA9", "caf\\xC3\\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(tools::pathText(c.path), c.shown) << c.path.size() << " bytes";
}

// Profile, bitmap and module errors name their file by the same rule as every other message.
TEST(MessageText, ReadErrorsCutTheirPaths) {
    ScratchDirectory dir;
    // Long enough that the path passes 200 characters in any folder, yet within the 255 bytes a
    // file name may have.
    const std::string name(250, 'n');
    const std::string module = "--module '" + test::kModulePath + "' ";
    struct Case {
        const char* what;
        std::string file, arguments;
    };
    // An empty file text means that no file is made, and "not a gauge" is a marker that has the
    // real library copied in.
    const Case cases[] = {
        {"a missing profile", "", module + "--profile " + dir.file(name)},
        {"a bad profile row", "time,speed\n0,fast\n", module + "--profile " + dir.file(name)},
        {"a profile with no rows", "time,speed\n", module + "--profile " + dir.file(name)},
        {"a missing bitmap", "", module + "--bitmap " + dir.file(name)},
        {"a bitmap that is none", "BM", module + "--bitmap " + dir.file(name)},
        {"a missing module", "", "--module " + dir.file(name)},
        {"a module that is none", "MZ", "--module " + dir.file(name)},
        {"a library that is no gauge", "not a gauge", "--bitmap '" + test::kBezelPath + "' --module " + dir.file(name)},
    };
    for (const Case& c : cases) {
        // All cases share one path. Without this, the missing bitmap would find the profile of the
        // case before it, and copy_file would throw on the existing file.
        std::filesystem::remove(dir.file(name));
        if (c.file == "not a gauge")
            std::filesystem::copy_file(NOT_A_GAUGE_PATH, dir.file(name));
        else if (!c.file.empty())
            dir.write(name, c.file);
        const test::CommandResult run = test::runGaugehost(dir, c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(tools::pathText(dir.file(name))), std::string::npos) << c.what << ": " << run.err;
        // The cut path holds at most 199 characters, so the whole name of 250 can only appear if
        // some part of the message skipped the cut.
        EXPECT_EQ(run.err.find(name), std::string::npos) << c.what << ": " << run.err;
        // The cut path takes up to 202 bytes with its ellipsis, which leaves about 100 for the
        // rest of the message.
        EXPECT_LE(run.err.size(), 300u) << c.what << ": " << run.err;
    }
}

}  // namespace
}  // namespace oxr::gaugehost
