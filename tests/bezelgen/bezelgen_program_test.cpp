// The built bezelgen program: what it writes is what the library draws.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bezel_test_support.h"
#include "bezelgen/dib_writer.h"
#include "support/short_diff.h"

namespace oxr::bezelgen {
namespace {

// Runs the built bezelgen program through the shell and checks its results: file bytes against
// writeDib called in this process, exit codes, stderr text and file modes. The first test writes
// into the fixed BEZEL_TEST_OUTPUT_DIR; later tests that need files make a fresh Scratch folder,
// and its listing before and after a failing run shows whether that run touched it. readFile gives
// an empty vector for a file that cannot be opened, so a missing output shows up as a wrong size
// or text.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BezelgenProgram, WritesTheResourceFileAndReviewPng) {
    const std::string dir = BEZEL_TEST_OUTPUT_DIR;
    const std::string resourcePath = dir + "/program_test_bezel.dib";
    const std::string bmpPath = dir + "/program_test_bezel.bmp";
    const std::string pngPath = dir + "/program_test_bezel_4x.png";
    const std::string command = std::string("\"") + BEZELGEN_PATH + "\" \"" + resourcePath + "\" --bmp-file \"" +
                                bmpPath + "\" --png \"" + pngPath + "\"";
    // Fatal, because files of an earlier run may still lie in this folder and would be compared
    // instead.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<uint8_t> expected(kDibSize);
    writeDib(test::picture(), expected.data());
    EXPECT_TRUE(test::sameBytes(readFile(resourcePath), expected));

    const std::vector<uint8_t> bmp = readFile(bmpPath);
    // Must hold before std::equal, which reads expected.size() bytes past the header without
    // checking where bmp ends.
    ASSERT_EQ(bmp.size(), static_cast<size_t>(kBmpFileSize));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bmp.begin() + kFileHeaderSize));

    const std::vector<uint8_t> png = readFile(pngPath);
    const std::vector<uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature 8, chunk length 4, chunk type 4, width 4 and height 4 make 24 bytes, which puts
    // the width at index 16.
    ASSERT_GE(png.size(), 24u);
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    // IHDR width and height, big-endian: four times the picture.
    EXPECT_EQ((png[16] << 24) | (png[17] << 16) | (png[18] << 8) | png[19], 4 * kWidth);
    EXPECT_EQ((png[20] << 24) | (png[21] << 16) | (png[22] << 8) | png[23], 4 * kHeight);
}

// A scratch folder of the test's own, removed with what is in it.
struct Scratch {
    std::string path;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bezelgen-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // One line per entry with name and size, not contents: the old.dib made below reads "old.dib
    // 3". A device node has no file size to ask for.
    std::string listing() const {
        std::string names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            names += entry.path().filename().string() + " " +
                     (entry.is_regular_file() ? std::to_string(entry.file_size()) : std::string("special")) + "\n";
        return names;
    }
};

std::string readText(const std::string& path) {
    const std::vector<uint8_t> bytes = readFile(path);
    return {bytes.begin(), bytes.end()};
}

TEST(BezelgenProgram, FailsWithAReasonAndLeavesEveryFileAsItWas) {
    struct Case {
        std::string name;
        std::string command;  // "%B" the program, "%D" the scratch folder
        int exitCode;
        std::string message;      // part of the one stderr line
        bool fullDevice = false;  // a full device node %D/full made first (mknod needs root)
    };
    // Exit code 2 goes with a refused command line, 1 with output that failed. Passing the ulimit
    // raises SIGXFSZ, which ends a process by default, so the first case needs a program that does
    // not leave it at that. %D/./old.dib defeats a plain comparison of path text. In the last case
    // the PNG's failure must leave new.dib absent and old.dib at 3 bytes.
    const Case cases[] = {
        {"under a file-size limit", "ulimit -f 5; %B %D/new.dib", 1,
         "bezelgen: cannot write %D/new.dib: File too large"},
        {"a PNG into a missing folder", "%B %D/new.dib --png %D/nodir/x.png", 1,
         "bezelgen: cannot write --png %D/nodir/x.png: no folder %D/nodir"},
        {"the PNG onto the DIB", "%B %D/old.dib --png %D/old.dib", 2,
         "bezelgen: --png %D/old.dib: the same file as the resource file %D/old.dib"},
        {"the .bmp onto the DIB", "%B %D/old.dib --bmp-file %D/./old.dib", 2, "the same file as the resource file"},
        {"no resource file", "%B", 2, "bezelgen: no resource file named (see --help)"},
        {"two resource files", "%B %D/a.dib %D/b.dib", 2, "bezelgen: one resource file only"},
        {"an option without its value", "%B %D/new.dib --png", 2, "bezelgen: --png needs a value"},
        {"an empty value", "%B %D/new.dib --png ''", 2, "bezelgen: --png: an empty value"},
        {"an unknown option", "%B %D/new.dib --frobnicate", 2,
         "bezelgen: unknown option \"--frobnicate\" (see --help)"},
        {"a resource file that is a folder", "%B %D", 2, "it is a folder"},
        {"a new resource file and a full PNG", "%B %D/new.dib --bmp-file %D/old.dib --png %D/full", 1,
         "bezelgen: cannot write %D/full: No space left on device", true},
    };
    for (const Case& c : cases) {
        Scratch dir;
        std::ofstream(dir.path + "/old.dib") << "old";
        // Device 1, 7 is Linux's /dev/full, where writes fail for lack of space. The node must
        // exist before the listing is taken, as it is part of it.
        if (c.fullDevice && mknod((dir.path + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) continue;
        const std::string before = dir.listing();
        const std::string errPath = dir.path + ".err";  // beside the folder, not in it
        std::string command = "(" + c.command + ") 2>'" + errPath + "'";
        // The search resumes behind the inserted text, so a path that itself holds the mark is not
        // replaced again and again.
        for (const auto& [mark, text] :
             {std::pair{std::string("%B"), "'" + std::string(BEZELGEN_PATH) + "'"}, {"%D", dir.path}})
            for (size_t at = command.find(mark); at != std::string::npos; at = command.find(mark, at + text.size()))
                command.replace(at, mark.size(), text);
        // Double quotes hold the command for the inner sh, so the table's commands may use single
        // quotes but no double ones, and a $ would be expanded early.
        const int status = std::system(("sh -c \"" + command + "\"").c_str());
        const std::string err = readText(errPath);
        std::filesystem::remove(errPath);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << c.name << ": " << status << " " << err;
        std::string message = c.message;
        for (size_t at = message.find("%D"); at != std::string::npos; at = message.find("%D", at + dir.path.size()))
            message.replace(at, 2, dir.path);
        EXPECT_NE(err.find(message), std::string::npos) << c.name << ": " << err;
        // Exactly one line: the first newline is the last character. With empty stderr both sides
        // are npos and this passes, so the check above is the one that catches silence.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << c.name << ": " << err;
        EXPECT_EQ(dir.listing(), before) << c.name;
    }
}

TEST(BezelgenProgram, HelpIsNoError) {
    Scratch dir;
    EXPECT_EQ(std::system(("'" + std::string(BEZELGEN_PATH) + "' --help >'" + dir.path + "/help'").c_str()), 0);
    EXPECT_EQ(readText(dir.path + "/help").rfind("usage: bezelgen OUT.dib", 0), 0u);
}

TEST(BezelgenProgram, KeepsTheModeOfAFileItReplaces) {
    Scratch dir;
    const std::string path = dir.path + "/bezel.dib";
    std::ofstream(path) << "old";
    // Owner-only, unlike what a new file gets under the usual umask, so a replacement that did not
    // carry the mode over would show.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_EQ(std::system(("'" + std::string(BEZELGEN_PATH) + "' " + path).c_str()), 0);
    // Shows that the file was really replaced; the mode of an untouched file would prove nothing.
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(kDibSize));
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(BezelgenProgram, RefusesAMissingOutputPath) {
    // Accepts any failure; the table above holds this case to exit code 2 and its message.
    EXPECT_NE(std::system((std::string("\"") + BEZELGEN_PATH + "\" 2>/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace oxr::bezelgen
