// Flies a loaded gauge through a flight profile: the host variables and the
// failure sampled at the panel's update rate, the clicks delivered at their
// times, one panel update (update, generate, draw) per sample.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "flight_profile.h"
#include "options.h"
#include "panel_host.h"
#include "update_report.h"

namespace oxr::gaugehost {

// What the host passes to gaugeInstall: the gauge's place on the desk panel.
inline constexpr uint32_t kInstallWord = 1;

// The most updates one run makes: 48 hours at 57 per second.
inline constexpr int64_t kMaxUpdates = 10'000'000;

struct FlightSchedule {
    double rate = 18.0;                // updates per second
    std::vector<CommandClick> clicks;  // besides the profile's own
    double frameEvery = 0.0;           // seconds between frames; 0 for none
    std::function<void()> started;     // after the gauge is installed, before the first update
    std::function<void()> stopping;    // after the last update, before the gauge is killed
};

// The updates from the profile's first time to its last, both included; the
// profile's length and the rate (positive) are bounded, so is this.
int64_t updateCount(const FlightProfile& profile, double rate);

// Throws tools::ToolError naming the profile's last row when the flight needs more
// than kMaxUpdates updates at `rate`.
void checkUpdateCount(const FlightProfile& profile, double rate);

// Update `update` happens `update / rate` seconds into the flight.
double updateTime(const FlightProfile& profile, double rate, int64_t update);

// The index of the last frame time (every `frameEvery` seconds from the
// start) at or before update `update`.
int64_t frameIndex(double rate, double frameEvery, int64_t update);

// The frames a flight of `updates` updates draws, exactly: one at the first
// update that reaches each new frame time (frameIndex grown), and one at the
// last update unless it drew one already. Takes steps per frame, not per update.
int64_t frameCount(double rate, double frameEvery, int64_t updates);

// After each update: its report, and whether a frame is due (every
// frameEvery seconds from the start, and at the last update).
using UpdateSink = std::function<void(const UpdateReport& report, bool frameDue, int64_t update)>;

// Runs the gauge's whole life on `host`: start, the updates, stop.
void flyProfile(PanelHost& host, const FlightProfile& profile, const FlightSchedule& schedule, const UpdateSink& sink);

}  // namespace oxr::gaugehost
