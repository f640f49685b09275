// Every record that the host reaches from Linkage lies in the module's
// writable data: the host reads the records in place and writes the fields
// that are its own, so none may stand in read-only data or code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hostkit/module_file.h"
#include "hostkit/record_walk.h"
#include "support/module_sections.h"
#include "support/recording_host.h"

namespace oxr::test {
namespace {

using hostkit::walkElementTree;

struct Reached {
    std::string what;
    const void* address;
};

// The records a host reaches from the two exports, after an install has
// handed it the click-area list.
std::vector<Reached> recordsReachedFromLinkage(const hostkit::ModuleFile& module, const RecordingHost& host) {
    std::vector<Reached> reached = {{"Linkage", &module.linkage()}, {"ImportTable", &module.imports()}};
    GaugeDescriptorRecord* const gauge = module.linkage().gaugeTable[0];
    reached.push_back({"gauge descriptor", gauge});
    reached.push_back({"gauge name", gauge->name});
    ElementHeader* const* const list = gauge->elementList;
    reached.push_back({"element list", list});
    walkElementTree(list[0], [&](ElementHeader& element, int depth) {
        const std::string at = "element at depth " + std::to_string(depth);
        reached.push_back({at, &element});
        ElementHeader* const* const next = element.nextElements;
        if (next != nullptr) reached.push_back({at + ", its next elements", next});
        const FailureRule* const rules = element.failureRules;
        if (rules != nullptr) reached.push_back({at + ", its failure list", rules});
    });
    reached.push_back({"click-area list", host.clickList()});
    return reached;
}

TEST(ModuleRecords, EveryRecordReachedFromLinkageLiesInWritableData) {
    const hostkit::ModuleFile module(OXR_MODULE_PATH);
    ASSERT_EQ(module.error(), "");
    {
        auto host = std::make_unique<RecordingHost>(&module.linkage(), &module.imports());
        host->install();
        ASSERT_NE(host->clickList(), nullptr);
        const std::vector<Reached> reached = recordsReachedFromLinkage(module, *host);
        EXPECT_EQ(reached.size(), 10u);  // the exports, descriptor, name, list, two elements and their lists
        for (const Reached& r : reached) {
            EXPECT_TRUE(liesInWritableData(module.handle(), r.address)) << r.what << " at " << r.address;
        }
        // The check itself tells code from data.
        const GaugeWordCallback install = module.gauge().install;
        EXPECT_FALSE(liesInWritableData(module.handle(), reinterpret_cast<const void*>(install)));
        host->kill();
    }
}

}  // namespace
}  // namespace oxr::test
