// What the host takes from its helper, the result channel's records and the
// progress block's values, each checked: the host's own pass, anything else
// is told as the module's doing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gaugehost/helper_channel.h"
#include "gaugehost/helper_progress.h"
#include "gaugehost/module_call_timer.h"

namespace oxr::gaugehost {
namespace {

// One record as it travels: a kind byte, a four-byte length in the machine's own byte order, then
// the text. An empty text still gives the five header bytes, so a done record is `D` and four zero
// bytes.
std::string record(char kind, const std::string& text) {
    const auto size = static_cast<uint32_t>(text.size());
    std::string bytes(1, kind);
    return bytes.append(reinterpret_cast<const char*>(&size), sizeof size).append(text);
}

// The zero byte parts key from value, and the record's length covers both: `frames` and `40` make
// 9 bytes of text.
std::string result(const std::string& key, const std::string& value) { return record('R', key + '\0' + value); }

// 40 is the highest count accepted for `frames`, which is why the cases below send 41 to fail.
// `kTextResult` marks `font` as free text, with no range to check.
const std::vector<ExpectedResult> kExpected = {{"frames", 40}, {"font", kTextResult}};
// A complete ending: both expected results, then done. A result added to `kExpected` must be added
// here too, or done comes too early.
const std::string kWholeEnd = result("frames", "40") + result("font", "Liberation Mono 22 px") + record('D', "");

TEST(HelperChannel, TheHostsOwnRecordsPassInAnyPieces) {
    const std::string bytes = record('W', "a warning") + kWholeEnd;
    // Pieces of 1 and 3 bytes split the five-byte header itself, so the reader must keep a
    // half-read length between calls. Pieces of 7 end exactly where the 14-byte warning record
    // ends, and leave a last piece of one byte from the 64.
    for (const size_t piece : {bytes.size(), size_t{1}, size_t{3}, size_t{7}}) {
        ChannelReader reader(kExpected);
        for (size_t at = 0; at < bytes.size(); at += piece)
            ASSERT_TRUE(reader.take(bytes.data() + at, std::min(piece, bytes.size() - at))) << reader.fault();
        EXPECT_TRUE(reader.done()) << piece;
        EXPECT_FALSE(reader.cutShort()) << piece;
        EXPECT_EQ(reader.warnings(), std::vector<std::string>{"a warning"});
        EXPECT_EQ(reader.results()[1].second, "Liberation Mono 22 px");
    }
}

TEST(HelperChannel, AnyOtherRecordIsAFault) {
    std::string warnings;
    // `<=` makes one warning more than the limit, so the last record is the one refused.
    for (size_t i = 0; i <= kMostWarnings; ++i) warnings += record('W', "again");
    // Each case breaks one rule. The 4 GiB case is a bare header, so the length must be refused
    // before any text arrives. The lone `W` after done shows that a single byte is already too
    // much, without waiting for a whole record.
    const struct {
        const char* name;
        std::string bytes;
        std::string fault;
    } cases[] = {
        {"a kind the host never sends", record('X', ""), "a record of a kind the host never sends"},
        {"a usage failure", record('U', "gaugehost: --rate: forged usage"), "a record of a kind the host never sends"},
        {"a failure of 1025 bytes", record('E', std::string(1025, 'e')), "a record longer than the host sends"},
        {"a warning of 5000 bytes", record('W', std::string(5000, 'w')), "a record longer than the host sends"},
        {"a length of 4 GiB", std::string("E\xFF\xFF\xFF\xFF"), "a record longer than the host sends"},
        {"a done record with bytes", record('D', "x"), "a record longer than the host sends"},
        {"more warnings than the host sends", warnings, "more warnings than the host sends"},
        {"a result without a key", record('R', "frames"), "a result without its key"},
        {"a result the host never sends", result("lines", "3"), "a result the host never sends"},
        {"a result twice", result("font", "a") + result("font", "b"), "a result sent twice"},
        {"a count beyond the flight's", result("frames", "41"), "a count out of range"},
        {"a count that is no number", result("frames", "4x"), "a count out of range"},
        {"a count with a sign", result("frames", "-1"), "a count out of range"},
        {"a count with a leading zero", result("frames", "07"), "a count out of range"},
        {"a count of 30 digits", result("frames", std::string(30, '9')), "a count out of range"},
        {"done before every result", result("frames", "1") + record('D', ""), "done before every result"},
        {"a byte after done", kWholeEnd + "W", "a record after the last"},
        {"a record after a failure", record('E', "cannot write") + record('W', "late"), "a record after the last"},
    };
    for (const auto& c : cases) {
        ChannelReader reader(kExpected);
        EXPECT_FALSE(reader.take(c.bytes.data(), c.bytes.size())) << c.name;
        // This must stop the test on null: the next line compares with a `std::string`, which
        // cannot be made from a null pointer.
        ASSERT_NE(reader.fault(), nullptr) << c.name;
        EXPECT_EQ(reader.fault(), c.fault) << c.name;
        // The same reader is used again, and even a byte that starts a known kind must be refused.
        EXPECT_FALSE(reader.take("D", 1)) << c.name << ": a fault is for good";
    }
}

TEST(HelperProgress, ABlockOutOfRangeOrOrderIsAFault) {
    constexpr int64_t kUpdates = 37;
    // The phase stands on both sides of the update count, so a copy can show a phase that changed
    // while it was being taken. The phases are stored as plain integers, which lets the cases
    // below hold values outside the enumeration.
    const auto at = [](HelperPhase before, int64_t updates, HelperPhase after, uint64_t calls) {
        return ProgressCopy{static_cast<int32_t>(before), updates, static_cast<int32_t>(after), calls};
    };
    // The last good copy that the cases are compared with: 17 of 37 updates done, and 70 calls.
    const ProgressCopy flying = at(HelperPhase::Flying, 17, HelperPhase::Flying, 70);
    // Going from `Flying` to `Stopping` within one copy passes, since the phase moved forward;
    // from `Flying` to `Starting` is a fault without looking at the earlier copy.
    const struct {
        const char* name;
        ProgressCopy now;
        const char* fault;  // null: the host could have written it
    } cases[] = {
        {"an update later", at(HelperPhase::Flying, 18, HelperPhase::Flying, 71), nullptr},
        {"stopping", at(HelperPhase::Flying, 37, HelperPhase::Stopping, 160), nullptr},
        {"finished", at(HelperPhase::Finishing, 37, HelperPhase::Finishing, 164), nullptr},
        {"a phase of -1", at(HelperPhase::Flying, 17, HelperPhase{-1}, 70), "a phase the host has not"},
        {"a phase of 5", at(HelperPhase::Flying, 17, HelperPhase{5}, 70), "a phase the host has not"},
        {"back to starting", at(HelperPhase::Flying, 17, HelperPhase::Starting, 70), "a phase gone back"},
        {"more updates than the flight", at(HelperPhase::Flying, 38, HelperPhase::Flying, 70),
         "more updates than the flight has"},
        {"fewer updates", at(HelperPhase::Flying, 16, HelperPhase::Flying, 70), "fewer updates than before"},
        {"finished at update 17", at(HelperPhase::Finishing, 17, HelperPhase::Finishing, 70),
         "finished before every update"},
        {"fewer calls", at(HelperPhase::Flying, 17, HelperPhase::Flying, 69), "fewer calls than before"},
    };
    for (const auto& c : cases) {
        const char* fault = progressFault(c.now, flying, kUpdates);
        // `EXPECT_STREQ` takes two null pointers as equal, so the cases without a fault need no
        // branch of their own.
        EXPECT_STREQ(fault, c.fault) << c.name;
    }
    // Checked against a default copy, the state before anything was reported; one update is too
    // many while the phase is still `Loading` or `Starting`.
    EXPECT_STREQ(progressFault(at(HelperPhase::Loading, 1, HelperPhase::Starting, 1), ProgressCopy{}, kUpdates),
                 "updates before the flight");
    EXPECT_EQ(finishedFault(at(HelperPhase::Finishing, 37, HelperPhase::Finishing, 164), kUpdates), nullptr);
    EXPECT_STREQ(finishedFault(flying, kUpdates), "a done record before the flight's end");
    // The call count goes up on entering the module and again on leaving it, so an odd count means
    // a call is still open: 164 passes, 165 does not.
    EXPECT_STREQ(finishedFault(at(HelperPhase::Finishing, 37, HelperPhase::Finishing, 165), kUpdates),
                 "a done record from inside the module");
}

// A block that reads the same phase on both sides of its updates is still
// checked against the last copy that passed: a phase below that one went back.
TEST(HelperProgress, APhaseBelowTheLastGoodCopysIsAFault) {
    const auto at = [](HelperPhase phase, int64_t updates, uint64_t calls) {
        return ProgressCopy{static_cast<int32_t>(phase), updates, static_cast<int32_t>(phase), calls};
    };
    // Updates and calls are equal in `before` and `now`, which leaves the phase as the sole reason
    // for a fault.
    const struct {
        const char* name;
        ProgressCopy before, now;
    } cases[] = {
        {"stopping, then flying", at(HelperPhase::Stopping, 37, 160), at(HelperPhase::Flying, 37, 160)},
        {"finishing, then stopping", at(HelperPhase::Finishing, 37, 164), at(HelperPhase::Stopping, 37, 164)},
        {"flying, then starting", at(HelperPhase::Flying, 17, 70), at(HelperPhase::Starting, 17, 70)},
        {"starting, then loading", at(HelperPhase::Starting, 0, 1), at(HelperPhase::Loading, 0, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(progressFault(c.now, c.before, 37), "a phase gone back") << c.name;
        // An unchanged copy must pass, since the host may look twice before the helper moves on.
        EXPECT_EQ(progressFault(c.before, c.before, 37), nullptr) << c.name << ": the same copy again";
    }
}

TEST(HelperChannel, TheHostsLongestFailurePasses) {
    ChannelReader reader(kExpected);
    // The limit is inclusive. A failure record is a valid message, so `take` succeeds and
    // `failed()` reports it, with no results or done record needed first.
    const std::string bytes = record('E', std::string(kLongestFailure, 'e'));
    EXPECT_TRUE(reader.take(bytes.data(), bytes.size())) << reader.fault();
    EXPECT_TRUE(reader.failed());
}

TEST(CallTimer, EachCallIsTimedFromItsOwnStampedStart) {
    // Times in milliseconds of one clock; patience 1000.
    constexpr int64_t kMs = 1'000'000;
    // An odd count puts the copy inside a call, an even one outside; the stamp is turned into
    // nanoseconds.
    const auto inCall = [](uint64_t calls, int64_t startMs) {
        ProgressCopy copy;
        copy.moduleCalls = calls;
        copy.callStart = startMs * kMs;
        return copy;
    };
    // The start used is the stamp, held between the previous look and the present one. A stamp of
    // 5000 first seen at 100 counts from 100, so at 1050 there are 50 ms left. A stamp of 0 for a
    // call first seen at 600, after a look at 500, counts from 500, so at 1400 there are 100 left.
    // Exactly 1000 ms is not yet overdue, hence the expected 51 and 101.
    const struct {
        const char* name;
        std::vector<std::pair<ProgressCopy, int64_t>> looks;  // a copy and the host's time of it, in ms
        bool overdue;                                         // at the last look
        int64_t untilOverdue;                                 // ms after the last look, -1 for no call timed
    } cases[] = {
        {"a call just under the patience", {{inCall(1, 10), 20}, {inCall(1, 10), 1010}}, false, 1},
        {"a call just over it, seen late", {{inCall(1, 10), 900}, {inCall(1, 10), 1011}}, true, 1},
        {"a new call: timed afresh", {{inCall(1, 50), 100}, {inCall(3, 900), 950}, {inCall(3, 900), 1500}}, false, 401},
        {"out of the module", {{inCall(1, 0), 100}, {inCall(2, 0), 1500}}, false, -1},
        {"a stamp after the look: now", {{inCall(1, 5000), 100}, {inCall(1, 5000), 1050}}, false, 51},
        {"a stamp before the last look: that look",
         {{inCall(2, 0), 500}, {inCall(3, 0), 600}, {inCall(3, 0), 1400}},
         false,
         101},
    };
    for (const auto& c : cases) {
        CallTimer timer(1000 * kMs, 0);
        // The looks must go in by time, because each one sets the earliest start that the next
        // call may claim.
        for (const auto& [copy, ms] : c.looks) timer.look(copy, ms * kMs);
        const int64_t last = c.looks.back().second * kMs;
        EXPECT_EQ(timer.overdue(last), c.overdue) << c.name;
        const int64_t until = timer.untilOverdue(last);
        // Rounds up to whole milliseconds, so a remainder of one nanosecond reads as 1 and not 0;
        // any negative value becomes -1, for no call being timed.
        EXPECT_EQ(until < 0 ? -1 : (until + kMs - 1) / kMs, c.untilOverdue) << c.name;
    }
}

}  // namespace
}  // namespace oxr::gaugehost
