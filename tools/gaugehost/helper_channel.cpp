/*
 * Both ends of the pipe that brings the child's outcome to the watcher. sendRecord joins a packed
 * header and its text into one byte string and writes it out; take gathers bytes in pending_ until
 * a header and then a whole record is there, and hands it to record, which files it by kind and
 * passes results on to result. A refusal at any of these steps sets fault_, and take returns false
 * from then on.
 */
#include "helper_channel.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace oxr::gaugehost {

namespace {

// The longest record of a kind; 0 for a kind the host never writes.
uint32_t longestOf(char kind) {
    switch (static_cast<RecordKind>(kind)) {
        case RecordKind::Warning:
            return kLongestWarning;
        case RecordKind::Result:
            return kLongestResult;
        case RecordKind::Failure:
            return kLongestFailure;
        case RecordKind::Done:
            return 0;
    }
    return 0;
}

bool isKind(char kind) { return std::string_view("WRED").find(kind) != std::string_view::npos; }

}  // namespace

void sendRecord(int channel, RecordKind kind, std::string_view text) {
    const RecordHeader header{static_cast<char>(kind), static_cast<uint32_t>(text.size())};
    std::string record(reinterpret_cast<const char*>(&header), sizeof header);
    record.append(text);
    // A write may take only part of the record, so the loop goes on from `done`; an interrupted
    // write is tried again, and any other failure drops the rest.
    for (size_t done = 0; done < record.size();) {
        const ssize_t written = ::write(channel, record.data() + done, record.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<size_t>(written);
    }
}

bool ChannelReader::take(const char* bytes, size_t size) {
    if (fault_ != nullptr) return false;
    for (size_t at = 0; at < size;) {
        // An empty pending_ means the next byte would begin a record, and a done or failure record
        // ends the channel.
        if (pending_.empty() && (done_ || failed_)) return refuse("a record after the last");
        // A header's bytes, then its record's, never more than the kind allows.
        if (pending_.size() < sizeof(RecordHeader)) {
            const size_t part = std::min(size - at, sizeof(RecordHeader) - pending_.size());
            pending_.append(bytes + at, part);
            at += part;
            // The kind is judged on its first byte, before the four length bytes have to arrive.
            if (!isKind(pending_.front())) return refuse("a record of a kind the host never sends");
            if (pending_.size() < sizeof(RecordHeader)) continue;
        }
        RecordHeader header;
        std::memcpy(&header, pending_.data(), sizeof header);
        // Checked before any text is stored, so pending_ never holds more than a header and 4096
        // bytes, whatever length is claimed.
        if (header.length > longestOf(header.kind)) return refuse("a record longer than the host sends");
        const size_t whole = sizeof header + header.length;
        // For a text of 7 bytes `whole` is 12: a chunk of 8 leaves 3 bytes of text here, and the
        // next call adds the other 4. A done record has `whole` 5 and `part` 0, so it is complete
        // in the same pass as its header.
        const size_t part = std::min(size - at, whole - pending_.size());
        pending_.append(bytes + at, part);
        at += part;
        if (pending_.size() < whole) continue;
        std::string text = pending_.substr(sizeof header);
        pending_.clear();
        if (!record(static_cast<RecordKind>(header.kind), std::move(text))) return false;
    }
    return true;
}

bool ChannelReader::record(RecordKind kind, std::string text) {
    switch (kind) {
        case RecordKind::Warning:
            if (warnings_.size() == kMostWarnings) return refuse("more warnings than the host sends");
            warnings_.push_back(std::move(text));
            return true;
        case RecordKind::Result:
            return result(std::move(text));
        case RecordKind::Failure:
            failed_ = true;
            failure_ = std::move(text);
            return true;
        case RecordKind::Done:
            // result() turns away unknown and repeated keys, so equal counts mean that every key
            // came, as long as the expected keys differ from each other.
            if (!allResults()) return refuse("done before every result");
            done_ = true;
            return true;
    }
    return refuse("a record of a kind the host never sends");
}

bool ChannelReader::result(std::string text) {
    // The first null byte ends the key; later ones stay in the value.
    const size_t split = text.find('\0');
    if (split == std::string::npos) return refuse("a result without its key");
    const std::string key = text.substr(0, split), value = text.substr(split + 1);
    const auto expected =
        std::find_if(expected_.begin(), expected_.end(), [&](const ExpectedResult& e) { return e.key == key; });
    if (expected == expected_.end()) return refuse("a result the host never sends");
    if (std::any_of(results_.begin(), results_.end(), [&](const auto& r) { return r.first == key; }))
        return refuse("a result sent twice");
    if (expected->most != kTextResult) {
        // A count: decimal digits, no more than `most`, no leading zero.
        const bool digits = !value.empty() && value.size() <= 18 &&
                            value.find_first_not_of("0123456789") == std::string::npos &&
                            (value.size() == 1 || value.front() != '0');
        // Eighteen digits stay below 10^18, which fits a long long, so stoll cannot overflow; it
        // is not reached at all for "", "007" or "-1".
        if (!digits || std::stoll(value) > expected->most) return refuse("a count out of range");
    }
    results_.emplace_back(key, value);
    return true;
}

}  // namespace oxr::gaugehost
