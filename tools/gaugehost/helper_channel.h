// The helper's result channel, a pipe from the child to the watcher: records
// of a kind, a length and that many bytes. The module runs in the child and
// can write into the pipe too, so the watcher checks every record as it
// comes (its kind, its length, its place among the others, a result's key
// and value) and stops at the first that the host does not write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oxr::gaugehost {

enum class RecordKind : char { Warning = 'W', Result = 'R', Failure = 'E', Done = 'D' };

#pragma pack(push, 1)
struct RecordHeader {
    char kind;        // a RecordKind
    uint32_t length;  // bytes after the header
};
#pragma pack(pop)
static_assert(sizeof(RecordHeader) == 5, "a kind byte and a 32-bit length, packed");

// The most the host sends: warnings of a line each, a handful of results,
// one failure message of a line (its paths and excerpts cut as messages cut
// them, so a longer one is none of the host's).
inline constexpr uint32_t kLongestWarning = 4096;
inline constexpr uint32_t kLongestResult = 4096;
inline constexpr uint32_t kLongestFailure = 1024;
inline constexpr size_t kMostWarnings = 64;

// Writes one record whole; a watcher that is gone is not an error here (it
// reports for itself).
void sendRecord(int channel, RecordKind kind, std::string_view text);

// A result the watcher takes: its key, and the largest count it may be, or
// kTextResult for a text.
struct ExpectedResult {
    std::string key;
    int64_t most;
};
inline constexpr int64_t kTextResult = -1;

class ChannelReader {
public:
    explicit ChannelReader(std::vector<ExpectedResult> expected) : expected_(std::move(expected)) {}

    // Takes bytes as they come. False at the first byte of a record that the
    // host does not write (fault() says what is wrong), and ever after.
    bool take(const char* bytes, size_t size);

    const char* fault() const { return fault_; }
    // The channel held a record cut short at its end.
    bool cutShort() const { return !pending_.empty(); }
    bool done() const { return done_; }
    // A failure record: the child's own message.
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }
    const std::vector<std::string>& warnings() const { return warnings_; }
    const std::vector<std::pair<std::string, std::string>>& results() const { return results_; }
    // Every expected result came.
    bool allResults() const { return results_.size() == expected_.size(); }

private:
    bool record(RecordKind kind, std::string text);
    bool result(std::string text);
    bool refuse(const char* why) {
        fault_ = why;
        return false;
    }

    std::vector<ExpectedResult> expected_;
    std::string pending_;  // a record begun and not yet whole
    const char* fault_ = nullptr;
    bool done_ = false, failed_ = false;
    std::string failure_;
    std::vector<std::string> warnings_;
    std::vector<std::pair<std::string, std::string>> results_;
};

}  // namespace oxr::gaugehost
