// Writes the seed corpus: sessions that walk through the documented examples
// and boundaries, and a set of generated ones. Usage: session_seed_writer DIR
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "session/session_generator.h"

namespace {

using oxr::test::SessionWriter;

enum : int { Flow1, PrimarySpeed, EngineCount, Flow2, Flow3, Flow4, Fuel304, Fuel305, Fuel303, AlternateSpeed };

uint64_t bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

void fourModes(SessionWriter& w) {
    for (int mode = 0; mode < 4; ++mode) {
        w.update();
        w.callback(oxr::test::CallbackChoice::Draw, 0);
        w.click(0x20000000u, true);
    }
}

// Two engines at 10.5, speed 120 then 25 then 24.99, fuel 40 + 40 + 0, both
// speed sources, then a kill and an install that keep the mode.
SessionWriter workedExample() {
    SessionWriter w(bits(2.0));
    w.setValue(Flow1, bits(10.5));
    w.setValue(Flow2, bits(10.5));
    w.setValue(PrimarySpeed, bits(120.0));
    w.setValue(AlternateSpeed, bits(120.0));
    w.setValue(Fuel304, bits(40.0));
    w.setValue(Fuel305, bits(40.0));
    w.setValue(Fuel303, bits(0.0));
    fourModes(w);
    w.click(0x80000000u, true);
    fourModes(w);
    for (double speed : {25.0, 24.99, 0.001, 0.0, -5.0}) {
        w.setValue(AlternateSpeed, bits(speed));
        fourModes(w);
    }
    w.click(0x20000000u, true);
    w.lifecycle(0, 0);
    w.lifecycle(bits(4.0), 7);
    w.update();
    return w;
}

// formatReading's and the range's boundaries in FuelFlow and Range.
SessionWriter boundaries() {
    SessionWriter w(bits(1.0));
    w.setValue(PrimarySpeed, bits(1.0));
    w.setValue(Fuel304, bits(1.0));
    const double flows[] = {0.0,   0.004, 0.006,  2.5,    9.994,   9.995,  9.996,  10.04,  10.06, 99.94,
                            99.95, 100.5, 9999.4, 9999.5, 10000.0, -0.004, -0.005, -0.015, -7.0,  4294967296.5};
    for (double flow : flows) {
        w.setValue(Flow1, bits(flow));
        w.update();
    }
    w.click(0x20000000u, true);
    w.click(0x20000000u, true);
    const double fuel[] = {0.0, 99999.4, 99999.5, 1e300, -1.0, -1.5, 0.4, 2147483648.0, 9.3e18};
    w.setValue(Flow1, bits(1.0));
    for (double f : fuel) {
        w.setValue(Fuel304, bits(f));
        w.update();
    }
    return w;
}

// Engine counts that are not numbers, infinite, negative, huge; a host that
// stops delivering; click words with neither bit, unfiltered.
SessionWriter oddHost() {
    SessionWriter w(0x7FF8000000000001ull);
    w.setValue(Flow1, bits(3.0));
    w.update();
    w.click(0x00000001u, false);
    w.click(0xA0000000u, false);
    w.update();
    for (uint64_t count : {uint64_t{0xFFF0000000000000ull}, bits(-3.0), bits(6.0), bits(2.9), bits(3e9),
                           uint64_t{0x8000000000000000ull}}) {
        w.lifecycle(0, 0);
        w.lifecycle(count, 0xFFFFFFFFu);
        w.update();
    }
    w.toggleDelivery(Flow2);
    w.setValue(Flow2, bits(100.0));
    w.update();
    w.toggleDelivery(Flow2);
    w.update();
    w.callback(oxr::test::CallbackChoice::Query, 0);
    w.callback(oxr::test::CallbackChoice::Initialize, 0);
    w.callback(oxr::test::CallbackChoice::Generate, 0x12345678u);
    return w;
}

// Sums of two not-a-numbers with two engines: which payload and sign survive,
// quiet or signalling, in either order; and one beside an ordinary flow.
SessionWriter notANumberFlows() {
    SessionWriter w(bits(2.0));
    const uint64_t pairs[][2] = {
        {0x7FF8000000000001ull, 0x7FF8000000000002ull},
        {0x7FF8000000000002ull, 0x7FF8000000000001ull},
        {0xFFF8000000000005ull, 0x7FF8000000000001ull},
        {0x7FF0000000000001ull, 0x7FF8000000000002ull},
        {0x7FF8000000000003ull, bits(1.0)},
        {bits(1.0), 0x7FF0000000000003ull},
    };
    for (const auto& pair : pairs) {
        w.setValue(Flow1, pair[0]);
        w.setValue(Flow2, pair[1]);
        w.update();
    }
    return w;
}

// Flights on a rounding edge where any other order of the readout's sums,
// products and quotients shows other digits: four engines in FuelFlow, two
// in FuelPerMile, one in Range (the second the range where the fuel summed
// as q1 + (q2 + q3) shows " 4009 NM"), two in CostPerMile.
SessionWriter arithmeticOrder() {
    SessionWriter w(bits(4.0));
    const double flows[] = {595.6013370472826, 2164.354221261912, 1980.3041617485508, 853.2402799422547};
    for (int engine = 0; engine < 4; ++engine)
        w.setValue(engine == 0 ? Flow1 : Flow2 + engine - 1, bits(flows[engine]));
    w.update();
    // Installed again with this many engines, in the next mode.
    auto nextMode = [&w](double engines) {
        w.lifecycle(0, 0);
        w.lifecycle(bits(engines), 0);
        w.click(0x20000000u, true);
    };
    auto update = [&w](std::initializer_list<std::pair<int, double>> values) {
        for (const auto& [index, value] : values) w.setValue(index, bits(value));
        w.update();
    };
    nextMode(2);
    update({{Flow1, 2289.2174465492467}, {Flow2, 16.29709951982097}, {PrimarySpeed, 319.54463562980845}});
    nextMode(1);
    update({{Flow1, 9257.341401092519},
            {PrimarySpeed, 289.73387143164086},
            {Fuel304, 6663.86903100634},
            {Fuel305, 1131.7151911964493},
            {Fuel303, 1134.7728286324975}});
    update({{Flow1, 15411.959426739731},
            {PrimarySpeed, 543.320788126603},
            {Fuel304, 43292.40194044695},
            {Fuel305, 13725.733276227158},
            {Fuel303, 56716.241733235336}});
    nextMode(2);
    update({{Flow1, 1778.2889733658699}, {Flow2, 128.33827060028688}, {PrimarySpeed, 381.3664445563496}});
    return w;
}

bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = write(dir + "/worked-example", workedExample().bytes()) &&
              write(dir + "/boundaries", boundaries().bytes()) && write(dir + "/odd-host", oddHost().bytes()) &&
              write(dir + "/nan-flows", notANumberFlows().bytes()) &&
              write(dir + "/arithmetic-order", arithmeticOrder().bytes());
    for (int seed = 1; ok && seed <= 40; ++seed) {
        char name[32];
        std::snprintf(name, sizeof name, "/generated-%02d", seed);
        ok = write(dir + name, oxr::test::generateSession(static_cast<uint64_t>(seed), 80));
    }
    if (!ok) std::fprintf(stderr, "could not write the corpus into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
