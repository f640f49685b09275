// The records as loaded, byte for byte. Each expected record is written from
// its field table: the 32-bit host's byte position, then the one that follows
// from 8-byte addresses; every byte not named is zero.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "face/click_area.h"
#include "face/face_elements.h"
#include "gauge/flight_data.h"
#include "gauge/readout.h"
#include "host/gauge_module.h"
#include "support/gauge_fixture.h"

namespace oxr::testing {
namespace {

// Picks one of the two columns of positions that each expected record is written with.
constexpr bool k32 = sizeof(void*) == 4;

// Builds the expected image of a record and compares it: the constructor fills it with zeros,
// word, address and text write single fields at the position for this build, and matches compares
// every byte, so a stray value in an unnamed field or in padding fails too. The calls chain
// because each returns the object.
class Expected {
public:
    Expected(std::size_t size32, std::size_t size64) : bytes_(k32 ? size32 : size64, 0) {}
    Expected& word(std::size_t at32, std::size_t at64, uint32_t value) {
        return put(k32 ? at32 : at64, &value, sizeof value);
    }
    // Writes 4 or 8 bytes, which is why the two positions drift apart after each address in a
    // record.
    Expected& address(std::size_t at32, std::size_t at64, const void* value) {
        return put(k32 ? at32 : at64, &value, sizeof value);
    }
    Expected& text(std::size_t at32, std::size_t at64, const char* value) {
        return put(k32 ? at32 : at64, value, std::strlen(value) + 1);
    }
    template <class Record>
    void matches(const Record& record, const char* name) const {
        // Stops on a size mismatch, because the loop below indexes both buffers by one count.
        ASSERT_EQ(sizeof record, bytes_.size()) << name;
        std::vector<uint8_t> actual(sizeof record);
        std::memcpy(actual.data(), &record, sizeof record);
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i], bytes_[i]) << name << " byte " << i;
        }
    }

private:
    Expected& put(std::size_t at, const void* value, std::size_t size) {
        EXPECT_LE(at + size, bytes_.size());
        std::memcpy(bytes_.data() + at, value, size);
        return *this;
    }
    std::vector<uint8_t> bytes_;
};

template <class Fn>
const void* code(Fn fn) {
    // Function pointers do not convert to const void* by themselves, and address needs that form.
    return reinterpret_cast<const void*>(fn);
}

TEST(Records, ExportsAsLoaded) {
    // The fields are packed: with 8-byte addresses init takes bytes 4 to 11 and deinit starts at
    // 12. The last address stays zero and ends the gauge table.
    Expected(32, 48)
        .word(0, 0, 19)
        .address(4, 4, code(moduleInit))
        .address(8, 12, code(moduleDeinit))
        .address(24, 32, &GaugeDescriptor)
        .matches(Linkage, "Linkage");
    // The address in the first entry is zero until a host fills in its own table.
    Expected(16, 24).word(0, 0, 15).matches(ImportTable, "ImportTable");
}

TEST(Records, GaugeDescriptorAsLoaded) {
    // The seven callbacks stand in a row, 4 or 8 bytes apart, starting at byte 12 or 20.
    Expected(88, 124)
        .word(0, 0, 610)
        .address(4, 4, GaugeDescriptor.name)
        .address(8, 12, GaugeElementList)
        .address(12, 20, code(gaugeQuery))
        .address(16, 28, code(gaugeInstall))
        .address(20, 36, code(gaugeInitialize))
        .address(24, 44, code(gaugeUpdate))
        .address(28, 52, code(gaugeGenerate))
        .address(32, 60, code(gaugeDraw))
        .address(36, 68, code(gaugeKill))
        .word(44, 80, 40)
        .matches(GaugeDescriptor, "GaugeDescriptor");
    const char* const name = GaugeDescriptor.name;
    EXPECT_STREQ(name, "OXR.Frugalyzer");
    EXPECT_EQ(std::strlen(name), 14u);
    Expected(8, 16).address(0, 0, &BezelImage).matches(GaugeElementList, "element list");
}

TEST(Records, BezelImageAsLoaded) {
    Expected(80, 100)
        .word(0, 0, 0)
        .word(4, 4, 4096)
        .address(32, 32, &GaugeDescriptor)
        .address(40, 48, BezelNextElements)
        .word(48, 64, 1)
        .matches(BezelImage, "BezelImage");
    Expected(8, 16).address(0, 0, &ReadoutText).matches(BezelNextElements, "BezelImage.nextElements");
}

TEST(Records, ReadoutTextAsLoaded) {
    // The source variables start at byte 60 and are 28 bytes each, so the tokens fall at 60, 88
    // and 116, the third being zero. A variable's value is 12 bytes in, hence the speed's value at
    // 88 + 12 = 100.
    Expected(312, 336)
        .word(0, 0, 2)
        .word(4, 4, 0xFFFFFFFFu)
        .word(8, 8, 21)
        .word(12, 12, 15)
        .address(32, 32, &GaugeDescriptor)
        .address(44, 56, ReadoutFailureRules)
        .word(48, 64, 6)
        .word(60, 76, 137)
        .word(88, 104, 61)
        .word(116, 132, 0)
        .address(180, 196, code(updateReadout))
        .word(192, 216, 110)
        .word(196, 220, 29)
        .word(208, 232, 255)
        .word(212, 236, 0)
        .word(216, 240, 0x5C5C5C)
        .text(248, 272, "Courier New")
        .word(280, 304, 400)
        .word(284, 308, 1)
        .word(288, 312, 0x25)
        .word(292, 316, 8)
        .matches(ReadoutText, "ReadoutText");
    Expected(24, 24).word(0, 0, 1).word(4, 4, 3).matches(ReadoutFailureRules, "failure rules");
    // The second source variable's value, the primary speed, at byte 100.
    EXPECT_EQ(offsetof(TextElement, sourceVariables) + sizeof(HostVariable) + offsetof(HostVariable, value),
              k32 ? 100u : 116u);
}

TEST(Records, TextBoxIsCentredInTheFace) {
    const int32_t x = ReadoutText.header.position.x, y = ReadoutText.header.position.y;
    const int32_t w = ReadoutText.boxSize.width, h = ReadoutText.boxSize.height;
    EXPECT_EQ(x, 21);
    // The right margin must equal the left: 21 + 110 + 21 makes a face 152 wide, and 15 + 29 + 15
    // makes it 59 high, the size the click area covers.
    EXPECT_EQ(kFaceWidth - (x + w), 21);
    EXPECT_EQ(y, 15);
    EXPECT_EQ(kFaceHeight - (y + h), 15);
}

TEST(Records, ClickAreaListAsLoaded) {
    const std::size_t r32 = 44, r64 = 52;
    Expected expected(4 * r32, 4 * r64);
    for (std::size_t i = 0; i < 4; ++i) {
        // All four entries carry this value, the ending one included, though its other words are
        // zero.
        expected.word(i * r32 + 20, i * r64 + 20, 0xFFFFFFFFu);  // no cursor
    }
    expected.word(0, 0, 1);
    // The one entry with a handler spans the whole face. Its event mask 0xA0000000 joins
    // 0x20000000 and 0x80000000, the two click events.
    expected.word(r32, r64, 2)
        .word(r32 + 12, r64 + 12, 152)
        .word(r32 + 16, r64 + 16, 59)
        .word(r32 + 20, r64 + 20, 5)
        .word(r32 + 28, r64 + 28, 0xA0000000u)
        .address(r32 + 36, r64 + 36, code(onGaugeClick));
    expected.word(2 * r32, 2 * r64, 3);
    expected.matches(ClickAreaList, "ClickAreaList");
}

TEST(Records, HostVariablesCarryTheirTokens) {
    const std::pair<const HostVariable*, int32_t> kRecords[] = {
        {&EngineCountVariable, 267},   {&Engine2FlowVariable, 172},   {&Engine3FlowVariable, 207},
        {&Engine4FlowVariable, 242},   {&FuelQuantity1Variable, 304}, {&FuelQuantity2Variable, 305},
        {&FuelQuantity3Variable, 303}, {&AlternateSpeedVariable, 32},
    };
    for (const auto& [record, token] : kRecords) {
        // The same size on both hosts, and zero apart from the token, so no value is preset before
        // a host supplies one.
        Expected(28, 28).word(0, 0, static_cast<uint32_t>(token)).matches(*record, "HostVariable");
    }
}

TEST(Records, TreeWalkFindsTheBezelThenTheText) {
    std::vector<const ElementHeader*> seen;
    // Depth first, as a host draws: an element, then its nextElements over it.
    auto walk = [&](auto&& self, ElementHeader* const* list) -> void {
        // A null list and a list ended by null both stop the walk; the text element has no list at
        // all.
        for (; list != nullptr && *list != nullptr; ++list) {
            seen.push_back(*list);
            self(self, (*list)->nextElements);
        }
    };
    walk(walk, Linkage.gaugeTable[0]->elementList);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], &BezelImage.header);
    EXPECT_EQ(seen[1], &ReadoutText.header);
    GaugeDescriptorRecord* const end = Linkage.gaugeTable[1];  // a copy: the field is packed
    EXPECT_EQ(end, nullptr);
}

}  // namespace
}  // namespace oxr::testing
