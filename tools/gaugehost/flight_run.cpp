#include "flight_run.h"

#include <algorithm>
#include <cmath>

#include "abi/element_records.h"
#include "common/message_text.h"
#include "common/tool_error.h"
#include "decimal_number.h"

namespace oxr::gaugehost {

namespace {

// Times are compared with this much slack, so that a click or frame at 2.5 s
// falls on the update that is meant to be at 2.5 s.
constexpr double kTimeSlack = 1e-9;

void applySample(PanelHost& host, const FlightProfile& profile, const FlightSample& sample) {
    for (size_t i = 0; i < profile.tokens.size(); ++i) host.setVariable(profile.tokens[i], sample.values[i]);
    host.setFailure(oxr::kFailureElectrical, sample.electricalFailure);
}

// Seconds from the start to update `update`: by index, so every update has a time of its own.
double elapsedAt(double rate, int64_t update) { return static_cast<double>(update) / rate; }

}  // namespace

int64_t updateCount(const FlightProfile& profile, double rate) {
    // Both factors are bounded (kMaxFlightSeconds, the option's range), so
    // the product converts to an integer without overflow.
    const double span = std::clamp(profile.endTime() - profile.startTime(), 0.0, kMaxFlightSeconds);
    return static_cast<int64_t>(std::floor(span * std::clamp(rate, 0.0, 1e6) + kTimeSlack)) + 1;
}

void checkUpdateCount(const FlightProfile& profile, double rate) {
    const int64_t count = updateCount(profile, rate);
    if (count > kMaxUpdates)
        throw tools::ToolError(tools::pathText(profile.source) + ":" + std::to_string(profile.lastRowLine) +
                               ": the flight takes " + std::to_string(count) + " updates at " + numberText(rate) +
                               " per second, more than the limit of " + std::to_string(kMaxUpdates));
}

double updateTime(const FlightProfile& profile, double rate, int64_t update) {
    return profile.startTime() + elapsedAt(rate, update);
}

int64_t frameIndex(double rate, double frameEvery, int64_t update) {
    return static_cast<int64_t>(std::floor((elapsedAt(rate, update) + kTimeSlack) / frameEvery));
}

int64_t frameCount(double rate, double frameEvery, int64_t updates) {
    if (updates <= 0) return 0;
    int64_t count = 0;
    for (int64_t update = 0;;) {
        ++count;  // a frame at `update`: the first, or the first of a later frame time
        const int64_t frame = frameIndex(rate, frameEvery, update);
        // The first later update of a later frame time: found near where it
        // is reckoned to be, then stepped to by the very test the flight makes.
        const double reckoned = std::ceil((static_cast<double>(frame + 1) * frameEvery - kTimeSlack) * rate);
        int64_t next =
            reckoned >= static_cast<double>(updates) ? updates : static_cast<int64_t>(std::max(reckoned, 0.0));
        next = std::max(next, update + 1);
        while (next > update + 1 && next - 1 < updates && frameIndex(rate, frameEvery, next - 1) > frame) --next;
        while (next < updates && frameIndex(rate, frameEvery, next) <= frame) ++next;
        if (next >= updates) return count + (update == updates - 1 ? 0 : 1);  // and the last update's
        update = next;
    }
}

void flyProfile(PanelHost& host, const FlightProfile& profile, const FlightSchedule& schedule, const UpdateSink& sink) {
    // The command line's clicks in time order, taken before the profile's
    // at one time; the profile's read where they are, never copied.
    std::vector<CommandClick> commandClicks = schedule.clicks;
    std::stable_sort(commandClicks.begin(), commandClicks.end(),
                     [](const CommandClick& a, const CommandClick& b) { return a.time < b.time; });
    std::vector<ClickRun> clicksMade;  // since the last update, for its report
    const auto clickAt = [&](const CommandClick& c, uint32_t count) {
        const int32_t x = c.x >= 0 ? c.x : host.surface().width / 2;
        const int32_t y = c.y >= 0 ? c.y : host.surface().height / 2;
        for (uint32_t made = 0; made < count; ++made) host.click(c.eventWord, x, y);
        if (count > 0) clicksMade.push_back({c.eventWord, count});
    };

    FlightSample sample;
    sampleFlight(profile, profile.startTime(), sample);
    applySample(host, profile, sample);
    host.start(kInstallWord);
    if (schedule.started) schedule.started();

    const int64_t count = updateCount(profile, schedule.rate);
    size_t nextCommandClick = 0, nextProfileClick = 0;
    int64_t nextFrame = 0;  // index of the next frame time
    for (int64_t update = 0; update < count; ++update) {
        const double t = updateTime(profile, schedule.rate, update);
        sampleFlight(profile, t, sample);
        applySample(host, profile, sample);
        // Clicks come between panel updates; the next update shows their
        // effect. The two lists merged by time.
        for (;;) {
            const bool commandDue =
                nextCommandClick < commandClicks.size() && commandClicks[nextCommandClick].time <= t + kTimeSlack;
            const bool profileDue = nextProfileClick < profile.clicks.size() &&
                                    profile.timeOf(profile.clicks[nextProfileClick]) <= t + kTimeSlack;
            if (commandDue && (!profileDue || commandClicks[nextCommandClick].time <=
                                                  profile.timeOf(profile.clicks[nextProfileClick]))) {
                clickAt(commandClicks[nextCommandClick++], 1);
            } else if (profileDue) {
                const ProfileClick& c = profile.clicks[nextProfileClick++];
                clickAt({profile.timeOf(c), c.eventWord(), -1, -1}, c.count());
            } else {
                break;
            }
        }
        host.panelUpdate();

        bool frameDue = update == count - 1;
        if (schedule.frameEvery > 0.0) {
            const int64_t frame = frameIndex(schedule.rate, schedule.frameEvery, update);
            if (frame >= nextFrame) {
                frameDue = true;
                nextFrame = frame + 1;
            }
        }
        sink({t, host.readout(), host.textColour(), host.totalFlow(), host.textShown(), std::move(clicksMade)},
             frameDue, update);
        clicksMade.clear();
    }
    if (schedule.stopping) schedule.stopping();
    host.stop();
}

}  // namespace oxr::gaugehost
