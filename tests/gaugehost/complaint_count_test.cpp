// The desk panel's complaints about the gauge's calls: the same complaint
// about the same call counted with where it first came, a bounded number of
// lines however many kinds and tokens, and the rest counted in one more.
#include <gtest/gtest.h>

#include "gaugehost/desk_run.h"
#include "gaugehost/dib_bitmap.h"
#include "gaugehost/panel_host.h"
#include "test_support.h"

namespace oxr::gaugehost {
namespace {

using oxr::hostkit::Misbehaviour;

TEST(Complaints, CountedByKindAndTokenWithWhereTheyFirstCame) {
    oxr::hostkit::ModuleFile module{test::kModulePath};
    PanelHost host(module);
    host.addBitmapResource(kBezelResourceId, loadDibFile(test::kBezelPath));
    host.misbehaved({Misbehaviour::UninstalledClickList});
    host.start(1);
    for (int update = 0; update < 5; ++update) {
        host.panelUpdate();
        // Tokens 0 to 19 after every update from the third on, told as of the
        // update that follows (as a click is); token 5 twice each time.
        for (int32_t token = 0; update >= 2 && token < 20; ++token)
            host.misbehaved({Misbehaviour::UnregisteredRead, token});
        if (update >= 2) host.misbehaved({Misbehaviour::UnregisteredRead, 5});
    }
    host.stop();
    host.misbehaved({Misbehaviour::ForeignDescriptor});

    const std::vector<std::string> lines = host.complaints();
    ASSERT_EQ(lines.size(), PanelHost::kMostComplaintKinds + 1);
    EXPECT_EQ(lines[0], "registerClickArea: list was not installed, while starting");
    EXPECT_EQ(lines[1], "readVariable: token 0 read before registerVariable, 3 times, first at update 3");
    EXPECT_EQ(lines[6], "readVariable: token 5 read before registerVariable, 6 times, first at update 3");
    EXPECT_EQ(lines[15], "readVariable: token 14 read before registerVariable, 3 times, first at update 3");
    // Tokens 15 to 19, three times each, and the descriptor once.
    EXPECT_EQ(lines[16], "16 more calls that a panel would not expect, of kinds or tokens beyond the 16 told");
}

}  // namespace
}  // namespace oxr::gaugehost
