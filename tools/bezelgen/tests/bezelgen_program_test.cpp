// The built bezelgen program: what it writes is what the library draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bezel_test_support.h"
#include "dib_writer.h"

namespace bezel::test {
namespace {

// A file that cannot be opened gives an empty vector, so a missing output fails the comparisons
// below instead of throwing.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BezelgenProgram, WritesTheResourceFileAndReviewPng) {
    const std::string dir = BEZEL_TEST_OUTPUT_DIR;
    const std::string resourcePath = dir + "/program_test_bezel.dib";
    const std::string bmpPath = dir + "/program_test_bezel.bmp";
    const std::string pngPath = dir + "/program_test_bezel_4x.png";
    // The quotes keep paths with spaces whole when the shell splits the command.
    const std::string command = std::string("\"") + BEZELGEN_PATH + "\" \"" + resourcePath + "\" --bmp-file \"" +
                                bmpPath + "\" --png \"" + pngPath + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // The expected bytes are drawn in this process, so the test needs no stored picture.
    std::vector<uint8_t> expected(kDibSize);
    writeDib(picture(), expected.data());
    EXPECT_EQ(readFile(resourcePath), expected);

    const std::vector<uint8_t> bmp = readFile(bmpPath);
    // Stops the test on a wrong size, because std::equal below does not check the length of its
    // second range.
    ASSERT_EQ(bmp.size(), static_cast<size_t>(kBmpFileSize));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bmp.begin() + kFileHeaderSize));

    const std::vector<uint8_t> png = readFile(pngPath);
    const std::vector<uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature takes 8 bytes, the chunk length and type 8, width and height 8: 24 bytes must
    // exist before they are indexed.
    ASSERT_GE(png.size(), 24u);
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    // IHDR width and height, big-endian: four times the picture.
    EXPECT_EQ((png[16] << 24) | (png[17] << 16) | (png[18] << 8) | png[19], 4 * kWidth);
    EXPECT_EQ((png[20] << 24) | (png[21] << 16) | (png[22] << 8) | png[23], 4 * kHeight);
}

// Without arguments parseArguments throws a usage error, which must reach the shell as a non-zero
// status.
TEST(BezelgenProgram, RefusesAMissingOutputPath) {
    EXPECT_NE(std::system((std::string("\"") + BEZELGEN_PATH + "\" 2>/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace bezel::test
