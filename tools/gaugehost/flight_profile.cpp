#include "flight_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "abi/click_area_records.h"
#include "abi/host_variable.h"
#include "common/message_text.h"
#include "common/tool_error.h"
#include "decimal_number.h"
#include "file_io.h"

namespace gaugehost {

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
    std::string_view name;  // a known column name: short and printable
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

FlightProfile parseFlightProfile(std::string_view text, const std::string& source) {
    FlightProfile profile;
    profile.source = source;
    std::vector<Column> columns;
    bool hasFailureColumn = false;
    int64_t lineNumber = 0;
    auto fail = [&](const std::string& what) {
        return tools::ToolError(source + ":" + std::to_string(lineNumber) + ": " + what);
    };
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());

    std::vector<std::string_view> fields;
    while (!text.empty()) {
        const std::string_view line = trimmed(takeLine(text));
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        splitFields(line, fields);

        if (columns.empty()) {
            if (fields.front() != "time")
                throw fail("the header must start with time, not " + tools::quoted(fields.front()));
            if (fields.size() > kMaxProfileColumns)
                throw fail(std::to_string(fields.size()) + " columns, more than the limit of " +
                           std::to_string(kMaxProfileColumns));
            std::unordered_set<std::string_view> names;
            std::unordered_set<int32_t> tokens;
            for (const std::string_view name : fields) {
                if (!names.insert(name).second) throw fail("column " + tools::excerpt(name) + " appears twice");
                ColumnKind kind = ColumnKind::Variable;
                int32_t token = -1;
                if (name == "time" && columns.empty()) {
                    kind = ColumnKind::Time;
                } else if (name == "elec_fail") {
                    kind = ColumnKind::ElectricalFailure;
                    hasFailureColumn = true;
                } else if (name == "click") {
                    kind = ColumnKind::Click;
                } else if (token = tokenOfColumn(name); token < 0) {
                    throw fail("unknown column " + tools::quoted(name));
                }
                if (kind == ColumnKind::Variable) {
                    if (!tokens.insert(token).second)
                        throw fail("column " + std::string(name) + " names token " + std::to_string(token) + " again");
                    profile.tokens.push_back(token);
                }
                columns.push_back({name, kind});
            }
            continue;
        }

        if (fields.size() != columns.size())
            throw fail(std::to_string(fields.size()) + " fields where the header has " +
                       std::to_string(columns.size()));
        double time = 0.0;
        uint8_t failure = 0;
        uint32_t click = 0;
        for (size_t i = 0; i < fields.size(); ++i) {
            const Column& column = columns[i];
            const std::string_view field = fields[i];
            if (column.kind == ColumnKind::Click) {
                if (field == "left")
                    click = oxr::LeftClick;
                else if (field == "right")
                    click = oxr::RightClick;
                else if (!field.empty())
                    throw fail("click must be left, right or empty, not " + tools::quoted(field));
                continue;
            }
            double number = 0.0;
            switch (parseDecimal(field, number)) {
                case DecimalStatus::Ok:
                    break;
                case DecimalStatus::NotANumber:
                    throw fail(std::string(column.name) + " is not a number: " + tools::quoted(field));
                case DecimalStatus::OutOfRange:
                    throw fail(std::string(column.name) + " is out of range: " + tools::quoted(field));
            }
            if (column.kind == ColumnKind::Time) {
                if (!profile.times.empty() && number < profile.times.back())
                    throw fail("time goes backwards: " + tools::excerpt(field) + " after " +
                               numberText(profile.times.back()));
                if (!profile.times.empty() && number - profile.times.front() > kMaxFlightSeconds)
                    throw fail("time " + tools::excerpt(field) + " is more than " + numberText(kMaxFlightSeconds) +
                               " s (48 hours) after the first row's " + numberText(profile.times.front()));
                time = number;
            } else if (column.kind == ColumnKind::ElectricalFailure) {
                if (number != 0.0 && number != 1.0)
                    throw fail("elec_fail must be 0 or 1, not " + tools::excerpt(field));
                failure = static_cast<uint8_t>(number);
            } else {
                profile.values.push_back(number);
            }
        }
        profile.times.push_back(time);
        if (hasFailureColumn) profile.electricalFailure.push_back(failure);
        if (click != 0) profile.clicks.push_back({time, click});
        profile.lastRowLine = lineNumber;
    }
    if (columns.empty()) throw tools::ToolError(source + ": no header line");
    if (profile.times.empty()) throw tools::ToolError(source + ": no rows after the header");
    return profile;
}

FlightProfile loadFlightProfile(const std::string& path) {
    const std::vector<uint8_t> bytes = readWholeFile(path, "profile", kMaxProfileBytes);
    return parseFlightProfile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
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

}  // namespace gaugehost
