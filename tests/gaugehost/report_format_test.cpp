/*
 * Pins the exact text the desk host reports for a run: log rows and display lines built from one
 * update record, contact sheet captions and dimensions, and the progress bar. The record's readout
 * gives the mode name, its colour value the colour name and its click runs the last column of the
 * row. Each case compares returned strings or sizes, so no module is loaded and no picture drawn.
 */
#include <gtest/gtest.h>

#include "abi/click_area_records.h"
#include "gaugehost/contact_sheet.h"
#include "gaugehost/progress_bar.h"
#include "gaugehost/update_report.h"

namespace oxr::gaugehost {
namespace {

TEST(UpdateReport, NamesModesAndColours) {
    const std::pair<const char*, const char*> modes[] = {
        {"21.0 GPH", "FuelFlow"},    {"---- GPM", "FuelPerMile"}, {"  457 NM", "Range"}, {"----- NM", "Range"},
        {"$2.26 PM", "CostPerMile"}, {"$---- PM", "CostPerMile"}, {"", "unknown"},       {"2.26 PM", "unknown"},
    };
    // The unit at the end decides the mode, so dashes in place of digits still name it; cost also
    // needs its leading dollar sign, without which "2.26 PM" is unknown.
    for (const auto& [readout, mode] : modes) EXPECT_STREQ(modeOfReadout(readout), mode) << readout;
    EXPECT_EQ(colourName(0x0000FF), "red");
    EXPECT_EQ(colourName(0x00F54B), "green");
    EXPECT_EQ(colourName(0x5C5C5C), "#5C5C5C");
    // The value holds red in its low byte and blue in its high one, while the text is written red
    // first, so 0xFF0000 comes out as #0000FF.
    EXPECT_EQ(colourName(0xFF0000), "#0000FF");
}

TEST(UpdateReport, LogRowKeepsTheReadoutsBlanks) {
    EXPECT_EQ(logRow({12.5, "  457 NM", 0xF54B, 21.0, true}), "12.500,\"  457 NM\",green,Range,21.0000,0,\n");
}

// Neighbouring runs of the same event are added together, 1 + 2 left clicks giving "left*3", and a
// count of one is left bare. The count must stay unsigned: 4000000000 does not fit a signed 32-bit
// integer. The flag is inverted on its way out, a readout not shown being logged as 1.
TEST(UpdateReport, LogRowSaysWhenTheReadoutIsDarkAndWhichClicksCameBefore) {
    const std::pair<std::vector<ClickRun>, const char*> cases[] = {
        {{}, ""},
        {{{oxr::LeftClick, 1}}, "left"},
        {{{oxr::RightClick, 1}}, "right"},
        {{{oxr::LeftClick, 1}, {oxr::LeftClick, 2}, {oxr::RightClick, 1}}, "left*3 right"},
        {{{oxr::RightClick, 4000000000u}}, "right*4000000000"},
        {{{0x00001234u, 1}, {oxr::LeftClick, 1}}, "0x00001234 left"},
    };
    for (const auto& [clicks, text] : cases) {
        EXPECT_EQ(clicksText(clicks), text);
        EXPECT_EQ(logRow({1, "21.0 GPH", 0xFF, 21.0, false, clicks}),
                  std::string("1.000,\"21.0 GPH\",red,FuelFlow,21.0000,1,") + text + "\n");
    }
}

TEST(UpdateReport, AnyReadoutIsOneQuotedFieldOfPrintableBytes) {
    // What a module may write into its buffer: quotes, line ends, escapes,
    // the backslash, bytes past ASCII; each becomes one field of one line.
    const std::pair<std::string, const char*> cases[] = {
        {"A,\n\"\x1B", "\"A,\\x0A\"\"\\x1B\""},
        {"\"\"", "\"\"\"\"\"\""},
        {"a\\x41", "\"a\\x5Cx41\""},
        {"\r\t\x7F\x80\xB0\xFF", "\"\\x0D\\x09\\x7F\\x80\\xB0\\xFF\""},
        {"  457 \xA3M", "\"  457 \\xA3M\""},
    };
    for (const auto& [readout, field] : cases) {
        EXPECT_EQ(readoutField(readout), field) << readout;
        const std::string row = logRow({0, readout, 0xFF, 0, true});
        EXPECT_EQ(row, "0.000," + std::string(field) + ",red,unknown,0.0000,0,\n");
        const std::string line = displayLine({0, readout, 0xFF, 0, true});
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
        EXPECT_EQ(line.find('\x1B'), std::string::npos) << line;
    }
}

TEST(UpdateReport, HugeValuesStayOneWholeLine) {
    // 1e200 has 201 digits before the point: more than any fixed line buffer held.
    const std::string row = logRow({1e9, "**** GPH", 0xFF, 1e200, true});
    EXPECT_EQ(row.size(), 1 + row.find('\n'));
    // Searching backwards from position 0 can match only at the start, so this tests the row's
    // prefix; the next check shows that the tail survived too.
    EXPECT_EQ(row.rfind("1000000000.000,\"**** GPH\",red,FuelFlow,99999999999999996973", 0), 0u) << row;
    EXPECT_EQ(row.substr(row.size() - 9), ".0000,0,\n");
    const std::string line = displayLine({-1e300, "**** GPH", 0xFF, -1e200, false});
    EXPECT_EQ(line.size(), 1 + line.find('\n'));
    EXPECT_NE(line.find("GPH total  (not drawn: electrical failure)\n"), std::string::npos) << line;
}

TEST(ContactSheet, CaptionsAndColumns) {
    EXPECT_EQ(timeCaption(0), "0 s");
    EXPECT_EQ(timeCaption(25), "25 s");
    EXPECT_EQ(timeCaption(2.5), "2.5 s");
    EXPECT_EQ(timeCaption(0.25), "0.25 s");
    // Far times short, and nothing shown as "-0".
    EXPECT_EQ(timeCaption(1e300), "1e+300 s");
    // At two decimals this would round to a negative zero.
    EXPECT_EQ(timeCaption(-0.004), "0 s");
    EXPECT_EQ(timeCaption(-0.25), "-0.25 s");
    EXPECT_EQ(sheetColumns(1, 160, 80), 1);
    EXPECT_EQ(sheetColumns(35, 160, 80), 5);
    EXPECT_EQ(sheetColumns(2, 100, 100), 2);
    // The size the limits are checked against is the size composed.
    const SheetSize size = contactSheetSize(35, 152, 59, 2, 20, 300);
    // At scale 2 a 152 x 59 picture is 304 x 118; 35 of them in 5 columns need 7 rows, giving 1616
    // x 1122.
    EXPECT_EQ(size.width, 16 + 5 * (304 + 16));
    EXPECT_EQ(size.height, 16 + 20 + 8 + 7 * (118 + 20 + 16));
}

// Progress past the total is held at 100%, and a total of zero reads as 0%.
TEST(ProgressBar, Text) {
    EXPECT_EQ(progressText(0, 10, 10), "[----------]   0%");
    EXPECT_EQ(progressText(5, 10, 10), "[#####-----]  50%");
    EXPECT_EQ(progressText(12, 10, 4), "[####] 100%");
    EXPECT_EQ(progressText(3, 0, 4), "[----]   0%");
}

TEST(ProgressBar, TimeLeftOnceKnown) {
    struct Case {
        double secondsLeft;
        const char* text;
    };
    const Case cases[] = {
        {-1, "[#####-----]  50%"},  // not reckoned yet
        {0, "[#####-----]  50%  0 s left"},
        {59.4, "[#####-----]  50%  59 s left"},
        {59.6, "[#####-----]  50%  1:00 left"},
        {65, "[#####-----]  50%  1:05 left"},
        {7325, "[#####-----]  50%  2:02:05 left"},
        {1e9, "[#####-----]  50%"},  // beyond any sensible reckoning
    };
    // Seconds are rounded before the form is chosen, so 59.6 becomes 1:00 and not "60 s".
    for (const Case& c : cases) EXPECT_EQ(progressText(5, 10, 10, c.secondsLeft), c.text) << c.secondsLeft;
}

}  // namespace
}  // namespace oxr::gaugehost
