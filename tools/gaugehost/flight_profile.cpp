#include "flight_profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "abi/click_area_records.h"
#include "abi/host_variable.h"
#include "common/message_text.h"
#include "common/nearest_name.h"
#include "common/tool_error.h"
#include "decimal_number.h"
#include "file_io.h"

namespace oxr::gaugehost {

namespace {

struct NamedToken {
    std::string_view name;
    int32_t token;
};

constexpr NamedToken kNamedTokens[] = {
    {"engines", oxr::kTokenEngineCount},   {"flow1", oxr::kTokenEngine1Flow},   {"flow2", oxr::kTokenEngine2Flow},
    {"flow3", oxr::kTokenEngine3Flow},     {"flow4", oxr::kTokenEngine4Flow},   {"speed", oxr::kTokenPrimarySpeed},
    {"speed2", oxr::kTokenAlternateSpeed}, {"fuel1", oxr::kTokenFuelQuantity1}, {"fuel2", oxr::kTokenFuelQuantity2},
    {"fuel3", oxr::kTokenFuelQuantity3},
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class ColumnKind { Time, Variable, ElectricalFailure, Click };

struct Column {
    std::string name;  // a known column name: short and printable
    ColumnKind kind;
};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

void splitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    for (;;) {
        const auto comma = line.find(',');
        fields.push_back(trimmed(line.substr(0, comma)));
        if (comma == std::string_view::npos) return;
        line.remove_prefix(comma + 1);
    }
}

// The next line of `text`, taken off it: up to LF, CR LF or a lone CR.
std::string_view takeLine(std::string_view& text) {
    const auto end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos)
        text = {};
    else
        text.remove_prefix(end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1));
    return line;
}

}  // namespace

int32_t tokenOfColumn(std::string_view name) {
    for (const NamedToken& entry : kNamedTokens)
        if (entry.name == name) return entry.token;
    if (name.size() > 3 && name.substr(0, 3) == "var") {
        const std::string_view digits = name.substr(3);
        if (digits.find_first_not_of("0123456789") != std::string_view::npos || digits.size() > 9) return -1;
        int32_t token = 0;
        for (const char c : digits) token = token * 10 + (c - '0');
        return token;
    }
    return -1;
}

namespace {

// The columns as a message lists them.
constexpr std::string_view kKnownColumns =
    "time, engines, flow1 to flow4, speed, speed2, fuel1 to fuel3, var<token>, elec_fail and click";

bool isQuoted(std::string_view field) { return !field.empty() && (field.front() == '"' || field.back() == '"'); }

std::string quotedFieldFault(std::string_view field) {
    return "a quoted field, " + tools::quoted(field) + ": quotes are not read, write the field without them";
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool isKnownColumn(std::string_view name) {
    return name == "time" || name == "elec_fail" || name == "click" || tokenOfColumn(name) >= 0;
}

// Why a header's column name is none: empty, quoted, in capitals, or unknown
// (with the nearest known name, if one is near, and the known ones).
std::string columnNameFault(std::string_view name, bool last) {
    if (name.empty())
        return last ? "an empty column (a comma at the end of the header?)" : "an empty column (two commas in a row?)";
    if (isQuoted(name)) return quotedFieldFault(name);
    if (const std::string lower = lowerCase(name); lower != name && isKnownColumn(lower))
        return "unknown column " + tools::quoted(name) + ": column names are lower case (" + lower + ")";
    std::vector<std::string_view> known{"time", "elec_fail", "click"};
    for (const NamedToken& entry : kNamedTokens) known.push_back(entry.name);
    const std::string_view nearest = tools::nearestName(lowerCase(name), known, 2);
    return "unknown column " + tools::quoted(name) +
           (nearest.empty() ? "" : " (did you mean " + std::string(nearest) + "?)") + "; the columns are " +
           std::string(kKnownColumns);
}

// UTF-16 text: its byte-order mark, or ASCII's zero in every other byte
// (little- or big-endian) and in none of the others.
bool isUtf16(std::string_view line) {
    if (line.substr(0, 2) == "\xFF\xFE" || line.substr(0, 2) == "\xFE\xFF") return true;
    for (size_t zeros = 0; zeros < 2; ++zeros) {
        bool alternates = line.size() >= 2;
        for (size_t i = 0; i < line.size() && alternates; ++i) alternates = (line[i] == '\0') == (i % 2 == zeros);
        if (alternates) return true;
    }
    return false;
}

// Why a header that does not start with time is none: another file's text
// (UTF-16, or no text at all), fields split by something other than commas,
// quotes, or capitals.
std::string headerStartFault(std::string_view line, std::string_view first) {
    if (isUtf16(line)) return "the file is UTF-16: save it as UTF-8 or ANSI";
    if (line.find('\0') != std::string_view::npos) return "not a text file (a zero byte), a profile is CSV text";
    if (line.find(',') == std::string_view::npos) {
        if (line.find(';') != std::string_view::npos)
            return "fields are separated by commas, not semicolons: " + tools::quoted(line);
        if (line.find('\t') != std::string_view::npos)
            return "fields are separated by commas, not tabs: " + tools::quoted(line);
    }
    if (isQuoted(first)) return quotedFieldFault(first);
    if (lowerCase(first) == "time")
        return "the header must start with time, not " + tools::quoted(first) + ": column names are lower case";
    return "the header must start with time, not " + tools::quoted(first);
}

std::string fieldsText(size_t count) { return std::to_string(count) + (count == 1 ? " field" : " fields"); }

// Reads a profile line after line, so that a file can be read in pieces:
// what it keeps owns its text (column names included), never the lines'.
// The first line that is not blank or a comment is the header; every later
// one is a row.
class ProfileReader {
public:
    // `sizeHint`: the bytes of the file still to come after the header, or 0.
    // The stores are reserved for the most rows they could take, so that they
    // grow without copying; memory that no row takes is never touched.
    ProfileReader(const std::string& source, uint64_t sizeHint) : sizeHint_(sizeHint) { profile_.source = source; }

    // One line, without its line end.
    void line(std::string_view raw) {
        ++lineNumber_;
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') return;
        splitFields(line, fields_);
        if (columns_.empty())
            header(line);
        else
            row(line);
    }

    FlightProfile finish() {
        if (columns_.empty()) throw tools::ToolError(tools::pathText(profile_.source) + ": no header line");
        if (profile_.times.empty())
            throw tools::ToolError(tools::pathText(profile_.source) + ": no rows after the header");
        return std::move(profile_);
    }

private:
    // The header's names: time first, each known and once, each token once.
    void header(std::string_view line) {
        if (fields_.front() != "time") throw fail(headerStartFault(line, fields_.front()));
        if (fields_.size() > kMaxProfileColumns)
            throw fail(std::to_string(fields_.size()) + " columns, more than the limit of " +
                       std::to_string(kMaxProfileColumns));
        std::unordered_set<std::string_view> names;
        std::unordered_set<int32_t> tokens;
        for (size_t i = 0; i < fields_.size(); ++i) {
            const std::string_view name = fields_[i];
            if (!names.insert(name).second) throw fail("column " + tools::excerpt(name) + " appears twice");
            ColumnKind kind = ColumnKind::Variable;
            int32_t token = -1;
            if (i == 0) {
                kind = ColumnKind::Time;
            } else if (name == "elec_fail") {
                kind = ColumnKind::ElectricalFailure;
                hasFailureColumn_ = true;
            } else if (name == "click") {
                kind = ColumnKind::Click;
                hasClickColumn_ = true;
            } else if (token = tokenOfColumn(name); token < 0) {
                throw fail(columnNameFault(name, i + 1 == fields_.size()));
            }
            if (kind == ColumnKind::Variable) {
                if (!tokens.insert(token).second)
                    throw fail("column " + std::string(name) + " names token " + std::to_string(token) + " again");
                profile_.tokens.push_back(token);
            }
            columns_.push_back({std::string(name), kind});
        }
        reserveRows();
    }

    // A row: a field per column, each checked; kept compactly.
    void row(std::string_view line) {
        if (fields_.size() != columns_.size()) {
            const bool otherSeparator = fields_.size() == 1 && line.find_first_of(";\t") != std::string_view::npos;
            throw fail(fieldsText(fields_.size()) + " where the header has " + std::to_string(columns_.size()) +
                       (otherSeparator ? "; fields are separated by commas" : ""));
        }
        double time = 0.0;
        uint8_t failure = 0;
        uint32_t click = 0;
        row_.clear();
        for (size_t i = 0; i < fields_.size(); ++i) {
            const Column& column = columns_[i];
            const std::string_view field = fields_[i];
            if (isQuoted(field)) throw fail(quotedFieldFault(field));
            if (column.kind == ColumnKind::Click) {
                click = clickOf(field);
                continue;
            }
            const double number = numberOf(column, field);
            if (column.kind == ColumnKind::Time) {
                checkTime(number, field);
                time = number;
            } else if (column.kind == ColumnKind::ElectricalFailure) {
                if (number != 0.0 && number != 1.0)
                    throw fail("elec_fail must be 0 or 1, not " + tools::excerpt(field));
                failure = static_cast<uint8_t>(number);
            } else {
                row_.push_back(number);
            }
        }
        keepRow(time, failure, click);
    }

    uint32_t clickOf(std::string_view field) const {
        if (field == "left") return oxr::LeftClick;
        if (field == "right") return oxr::RightClick;
        if (!field.empty()) throw fail("click must be left, right or empty, not " + tools::quoted(field));
        return 0;
    }

    double numberOf(const Column& column, std::string_view field) const {
        double number = 0.0;
        switch (parseDecimal(field, number)) {
            case DecimalStatus::Ok:
                break;
            case DecimalStatus::NotANumber:
                throw fail(std::string(column.name) + " is not a number: " + tools::quoted(field));
            case DecimalStatus::OutOfRange:
                throw fail(std::string(column.name) + " is out of range: " + tools::quoted(field));
        }
        return number;
    }

    void checkTime(double time, std::string_view field) const {
        if (!profile_.times.empty() && time < profile_.times.back())
            throw fail("time goes backwards: " + tools::excerpt(field) + " after " + numberText(profile_.times.back()));
        if (!profile_.times.empty() && time - profile_.times.front() > kMaxFlightSeconds)
            throw fail("time " + tools::excerpt(field) + " is more than " + numberText(kMaxFlightSeconds) +
                       " s (48 hours) after the first row's " + numberText(profile_.times.front()));
    }

    void keepRow(double time, uint8_t failure, uint32_t click) {
        const size_t n = profile_.times.size();
        if (n >= 2 && profile_.times[n - 1] == time && profile_.times[n - 2] == time) {
            // The third row at one time and later ones take the place of the last.
            std::copy(row_.begin(), row_.end(), profile_.values.end() - static_cast<std::ptrdiff_t>(row_.size()));
            if (hasFailureColumn_) profile_.electricalFailure.back() = failure;
        } else {
            profile_.times.push_back(time);
            profile_.values.insert(profile_.values.end(), row_.begin(), row_.end());
            if (hasFailureColumn_) profile_.electricalFailure.push_back(failure);
        }
        // The row index fits: a profile has fewer than 2^31 rows.
        const auto row = static_cast<uint32_t>(profile_.times.size() - 1);
        if (click != 0 && !profile_.clicks.empty() && profile_.timeOf(profile_.clicks.back()) == time &&
            profile_.clicks.back().eventWord() == click && profile_.clicks.back().count() < ProfileClick::kMostCount)
            profile_.clicks.back().madeAgain();
        else if (click != 0)
            profile_.clicks.emplace_back(row, click);
        profile_.lastRowLine = lineNumber_;
    }

    tools::ToolError fail(const std::string& what) const {
        return tools::ToolError(tools::pathText(profile_.source) + ":" + std::to_string(lineNumber_) + ": " + what);
    }

    // Each row takes two bytes at the least ("0" and its line end), each
    // value two more (a comma and a digit).
    void reserveRows() {
        if (sizeHint_ == 0) return;
        const uint64_t rows = sizeHint_ / 2 + 1;
        profile_.times.reserve(rows);
        profile_.values.reserve(std::min<uint64_t>(rows * profile_.tokens.size(), sizeHint_ / 2 + 1));
        if (hasFailureColumn_) profile_.electricalFailure.reserve(rows);
        // A row with a click takes seven bytes at the least ("0,left" and its line end).
        if (hasClickColumn_) profile_.clicks.reserve(sizeHint_ / 7 + 1);
    }

    FlightProfile profile_;
    std::vector<Column> columns_;
    bool hasFailureColumn_ = false;
    bool hasClickColumn_ = false;
    int64_t lineNumber_ = 0;
    uint64_t sizeHint_ = 0;
    std::vector<std::string_view> fields_;
    std::vector<double> row_;  // the variables of the row being read
};

}  // namespace

FlightProfile parseFlightProfile(std::string_view text, const std::string& source) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    ProfileReader reader(source, 0);
    while (!text.empty()) reader.line(takeLine(text));
    return reader.finish();
}

FlightProfile loadFlightProfile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw tools::ToolError("cannot read profile " + tools::pathText(path) + ": " + tools::systemReason(errno));
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    return readFlightProfile(fd, path);
}

FlightProfile readFlightProfile(int fd, const std::string& source) {
    // In pieces, each line handed on once it is whole: the file is never
    // held whole beside what is read from it.
    auto fail = [&](int error) {
        return tools::ToolError("cannot read profile " + tools::pathText(source) + ": " + tools::systemReason(error));
    };
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) throw fail(EISDIR);
    const uint64_t sizeHint = S_ISREG(status.st_mode) ? static_cast<uint64_t>(status.st_size) : 0;
    const auto tooLarge = [&] {
        return tools::ToolError("profile " + tools::pathText(source) + " is larger than the limit of " +
                                sizeText(kMaxProfileBytes));
    };
    if (sizeHint > kMaxProfileBytes) throw tooLarge();
    ProfileReader reader(source, sizeHint);
    std::string pending;  // bytes read and not yet handed on
    size_t searched = 0;  // of `pending`, the bytes known to hold no line end
    uint64_t total = 0;
    bool started = false;  // the byte-order mark looked for
    std::vector<char> chunk(size_t{1} << 20);
    for (;;) {
        const ssize_t got = read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw fail(errno);
        const bool end = got == 0;
        total += static_cast<uint64_t>(got);
        if (total > kMaxProfileBytes) throw tooLarge();
        pending.append(chunk.data(), static_cast<size_t>(got));
        if (!started) {
            if (pending.size() < kByteOrderMark.size() && !end) continue;
            if (std::string_view(pending).substr(0, kByteOrderMark.size()) == kByteOrderMark)
                pending.erase(0, kByteOrderMark.size());
            started = true;
        }
        size_t start = 0;
        for (;;) {
            const size_t lineEnd = pending.find_first_of("\r\n", std::max(start, searched));
            if (lineEnd == std::string::npos) break;
            // A CR at the end of what has come may be the first half of a CR LF.
            if (pending[lineEnd] == '\r' && lineEnd + 1 == pending.size() && !end) break;
            reader.line(std::string_view(pending).substr(start, lineEnd - start));
            const bool crLf = pending[lineEnd] == '\r' && lineEnd + 1 < pending.size() && pending[lineEnd + 1] == '\n';
            start = lineEnd + (crLf ? 2 : 1);
        }
        pending.erase(0, start);
        searched = pending.empty() ? 0 : pending.size() - (pending.back() == '\r' ? 1 : 0);
        if (end) break;
    }
    if (!pending.empty()) reader.line(pending);
    return reader.finish();
}

double interpolate(double a, double b, double share) {
    if (a == b) return a;
    // a + (b - a) * share, as the host always did, while b - a is finite: the
    // product is then at most |b - a|, finite, and the sum finite or an
    // infinity. When b - a overflows, a * (1 - share) + b * share: each
    // product is at most |a| or |b| (0 <= share, 1 - share <= 1), so again the
    // sum is finite or an infinity; never NaN, as no term is infinite. Held
    // between a and b, either result is finite and between them, whatever
    // the rounding did.
    const double difference = b - a;
    const double value = std::isfinite(difference) ? a + difference * share : a * (1.0 - share) + b * share;
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

void sampleFlight(const FlightProfile& profile, double t, FlightSample& out) {
    // The last row at or before t; the first row before the profile starts.
    const auto after = std::upper_bound(profile.times.begin(), profile.times.end(), t);
    const size_t row = after == profile.times.begin() ? 0 : static_cast<size_t>(after - profile.times.begin()) - 1;
    const std::span<const double> from = profile.row(row);
    out.values.assign(from.begin(), from.end());
    if (after != profile.times.begin() && after != profile.times.end() && t != profile.times[row]) {
        const std::span<const double> to = profile.row(row + 1);
        // times[row] < t < times[row + 1], so the share lies in (0, 1]; held
        // there against rounding, and against times too far apart to subtract.
        double share = (t - profile.times[row]) / (profile.times[row + 1] - profile.times[row]);
        share = share > 0.0 ? std::min(share, 1.0) : 0.0;
        for (size_t i = 0; i < out.values.size(); ++i) out.values[i] = interpolate(from[i], to[i], share);
    }
    out.electricalFailure = !profile.electricalFailure.empty() && profile.electricalFailure[row] != 0;
}

}  // namespace oxr::gaugehost
