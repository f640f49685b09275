#include "flight_profile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "abi/click_area_records.h"
#include "file_io.h"
#include "abi/host_variable.h"
#include "host_error.h"

namespace gaugehost {

namespace {

struct NamedToken {
    std::string_view name;
    int32_t token;
};

constexpr NamedToken kNamedTokens[] = {
    {"engines", oxr::kTokenEngineCount},     {"flow1", oxr::kTokenEngine1Flow},
    {"flow2", oxr::kTokenEngine2Flow},       {"flow3", oxr::kTokenEngine3Flow},
    {"flow4", oxr::kTokenEngine4Flow},       {"speed", oxr::kTokenPrimarySpeed},
    {"speed2", oxr::kTokenAlternateSpeed},   {"fuel1", oxr::kTokenFuelQuantity1},
    {"fuel2", oxr::kTokenFuelQuantity2},     {"fuel3", oxr::kTokenFuelQuantity3},
};

enum class ColumnKind { Time, Variable, ElectricalFailure, Click };

struct Column {
    std::string name;
    ColumnKind kind;
};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const auto comma = line.find(',');
        fields.push_back(trimmed(line.substr(0, comma)));
        if (comma == std::string_view::npos) return fields;
        line.remove_prefix(comma + 1);
    }
}

bool parseNumber(std::string_view field, double& out) {
    if (field.empty()) return false;
    const std::string text(field);
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && errno == 0 && std::isfinite(out);
}

std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

int32_t tokenOfColumn(std::string_view name) {
    for (const NamedToken& entry : kNamedTokens)
        if (entry.name == name) return entry.token;
    if (name.size() > 3 && name.substr(0, 3) == "var") {
        const std::string digits(name.substr(3));
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return -1;
        return static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
    }
    return -1;
}

FlightProfile parseFlightProfile(std::string_view text, const std::string& source) {
    FlightProfile profile;
    profile.source = source;
    std::vector<Column> columns;
    int32_t lineNumber = 0;
    auto fail = [&](const std::string& what) { return HostError(source + ":" + std::to_string(lineNumber) + ": " + what); };

    while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, newline));
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string_view> fields = splitFields(line);

        if (columns.empty()) {
            if (fields.front() != "time") throw fail("the header must start with time, not \"" + std::string(fields.front()) + "\"");
            for (std::string_view name : fields) {
                const std::string column(name);
                const bool seen = std::any_of(columns.begin(), columns.end(), [&](const Column& c) { return c.name == column; });
                if (seen) throw fail("column " + column + " appears twice");
                if (name == "time" && columns.empty()) {
                    columns.push_back({column, ColumnKind::Time});
                } else if (name == "elec_fail") {
                    columns.push_back({column, ColumnKind::ElectricalFailure});
                } else if (name == "click") {
                    columns.push_back({column, ColumnKind::Click});
                } else if (const int32_t token = tokenOfColumn(name); token >= 0) {
                    if (std::find(profile.tokens.begin(), profile.tokens.end(), token) != profile.tokens.end())
                        throw fail("column " + column + " names token " + std::to_string(token) + " again");
                    profile.tokens.push_back(token);
                    columns.push_back({column, ColumnKind::Variable});
                } else {
                    throw fail("unknown column \"" + column + "\"");
                }
            }
            continue;
        }

        if (fields.size() != columns.size())
            throw fail(std::to_string(fields.size()) + " fields where the header has " + std::to_string(columns.size()));
        std::vector<double> values;
        double time = 0.0;
        uint8_t failure = 0;
        uint32_t click = 0;
        for (size_t i = 0; i < fields.size(); ++i) {
            const Column& column = columns[i];
            const std::string field(fields[i]);
            double number = 0.0;
            if (column.kind == ColumnKind::Click) {
                if (field == "left") click = oxr::LeftClick;
                else if (field == "right") click = oxr::RightClick;
                else if (!field.empty()) throw fail("click must be left, right or empty, not \"" + field + "\"");
                continue;
            }
            if (!parseNumber(fields[i], number)) throw fail(column.name + " is not a number: \"" + field + "\"");
            if (column.kind == ColumnKind::Time) {
                if (!profile.times.empty() && number < profile.times.back())
                    throw fail("time goes backwards: " + field + " after " + shortNumber(profile.times.back()));
                time = number;
            } else if (column.kind == ColumnKind::ElectricalFailure) {
                if (number != 0.0 && number != 1.0) throw fail("elec_fail must be 0 or 1, not " + field);
                failure = static_cast<uint8_t>(number);
            } else {
                values.push_back(number);
            }
        }
        profile.times.push_back(time);
        profile.values.push_back(std::move(values));
        if (std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.kind == ColumnKind::ElectricalFailure; }))
            profile.electricalFailure.push_back(failure);
        if (click != 0) profile.clicks.push_back({time, click});
    }
    if (columns.empty()) throw HostError(source + ": no header line");
    if (profile.times.empty()) throw HostError(source + ": no rows after the header");
    return profile;
}

FlightProfile loadFlightProfile(const std::string& path) {
    const std::vector<uint8_t> bytes = readWholeFile(path, "profile");
    return parseFlightProfile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}

void sampleFlight(const FlightProfile& profile, double t, FlightSample& out) {
    // The last row at or before t; the first row before the profile starts.
    const auto after = std::upper_bound(profile.times.begin(), profile.times.end(), t);
    const size_t row = after == profile.times.begin() ? 0 : static_cast<size_t>(after - profile.times.begin()) - 1;
    const std::vector<double>& from = profile.values[row];
    out.values = from;
    if (after != profile.times.begin() && after != profile.times.end()) {
        const size_t next = row + 1;
        const double share = (t - profile.times[row]) / (profile.times[next] - profile.times[row]);
        for (size_t i = 0; i < out.values.size(); ++i)
            out.values[i] = from[i] + (profile.values[next][i] - from[i]) * share;
    }
    out.electricalFailure = !profile.electricalFailure.empty() && profile.electricalFailure[row] != 0;
}

}  // namespace gaugehost
