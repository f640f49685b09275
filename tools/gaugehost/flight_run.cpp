#include "flight_run.h"

#include <algorithm>
#include <cmath>

#include "abi/element_records.h"

namespace gaugehost {

namespace {

// Times are compared with this much slack, so that a click or frame at 2.5 s
// falls on the update that is meant to be at 2.5 s.
constexpr double kTimeSlack = 1e-9;

void applySample(PanelHost& host, const FlightProfile& profile, const FlightSample& sample) {
    for (size_t i = 0; i < profile.tokens.size(); ++i) host.setVariable(profile.tokens[i], sample.values[i]);
    host.setFailure(oxr::kFailureElectrical, sample.electricalFailure);
}

}  // namespace

int64_t updateCount(const FlightProfile& profile, double rate) {
    return static_cast<int64_t>(std::floor((profile.endTime() - profile.startTime()) * rate + kTimeSlack)) + 1;
}

void flyProfile(PanelHost& host, const FlightProfile& profile, const FlightSchedule& schedule, const UpdateSink& sink) {
    std::vector<CommandClick> clicks = schedule.clicks;
    for (const ProfileClick& c : profile.clicks) clicks.push_back({c.time, c.eventWord, -1, -1});
    std::stable_sort(clicks.begin(), clicks.end(), [](const CommandClick& a, const CommandClick& b) { return a.time < b.time; });

    FlightSample sample;
    sampleFlight(profile, profile.startTime(), sample);
    applySample(host, profile, sample);
    host.start(kInstallWord);

    const int64_t count = updateCount(profile, schedule.rate);
    size_t nextClick = 0;
    int64_t nextFrame = 0;  // index of the next frame time
    for (int64_t update = 0; update < count; ++update) {
        const double t = profile.startTime() + static_cast<double>(update) / schedule.rate;
        sampleFlight(profile, t, sample);
        applySample(host, profile, sample);
        // Clicks come between panel updates; the next update shows their effect.
        for (; nextClick < clicks.size() && clicks[nextClick].time <= t + kTimeSlack; ++nextClick) {
            const CommandClick& c = clicks[nextClick];
            const int32_t x = c.x >= 0 ? c.x : host.surface().width / 2;
            const int32_t y = c.y >= 0 ? c.y : host.surface().height / 2;
            host.click(c.eventWord, x, y);
        }
        host.panelUpdate();

        bool frameDue = update == count - 1;
        auto frameTime = [&](int64_t k) { return profile.startTime() + static_cast<double>(k) * schedule.frameEvery; };
        if (schedule.frameEvery > 0.0 && frameTime(nextFrame) <= t + kTimeSlack) {
            frameDue = true;
            while (frameTime(nextFrame) <= t + kTimeSlack) ++nextFrame;
        }
        sink({t, host.readout(), host.textColour(), host.totalFlow(), host.textShown()}, frameDue, update);
    }
    host.stop();
}

}  // namespace gaugehost
