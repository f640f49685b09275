// The limit on what one run draws, for sizes up to a face that spans twice
// the 32-bit range: refused, with no product of two large sides overflowing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "common/tool_error.h"
#include "gaugehost/preflight_checks.h"

namespace oxr::gaugehost {
namespace {

TEST(PictureSize, PicturesPastTheLimitAreRefusedWhateverTheirSides) {
    constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();
    struct Case {
        int64_t width, height;
        bool refused;
    };
    const Case cases[] = {
        {152, 59, false},
        {kMaxPicturePixels, 1, false},
        {1, kMaxPicturePixels, false},
        {kMaxPicturePixels, 2, true},
        {kMaxPicturePixels + 1, 0, true},  // a side alone past the limit
        {0, 0, false},
        {2 * kMax32, 2 * kMax32, true},  // the far corner of the module's range
        {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max(), true},
    };
    for (const Case& c : cases) {
        bool refused = false;
        try {
            checkPictureSize("the gauge's face", c.width, c.height);
        } catch (const tools::ToolError& e) {
            refused = true;
            EXPECT_EQ(std::string(e.what()), "the gauge's face of " + std::to_string(c.width) + " x " +
                                                 std::to_string(c.height) + " pixels, more than the limit of " +
                                                 std::to_string(kMaxPicturePixels));
        }
        EXPECT_EQ(refused, c.refused) << c.width << " x " << c.height;
    }
}

}  // namespace
}  // namespace oxr::gaugehost
