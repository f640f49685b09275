// The records as loaded, byte for byte. Each expected record is written from
// its field table: the 32-bit host's byte position, then the one that follows
// from 8-byte addresses; every byte not named is zero.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gauge/click_handler.h"
#include "gauge/exported_records.h"
#include "gauge/face.h"
#include "gauge/flight_data.h"
#include "gauge/gauge_callbacks.h"
#include "gauge/readout.h"
#include "support/record_tables.h"
#include "unit/gauge_fixture.h"

namespace oxr::test {
namespace {

// Turns a function pointer of any signature into a plain address, so the differing callback types
// can go into one array and be compared as record bytes.
template <class Fn>
const void* code(Fn fn) {
    return reinterpret_cast<const void*>(fn);
}

TEST(Records, ExportsAsLoaded) {
    linkageTable(code(moduleInit), code(moduleDeinit), &GaugeDescriptor).matches(Linkage, "Linkage");
    importTableAsLoaded().matches(ImportTable, "ImportTable");
}

TEST(Records, GaugeDescriptorAsLoaded) {
    // The order is that of the descriptor's callback fields; swapping two entries here would make
    // the comparison fail.
    const void* const callbacks[7] = {code(gaugeQuery),    code(gaugeInstall), code(gaugeInitialize), code(gaugeUpdate),
                                      code(gaugeGenerate), code(gaugeDraw),    code(gaugeKill)};
    // The expected name pointer is taken from the record itself, so this line cannot notice a
    // wrong name. The text is therefore checked on its own below.
    descriptorTable(GaugeDescriptor.name, GaugeElementList, callbacks).matches(GaugeDescriptor, "GaugeDescriptor");
    const char* const name = GaugeDescriptor.name;
    EXPECT_STREQ(name, "OXR.Frugalyzer");
    EXPECT_EQ(std::strlen(name), 14u);
    // Two addresses, the bezel and a closing null: 8 bytes with 4-byte addresses, 16 with 8-byte
    // ones.
    Expected(8, 16).address(0, 0, &BezelImage).matches(GaugeElementList, "element list");
}

TEST(Records, BezelImageAsLoaded) {
    bezelImageTable(&GaugeDescriptor, BezelNextElements).matches(BezelImage, "BezelImage");
    // The text is the bezel's one child, again followed by a null address that ends the list.
    Expected(8, 16).address(0, 0, &ReadoutText).matches(BezelNextElements, "BezelImage.nextElements");
}

TEST(Records, ReadoutTextAsLoaded) {
    readoutTextTable(&GaugeDescriptor, ReadoutFailureRules, code(updateReadout)).matches(ReadoutText, "ReadoutText");
    failureRulesTable().matches(ReadoutFailureRules, "failure rules");
    // The second source variable's value, the primary speed, at byte 100.
    EXPECT_EQ(offsetof(TextElement, sourceVariables) + sizeof(HostVariable) + offsetof(HostVariable, value),
              k32 ? 100u : 116u);
}

// Checks that left and right margins are both 21 and top and bottom both 15. A change to the face
// or box size must keep these equalities or move the position too.
TEST(Records, TextBoxIsCentredInTheFace) {
    const int32_t x = ReadoutText.header.position.x, y = ReadoutText.header.position.y;
    const int32_t w = ReadoutText.boxSize.width, h = ReadoutText.boxSize.height;
    EXPECT_EQ(x, 21);
    EXPECT_EQ(kFaceWidth - (x + w), 21);
    EXPECT_EQ(y, 15);
    EXPECT_EQ(kFaceHeight - (y + h), 15);
}

TEST(Records, ClickAreaListAsLoaded) { clickAreaListTable(code(onGaugeClick)).matches(ClickAreaList, "ClickAreaList"); }

TEST(Records, HostVariablesCarryTheirTokens) {
    // These are the variables that install registers by service call. Engine 1's flow and the
    // primary speed are not among them.
    const std::pair<const HostVariable*, int32_t> kRecords[] = {
        {&EngineCountVariable, 267},   {&Engine2FlowVariable, 172},   {&Engine3FlowVariable, 207},
        {&Engine4FlowVariable, 242},   {&FuelQuantity1Variable, 304}, {&FuelQuantity2Variable, 305},
        {&FuelQuantity3Variable, 303}, {&AlternateSpeedVariable, 32},
    };
    for (const auto& [record, token] : kRecords) {
        // Only the token is named, so the remaining 24 bytes, the value included, are expected to
        // be zero.
        Expected(28, 28).word(0, 0, static_cast<uint32_t>(token)).matches(*record, "HostVariable");
    }
}

TEST(Records, TreeWalkFindsTheBezelThenTheText) {
    std::vector<const ElementHeader*> seen;
    // Depth first, as a host draws: an element, then its nextElements over it.
    auto walk = [&](auto&& self, ElementHeader* const* list) -> void {
        // A null list means an element without children, and a null entry ends a list; the walk
        // must accept both.
        for (; list != nullptr && *list != nullptr; ++list) {
            seen.push_back(*list);
            // The lambda receives itself as an argument because it cannot use its own name while
            // its type is still being deduced.
            self(self, (*list)->nextElements);
        }
    };
    walk(walk, Linkage.gaugeTable[0]->elementList);
    // ASSERT, because the lines below index both entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], &BezelImage.header);
    EXPECT_EQ(seen[1], &ReadoutText.header);
    GaugeDescriptorRecord* const end = Linkage.gaugeTable[1];  // a copy: the field is packed
    EXPECT_EQ(end, nullptr);
}

}  // namespace
}  // namespace oxr::test
