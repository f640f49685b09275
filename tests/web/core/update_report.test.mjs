// The page's log rows, as the desk host writes them (tests/gaugehost/report_format_test.cpp
// holds the same cases): one line per update whatever the readout holds, the
// darkness and the clicks of each update.
import assert from "node:assert/strict";
import {test} from "node:test";

import {clicksText, kLogHeader, logRow, readoutField} from "../../../web/core/flight/update_report.js";
import {kLeftClick, kRightClick} from "../../../web/core/host/records.js";

const kFlowWords = {
    low: 0,
    high: 0
};  // 0.0

test("any readout is one quoted field of printable characters", () => {
    for (const [readout, field] of [
             ["A,\n\"\x1B", "\"A,\\x0A\"\"\\x1B\""],
             ["\"\"", "\"\"\"\"\"\""],
             ["a\\x41", "\"a\\x5Cx41\""],
             ["\r\t\x7F\x80\xB0\xFF", "\"\\x0D\\x09\\x7F\\x80\\xB0\\xFF\""],
             ["  457 \xA3M", "\"  457 \\xA3M\""],
             ["\u0663\u{1F600}", "\"\\u{663}\\u{1F600}\""],
    ]) {
        assert.equal(readoutField(readout), field, JSON.stringify(readout));
        assert.equal(
            logRow({ time: 0, readout, colour: 0xff, totalFlowWords: kFlowWords, textShown: true }),
            `0.000,${field},red,unknown,0.0000,0,\n`);
    }
});

test("a row says when the readout is dark and which clicks came before it", () => {
    assert.equal(kLogHeader, "time,readout,colour,mode,total_flow,dark,clicks\n");
    for (const [clicks, text] of [
             [[], ""],
             [[{ eventWord: kLeftClick, count: 1 }], "left"],
             [[{ eventWord: kRightClick }], "right"],
             [
                 [{ eventWord: kLeftClick, count: 1 }, { eventWord: kLeftClick, count: 2 }, { eventWord: kRightClick }],
                 "left*3 right"
             ],
             [[{ eventWord: kRightClick, count: 4000000000 }], "right*4000000000"],
             [[{ eventWord: 0x1234 }, { eventWord: kLeftClick }], "0x00001234 left"],
    ]) {
        assert.equal(clicksText(clicks), text);
        assert.equal(
            logRow(
                { time: 1, readout: "21.0 GPH", colour: 0xff, totalFlowWords: kFlowWords, textShown: false, clicks }),
            `1.000,"21.0 GPH",red,FuelFlow,0.0000,1,${text}\n`);
    }
    assert.equal(
        logRow({ time: 1, readout: "", colour: 0xff, totalFlowWords: kFlowWords }),
        "1.000,\"\",red,unknown,0.0000,0,\n", "a report without textShown or clicks");
});
