// Every PNG the desk host draws of two flights, byte for byte the committed
// digests (data/picture_digests.txt says how they were made): the built-in
// flight's frames, final frame and sheet at scale 2, and those of a flight
// whose readouts take every form at scale 1. A glyph a pixel off, a colour
// or a caption changed shows as the file whose digest differs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "test_support.h"

namespace oxr::gaugehost {
namespace {

using test::ScratchDirectory;

// "digest  name" lines as sha256sum writes them; lines starting with '#' left out.
std::map<std::string, std::string> digestsOf(const std::string& text) {
    std::map<std::string, std::string> digests;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t gap = line.find("  ");
        digests[line.substr(gap + 2)] = line.substr(0, gap);
    }
    return digests;
}

TEST(PictureDigests, FramesSheetAndFinalFrameAreTheCommittedBytes) {
    ScratchDirectory dir;
    std::filesystem::copy_file(test::kTestDataDir + "/every_readout_profile.csv",
                               dir.file("every_readout_profile.csv"));
    // Run in the scratch folder: the sheet's title names the profile as given.
    const std::string gaugehost = "'" + test::kGaugehostPath + "' --module '" + test::kModulePath + "'";
    const std::string command =
        "cd '" + dir.path() + "' && mkdir builtin every && " + gaugehost +
        " --frames builtin/frames --png builtin/final.png --sheet builtin/sheet.png --scale 2 >/dev/null && " +
        gaugehost +
        " --profile every_readout_profile.csv --rate 1 --every 1 --frames every/frames --png every/final.png"
        " --sheet every/sheet.png >/dev/null && find builtin every -name '*.png' | sort | xargs sha256sum >digests";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const auto expected = digestsOf(test::readText(test::kTestDataDir + "/picture_digests.txt"));
    const auto drawn = digestsOf(test::readText(dir.file("digests")));
    ASSERT_GT(expected.size(), 70u);
    for (const auto& [name, digest] : expected) {
        const auto found = drawn.find(name);
        ASSERT_NE(found, drawn.end()) << name << " was not drawn";
        EXPECT_EQ(found->second, digest) << name << " differs from the committed bytes";
    }
    EXPECT_EQ(drawn.size(), expected.size()) << "pictures drawn that have no committed digest";
}

}  // namespace
}  // namespace oxr::gaugehost
